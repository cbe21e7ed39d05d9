// Accounts in one SQLite file. WAL lets readers run beside the one writer;
// synchronous=FULL makes each committed transaction survive a power cut; the
// busy time-out lets writers from several threads (or processes) queue.
#include "server/ConnectionPool.h"
#include "server/Storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <mutex>

namespace server {

namespace {

// Owns one database handle. It is opened with NOMUTEX, so SQLite does no locking on the handle
// itself and two threads must not use the same Connection at once.
class Connection {
public:
    explicit Connection(const std::string& path) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open can still hand back a handle that holds the message. The message is
            // copied before the handle is closed, and the close is done here because the
            // destructor does not run when the constructor throws.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open SQLite database " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        // SQLite leaves foreign keys unenforced unless each connection asks. With this on, a save
        // for an account that does not exist fails with StorageError.
        Exec("PRAGMA foreign_keys=ON");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw StorageError(std::string("SQLite: ") + why);
        }
    }
    sqlite3* db() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement, finalised on every way out.
class Statement {
public:
    Statement(Connection& c, const char* sql) : db_(c.db()) {
        // On failure SQLite leaves stmt_ null, so there is nothing to finalise when Fail throws
        // out of the constructor.
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
        // Step. Parameters count from 1, while the columns read by Int and Text count from 0.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    // True while a row is there; false when done.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The extended code tells a duplicate key from other broken constraints. A duplicate is an
        // expected outcome, reported through UniqueViolated; anything else, such as a missing
        // foreign key, throws.
        lastCode_ = sqlite3_extended_errcode(db_);
        if (lastCode_ == SQLITE_CONSTRAINT_UNIQUE) return false;
        Fail();
        return false;
    }
    bool UniqueViolated() const { return lastCode_ == SQLITE_CONSTRAINT_UNIQUE; }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        // A NULL column becomes an empty string. The explicit length keeps text with embedded zero
        // bytes whole.
        return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
    }

private:
    [[noreturn]] void Fail() { throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_)); }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastCode_ = 0;
};

// Rolls back unless committed, so an exception leaves no transaction open.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so any waiting happens here and not halfway
    // through, where a read turning into a write could be refused.
    explicit Transaction(Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Uses the raw call instead of Exec because a destructor that throws during unwinding
        // would end the process.
        if (!done_) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        c_.Exec("COMMIT");
        // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

// Version 1 is the schema of the first servers, which made their tables
// without a version: IF NOT EXISTS adopts such a database as it is.
const Migration kMigrations[] = {
    {1, R"(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS saves(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  saved_at INTEGER NOT NULL,
  progress TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS saves_by_account ON saves(account_id, id);
)"},
};

// The file holds password hashes: readable by the server's user alone.
// Made before SQLite opens it (SQLite would make it with the umask's
// permissions); its -wal and -shm files take the permissions of the file.
void CreatePrivately(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& path)
        : pool_([path] { return std::make_unique<Connection>(path); }) {
        CreatePrivately(path);
        Migrate();
    }

    void Migrate() {
        std::lock_guard writing(writer_);
        auto c = pool_.Borrow();
        c->Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        Transaction tx(*c);
        int current = ReadVersion(*c);
        int latest = std::size(kMigrations);
        if (current > latest)
            throw StorageError("the database's schema version " + std::to_string(current) +
                               " is newer than this server knows (" + std::to_string(latest) + ")");
        for (const Migration& m : kMigrations) {
            if (m.version <= current) continue;
            c->Exec(m.sql);
            Statement record(*c, "DELETE FROM schema_version");
            record.Step();
            Statement set(*c, "INSERT INTO schema_version(version) VALUES(?1)");
            set.Bind(1, static_cast<int64_t>(m.version));
            set.Step();
        }
        tx.Commit();
        version_ = std::max(current, latest);
    }

    static int ReadVersion(Connection& c) {
        Statement read(c, "SELECT MAX(version) FROM schema_version");
        read.Step();
        return static_cast<int>(read.Int(0));
    }

    CreateResult CreateAccount(const std::string& name, const std::string& nameKey,
                               const std::string& passwordHash) override {
        // The lock is taken before a connection is borrowed, so a queued writer does not hold one
        // while it waits.
        std::lock_guard writing(writer_);
        auto c = pool_.Borrow();
        Statement insert(*c,
                         "INSERT INTO accounts(name, name_key, password_hash, created_at) "
                         "VALUES(?1, ?2, ?3, ?4)");
        insert.Bind(1, name).Bind(2, nameKey).Bind(3, passwordHash).Bind(4, static_cast<int64_t>(time(nullptr)));
        insert.Step();
        // The UNIQUE constraint on name_key decides, not a lookup beforehand: when two requests
        // register the same name at once, one insert succeeds and the other gets NameTaken.
        return insert.UniqueViolated() ? CreateResult::NameTaken : CreateResult::Created;
    }

    std::optional<Account> FindAccount(const std::string& nameKey) override {
        auto c = pool_.Borrow();
        Statement find(*c, "SELECT id, name, password_hash FROM accounts WHERE name_key = ?1");
        find.Bind(1, nameKey);
        if (!find.Step()) return std::nullopt;
        return Account{find.Int(0), find.Text(1), find.Text(2)};
    }

    void AddSave(int64_t accountId, const std::string& progressJson, int keep) override {
        std::lock_guard writing(writer_);
        auto c = pool_.Borrow();
        // Locals are destroyed in reverse order: the statements are finalised first, then an
        // uncommitted transaction rolls back, then the connection and the lock are let go.
        Transaction tx(*c);
        Statement insert(*c, "INSERT INTO saves(account_id, saved_at, progress) VALUES(?1, ?2, ?3)");
        insert.Bind(1, accountId).Bind(2, static_cast<int64_t>(time(nullptr))).Bind(3, progressJson);
        insert.Step();
        // With `keep` 5 and saves 3 to 7 stored, the insert adds 8, the subquery picks 8 to 4, and
        // 3 is deleted. A `keep` of 0 would delete the new save too; the command line accepts no
        // less than 1.
        Statement prune(*c,
                        "DELETE FROM saves WHERE account_id = ?1 AND id NOT IN "
                        "(SELECT id FROM saves WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2)");
        prune.Bind(1, accountId).Bind(2, static_cast<int64_t>(keep));
        prune.Step();
        tx.Commit();
    }

    std::optional<std::string> LatestSave(int64_t accountId) override {
        auto c = pool_.Borrow();
        // Ordered by id and not by saved_at, which has whole seconds and follows the system clock,
        // so it can tie or go backwards.
        Statement latest(*c, "SELECT progress FROM saves WHERE account_id = ?1 ORDER BY id DESC LIMIT 1");
        latest.Bind(1, accountId);
        if (!latest.Step()) return std::nullopt;
        return latest.Text(0);
    }

    int CountSaves(int64_t accountId) override {
        auto c = pool_.Borrow();
        Statement count(*c, "SELECT COUNT(*) FROM saves WHERE account_id = ?1");
        count.Bind(1, accountId);
        // COUNT gives one row even for an unknown account, so the result of Step needs no check.
        count.Step();
        return static_cast<int>(count.Int(0));
    }

    void Ping() override {
        auto c = pool_.Borrow();
        ReadVersion(*c);
    }

    int SchemaVersion() override { return version_; }

private:
    ConnectionPool<Connection> pool_;
    int version_ = 0;
    // SQLite lets one writer in at a time. Writers of this process queue
    // here, which is fair and prompt; SQLite's busy handler, which polls
    // with growing sleeps, is left for writers from other processes.
    std::mutex writer_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

}  // namespace server
