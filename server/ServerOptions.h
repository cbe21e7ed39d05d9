// The server's settings: a configuration file (--config FILE, one
// "option value" a line, the options' names without the dashes) and the
// command line, whose flags win over the file.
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
    int threads = 0;              // network threads; 0: one per core
    int workers = 32;             // threads answering requests (database work)
    int hashWaiting = 32;         // requests that may wait for a password hash
    size_t maxBodyBytes = 16 * 1024;
    bool plain = false;           // plain HTTP, for a TLS-terminating proxy in front
    int handshakeSeconds = 5;     // TLS hello to finished handshake
    int headerSeconds = 10;       // first byte of a request to the end of its headers
    int bodySeconds = 10;         // end of the headers to the end of the body; also a reply's write
    int idleSeconds = 60;         // a kept-alive connection waiting for its next request
    int maxPerAddress = 64;       // connections at once from one address; 0: no cap
    std::vector<std::string> trustedProxies;
    std::string configFile;
    bool help = false;

    std::string DatabaseUrl() const;
    std::string CertFile() const;
    std::string KeyFile() const;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();

}  // namespace server
