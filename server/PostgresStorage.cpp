// Accounts in PostgreSQL. The server keeps no state of its own between
// requests, so any number of server processes can share one database.
#include "server/ConnectionPool.h"
#include "server/Storage.h"

#include <pqxx/pqxx>

#include <type_traits>

namespace server {

namespace {

// Version 1 is the schema of the first servers, which made their tables
// without a version: IF NOT EXISTS adopts such a database as it is.
const Migration kMigrations[] = {
    {1, R"(
CREATE TABLE IF NOT EXISTS accounts(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS saves(
  id BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  saved_at TIMESTAMPTZ NOT NULL DEFAULT now(),
  progress TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS saves_by_account ON saves(account_id, id);
)"},
};

// Any number that is the same in every process: servers starting together
// take turns migrating instead of tripping over each other.
constexpr int64_t kSchemaLock = 0x486f705661756c74;

class PostgresStorage final : public Storage {
public:
    explicit PostgresStorage(const std::string& url)
        : pool_([url] {
              try {
                  return std::make_unique<pqxx::connection>(url);
              } catch (const std::exception& e) {
                  throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
              }
          }) {
        version_ = Run([](pqxx::work& w) {
            w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            w.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
            int current = w.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
            int latest = static_cast<int>(std::size(kMigrations));
            if (current > latest)
                throw StorageError("the database's schema version " + std::to_string(current) +
                                   " is newer than this server knows (" + std::to_string(latest) + ")");
            for (const Migration& m : kMigrations) {
                if (m.version <= current) continue;
                w.exec(m.sql);
                w.exec("DELETE FROM schema_version");
                w.exec_params("INSERT INTO schema_version(version) VALUES($1)", m.version);
            }
            w.commit();
            return std::max(current, latest);
        });
    }

    CreateResult CreateAccount(const std::string& name, const std::string& nameKey,
                               const std::string& passwordHash) override {
        return Run([&](pqxx::work& w) {
            // Inserts without looking first, because two registrations could both find the name
            // free. The constraint lets one succeed and the other gets NameTaken, its transaction
            // rolled back when `w` is destroyed.
            try {
                w.exec_params("INSERT INTO accounts(name, name_key, password_hash) VALUES($1, $2, $3)", name, nameKey,
                              passwordHash);
                w.commit();
                return CreateResult::Created;
            } catch (const pqxx::unique_violation&) {
                return CreateResult::NameTaken;
            }
        });
    }

    // Reads and the save run as single statements outside a transaction
    // block (one round trip each instead of three or four); a statement is
    // atomic on its own.
    std::optional<Account> FindAccount(const std::string& nameKey) override {
        return Run<pqxx::nontransaction>([&](auto& w) -> std::optional<Account> {
            auto rows = w.exec_params("SELECT id, name, password_hash FROM accounts WHERE name_key = $1", nameKey);
            if (rows.empty()) return std::nullopt;
            return Account{rows[0][0].template as<int64_t>(), rows[0][1].template as<std::string>(),
                           rows[0][2].template as<std::string>()};
        });
    }

    // The new save and the pruning of the old ones in one statement: the
    // DELETE sees the table as it was before the INSERT, so it keeps the
    // newest `keep` - 1 older saves beside the new one.
    void AddSave(int64_t accountId, const std::string& progressJson, int keep) override {
        Run<pqxx::nontransaction>([&](auto& w) {
            w.exec_params(
                "WITH added AS (INSERT INTO saves(account_id, progress) VALUES($1, $2) RETURNING id) "
                "DELETE FROM saves WHERE account_id = $1 AND id NOT IN "
                "(SELECT id FROM saves WHERE account_id = $1 ORDER BY id DESC LIMIT $3)",
                accountId, progressJson, keep - 1);
        });
    }

    std::optional<std::string> LatestSave(int64_t accountId) override {
        return Run<pqxx::nontransaction>([&](auto& w) -> std::optional<std::string> {
            auto rows =
                w.exec_params("SELECT progress FROM saves WHERE account_id = $1 ORDER BY id DESC LIMIT 1", accountId);
            if (rows.empty()) return std::nullopt;
            return rows[0][0].template as<std::string>();
        });
    }

    int CountSaves(int64_t accountId) override {
        return Run<pqxx::nontransaction>([&](auto& w) {
            return w.exec_params1("SELECT COUNT(*) FROM saves WHERE account_id = $1", accountId)[0].template as<int>();
        });
    }

    void Ping() override {
        Run<pqxx::nontransaction>([](auto& w) { w.exec("SELECT 1"); });
    }

    int SchemaVersion() override { return version_; }

private:
    // Runs `body` in a transaction (or none) on a borrowed connection. A connection
    // that was lost while it sat in the pool (the database restarted, a
    // proxy timed it out) fails as its first statement is sent: it and every
    // other idle one are dropped and the transaction runs again once on a
    // new connection, so the request does not fail for it. A loss during
    // the commit is not retried (libpqxx reports it as in doubt).
    template <class Transaction = pqxx::work, class Body>
    std::invoke_result_t<Body, Transaction&> Run(Body body) {
        for (int attempt = 0;; ++attempt) {
            auto c = pool_.Borrow();
            bool reused = c.Reused();
            try {
                Transaction w(*c);
                return body(w);
            } catch (const pqxx::broken_connection& e) {
                c.MarkBroken();
                pool_.DropIdle();
                if (reused && attempt == 0) continue;
                throw StorageError(std::string("PostgreSQL connection lost: ") + e.what());
            } catch (const StorageError&) {
                throw;
            } catch (const std::exception& e) {
                throw StorageError(std::string("PostgreSQL: ") + e.what());
            }
        }
    }

    int version_ = 0;
    // Grows to the largest number of connections in use at once, as returned ones stay open for
    // reuse.
    ConnectionPool<pqxx::connection> pool_;
};

}  // namespace

// Throws StorageError when the database cannot be reached or the tables cannot be created.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url) { return std::make_unique<PostgresStorage>(url); }

}  // namespace server
