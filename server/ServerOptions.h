// The server's command line.
#pragma once

#include "server/Passwords.h"

#include <optional>
#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8443;              // 0 picks a free port (printed at start)
    std::string dataDir = ".";    // default database and generated TLS pair
    std::string db;               // empty: sqlite:<dataDir>/hopvault-server.db
    std::string tlsCert, tlsKey;  // empty: a self-signed pair in dataDir
    std::string accessDir = "!Rk2wQ~t8vNb";
    HashCost hashCost = HashCost::Interactive;
    int hashParallel = 4;
    int recheckSeconds = 600;
    double ratePerMinute = 30;
    double rateBurst = 10;
    int keepSaves = 5;
    int threads = 16;
    size_t maxBodyBytes = 16 * 1024;
    bool help = false;

    std::string DatabaseUrl() const;
    std::string CertFile() const;
    std::string KeyFile() const;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();

}  // namespace server
