/*
 * Chooses the storage back end by URL prefix: SQLite gets the path after "sqlite:", PostgreSQL the
 * whole URL, and anything else throws StorageError.
 */
#include "server/Storage.h"

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& url) {
    if (url.starts_with("sqlite:")) {
        std::string path = url.substr(7);
        if (path.empty()) throw StorageError("--db sqlite: needs a file path (sqlite:PATH)");
        return OpenSqliteStorage(path);
    }
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return OpenPostgresStorage(url);
    throw StorageError("--db must be sqlite:PATH or postgresql://...");
}

}  // namespace server
