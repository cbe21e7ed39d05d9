// Where accounts and their saves live. One interface, two back ends: SQLite
// (one file in WAL mode, the default for one machine) and PostgreSQL (shared
// by several server processes). Every method is safe to call from many
// threads at once; every write is one transaction.
//
// The database carries its schema version (table schema_version); opening
// it applies the migrations it lacks, in order, in one transaction, and a
// database newer than this server is refused instead of being misread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace server {

struct Account {
    int64_t id = 0;
    std::string name;          // as registered
    std::string passwordHash;  // Argon2id, libsodium's text form
};

enum class CreateResult { Created, NameTaken };

// The database could not be reached or failed; the request gets a 500.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;
    // `nameKey` is the name folded to lower case; it is unique.
    virtual CreateResult CreateAccount(const std::string& name, const std::string& nameKey,
                                       const std::string& passwordHash) = 0;
    virtual std::optional<Account> FindAccount(const std::string& nameKey) = 0;
    // Adds a save and keeps only the newest `keep`, in one transaction: a kill
    // at any moment leaves the old saves or the new ones, never a mix.
    virtual void AddSave(int64_t accountId, const std::string& progressJson, int keep) = 0;
    virtual std::optional<std::string> LatestSave(int64_t accountId) = 0;
    virtual int CountSaves(int64_t accountId) = 0;
    // Throws StorageError unless the database answers (the health check).
    virtual void Ping() = 0;
    virtual int SchemaVersion() = 0;
};

// The schema steps, oldest first; a database at version N has had the
// first N. Each back end writes them in its own dialect.
struct Migration {
    int version;
    const char* sql;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws
// StorageError with a clear message for anything else or a failed open.
std::unique_ptr<Storage> OpenStorage(const std::string& url);

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url);

}  // namespace server
