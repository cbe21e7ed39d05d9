/*
 * Turns the command line into a ServerOptions and holds the help text. ParseServerOptions walks
 * the arguments as name and value pairs, gives most values to a small checker that answers with a
 * bool, and stops at the first bad one with a message in `error`. Some fields are written even
 * when their value is refused, which does not matter because the half-filled struct is then
 * dropped. The paths that depend on dataDir are worked out when asked for, so --data-dir may stand
 * anywhere on the line.
 */
#include "server/ServerOptions.h"

#include "online/CloudSaveFields.h"

#include <charconv>
#include <filesystem>

namespace server {

namespace {

// from_chars stops at the first character it cannot use: "30x" yields 30 but leaves `end` short of
// the text's end, so it is refused.
bool ParseNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Both bounds are included, and `out` keeps its value when the text is refused.
bool ParseCount(const std::string& text, int& out, int min, int max) {
    auto v = online::ParseDecimalInt32(text);
    if (!v || *v < min || *v > max) return false;
    out = *v;
    return true;
}

bool ParseListen(const std::string& text, ServerOptions& o) {
    // The last colon is the separator, since an IPv6 host has colons of its own: "[::1]:8443"
    // splits into "[::1]" and "8443", and the brackets then come off.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!ParseCount(text.substr(colon + 1), o.port, 0, 65535)) return false;
    o.host = host;
    return true;
}

// A path component the client can send as it stands: no slash, no spaces,
// nothing that needs escaping beyond what the default holds.
bool ValidAccessDir(const std::string& dir) {
    if (dir.empty() || dir.size() > 64 || dir == "." || dir == "..") return false;
    // unsigned char matters: isalnum is undefined for the negative values a plain char can hold.
    for (unsigned char c : dir) {
        bool ok = std::isalnum(c) || std::string_view("!~-._").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// With the default dataDir this gives "sqlite:./hopvault-server.db".
std::string ServerOptions::DatabaseUrl() const {
    return db.empty() ? "sqlite:" + (std::filesystem::path(dataDir) / "hopvault-server.db").string() : db;
}
std::string ServerOptions::CertFile() const {
    return tlsCert.empty() ? (std::filesystem::path(dataDir) / "tls-cert.pem").string() : tlsCert;
}
std::string ServerOptions::KeyFile() const {
    return tlsKey.empty() ? (std::filesystem::path(dataDir) / "tls-key.pem").string() : tlsKey;
}

// The defaults in this text are typed by hand, so a changed initialiser in ServerOptions needs the
// same change here.
std::string ServerUsage() {
    return R"(Usage: hopvault-server [options]
The game's account and cloud-save backend over HTTPS.

  --listen HOST:PORT       address to listen on (default 127.0.0.1:8443; port 0 picks one)
  --db URL                 sqlite:PATH or postgresql://user@host/dbname?...
                           (default sqlite:DATA-DIR/hopvault-server.db)
  --data-dir DIR           where the default database and a generated TLS pair live (default .)
  --tls-cert FILE          certificate chain (PEM); with --tls-key
  --tls-key FILE           private key (PEM); without both, a self-signed pair is made
                           in DATA-DIR on first start (tls-cert.pem, tls-key.pem)
  --access-dir TEXT        first path component of every script (default !Rk2wQ~t8vNb)
  --rate-limit N           password attempts per minute per address (default 30; 0 = off)
  --rate-burst N           attempts an address may make at once (default 10)
  --recheck-seconds N      how long a verified password is re-checked cheaply (default 600; 0 = off)
  --keep-saves N           saves kept per account for recovery (default 5)
  --threads N              worker threads (default 16)
  --hash-parallel N        password hashes computed at once, 64 MiB each (default 4)
  --hash-cost interactive|min
                           Argon2id cost (default interactive; min is for tests only)
  --max-body BYTES         largest request body accepted (default 16384)
  --help                   this text
SIGTERM or SIGINT stops the server cleanly.
)";
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help takes no value, so it is handled before the check for one. Parsing goes on, and a
        // bad option after it is still an error.
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a.starts_with("--") ? a + " needs a value" : "unknown argument " + a;
            return std::nullopt;
        }
        // This step consumes the value, and the loop's own step moves to the next name. The value
        // is taken as it stands, even if it begins with dashes.
        const std::string& v = args[++i];
        bool ok = true;
        // ParseCount writes an int while maxBodyBytes is a size_t, so --max-body goes through this
        // variable. Its upper bound, 1 << 20, is 1048576 bytes.
        int count = 0;
        if (a == "--listen") ok = ParseListen(v, o);
        else if (a == "--db") o.db = v;
        else if (a == "--data-dir") o.dataDir = v;
        else if (a == "--tls-cert") o.tlsCert = v;
        else if (a == "--tls-key") o.tlsKey = v;
        else if (a == "--access-dir") ok = ValidAccessDir(v), o.accessDir = v;
        else if (a == "--rate-limit") ok = ParseNumber(v, o.ratePerMinute);
        else if (a == "--rate-burst") ok = ParseNumber(v, o.rateBurst) && o.rateBurst >= 1;
        else if (a == "--recheck-seconds") ok = ParseCount(v, o.recheckSeconds, 0, 86400);
        else if (a == "--keep-saves") ok = ParseCount(v, o.keepSaves, 1, 1000);
        else if (a == "--threads") ok = ParseCount(v, o.threads, 1, 1024);
        else if (a == "--hash-parallel") ok = ParseCount(v, o.hashParallel, 1, 64);
        else if (a == "--max-body") ok = ParseCount(v, count, 1024, 1 << 20), o.maxBodyBytes = count;
        else if (a == "--hash-cost" && (v == "interactive" || v == "min"))
            o.hashCost = v == "min" ? HashCost::Minimum : HashCost::Interactive;
        else {
            // --hash-cost gets here only with a wrong value, because the branch above takes the
            // two good ones.
            error = a == "--hash-cost" ? "--hash-cost is interactive or min" : "unknown option " + a;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return std::nullopt;
        }
    }
    // Run looks at tlsCert alone to decide whether to make a pair, which is enough because one
    // file without the other is refused here.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return o;
}

}  // namespace server
