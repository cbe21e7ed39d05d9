/*
 * Turns command-line words, and the configuration files they name, into one set of options or an
 * error text. The files are read first and their settings become words placed before the command
 * line's, so a single loop parses both and a later word overrides an earlier one. Small parsers
 * check the form and range of values. A refused value ends the whole parse, so a half-filled set
 * of options is not returned. Paths left empty are worked out from the data directory when asked
 * for.
 */
#include "server/ServerOptions.h"

#include "online/CloudSaveFields.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace server {

namespace {

bool ParseNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so "30x" fails, as does a negative number such as "-1".
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool ParseCount(const std::string& text, int& out, int min, int max) {
    auto v = online::ParseDecimalInt32(text);
    if (!v || *v < min || *v > max) return false;
    out = *v;
    return true;
}

bool ParseListen(const std::string& text, ServerOptions& o) {
    // The last colon splits, so "[::1]:8443" gives host "::1" without its brackets and port 8443.
    // ":8443" is refused for its empty host.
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
    // URL handling drops "." and ".." segments, so such a directory might not arrive as sent.
    if (dir.empty() || dir.size() > 64 || dir == "." || dir == "..") return false;
    // Unsigned, as isalnum is undefined for negative values, which bytes above 127 would be where
    // char is signed.
    for (unsigned char c : dir) {
        bool ok = std::isalnum(c) || std::string_view("!~-._").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string ServerOptions::DatabaseUrl() const {
    // Worked out on each call instead of during parsing, so --data-dir may come after the other
    // options. With /srv the default becomes sqlite:/srv/hopvault-server.db.
    return db.empty() ? "sqlite:" + (std::filesystem::path(dataDir) / "hopvault-server.db").string() : db;
}
std::string ServerOptions::CertFile() const {
    return tlsCert.empty() ? (std::filesystem::path(dataDir) / "tls-cert.pem").string() : tlsCert;
}
std::string ServerOptions::KeyFile() const {
    return tlsKey.empty() ? (std::filesystem::path(dataDir) / "tls-key.pem").string() : tlsKey;
}

std::string ServerUsage() {
    // The defaults quoted here are plain text, not read from the options, so a changed default has
    // to be edited here too.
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
  --threads N              network threads (default 0: one per core it may run on)
  --workers N              threads answering requests, each with its database connection (default 32)
  --hash-parallel N        password hashes computed at once, 64 MiB each (default 4)
  --hash-waiting N         requests that may wait for a hash before the server says it is busy (default 32)
  --plain on|off           plain HTTP instead of HTTPS, only behind a TLS-terminating proxy (default off)
  --trusted-proxy ADDR     a proxy whose X-Forwarded-For is believed (repeat, or a comma-separated list)
  --max-per-address N      connections at once from one address (default 64; 0 = no cap;
                           trusted proxies are not capped)
  --handshake-seconds N    time for the TLS handshake (default 5)
  --header-seconds N       time from a request's first byte to the end of its headers (default 10)
  --body-seconds N         time for a request's body, and for writing a reply (default 10)
  --idle-seconds N         a kept-alive connection waits this long for its next request (default 60)
  --config FILE            settings, one "option value" a line (# starts a comment); flags win
  --hash-cost interactive|min
                           Argon2id cost (default interactive; min is for tests only)
  --max-body BYTES         largest request body accepted (default 16384)
  --help                   this text
GET /health answers 200 "ok" while the database answers, 503 otherwise.
SIGTERM or SIGINT stops the server cleanly.
)";
}

namespace {

// The file's settings as command-line words, which the real command line then overrides.
bool ReadConfig(const std::string& path, std::vector<std::string>& words, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the configuration file " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // A # cuts the line wherever it stands, even inside a value, so a value holding one has to
        // come from the command line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, value;
        if (!(fields >> name)) continue;
        // The rest of the line is the value, so it may hold spaces: "data-dir /srv/my data" gives
        // "--data-dir" and "/srv/my data".
        std::getline(fields >> std::ws, value);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // "help" takes no value and would upset the pairs pushed below; "config" would name a file
        // that the main loop skips unread.
        if (name == "config" || name == "help" || value.empty()) {
            error = path + ":" + std::to_string(number) + ": expected \"option value\", got \"" + line + "\"";
            return false;
        }
        words.push_back("--" + name);
        words.push_back(value);
    }
    return true;
}

bool ParseSwitch(const std::string& v, bool& out) {
    if (v != "on" && v != "off") return false;
    out = v == "on";
    return true;
}

bool AddProxies(const std::string& list, std::vector<std::string>& out) {
    std::stringstream in(list);
    bool any = false;
    // "a,b" adds two; "a,,b" is refused, while a comma at the end is accepted because getline
    // finds nothing after it.
    for (std::string item; std::getline(in, item, ',');) {
        if (item.empty()) return false;
        out.push_back(item);
        any = true;
    }
    return any;
}

}  // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& commandLine, std::string& error) {
    ServerOptions o;
    std::vector<std::string> args;
    // Each --config is read in turn, so of two files the later wins for settings that hold one
    // value.
    for (size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] != "--config") continue;
        if (i + 1 >= commandLine.size()) {
            error = "--config needs a value";
            return std::nullopt;
        }
        o.configFile = commandLine[i + 1];
        if (!ReadConfig(o.configFile, args, error)) return std::nullopt;
    }
    // Proxies listed on the command line replace the file's, as other settings do.
    size_t fromFile = args.size();
    args.insert(args.end(), commandLine.begin(), commandLine.end());
    bool proxiesOnCommandLine = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after help, so a mistake elsewhere on the line is still reported.
            o.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a.starts_with("--") ? a + " needs a value" : "unknown argument " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        bool ok = true;
        int count = 0;
        if (a == "--config") continue;
        // A branch may write its field even when the value is refused, as --access-dir does; the
        // caller does not see it, since `o` is dropped when `ok` is false.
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
        else if (a == "--threads") ok = ParseCount(v, o.threads, 0, 256);
        else if (a == "--workers") ok = ParseCount(v, o.workers, 1, 1024);
        else if (a == "--hash-parallel") ok = ParseCount(v, o.hashParallel, 1, 64);
        else if (a == "--hash-waiting") ok = ParseCount(v, o.hashWaiting, 1, 4096);
        else if (a == "--max-body") ok = ParseCount(v, count, 1024, 1 << 20), o.maxBodyBytes = count;
        else if (a == "--plain") ok = ParseSwitch(v, o.plain);
        else if (a == "--handshake-seconds") ok = ParseCount(v, o.handshakeSeconds, 1, 3600);
        else if (a == "--header-seconds") ok = ParseCount(v, o.headerSeconds, 1, 3600);
        else if (a == "--body-seconds") ok = ParseCount(v, o.bodySeconds, 1, 3600);
        else if (a == "--idle-seconds") ok = ParseCount(v, o.idleSeconds, 1, 86400);
        else if (a == "--max-per-address") ok = ParseCount(v, o.maxPerAddress, 0, 1000000);
        else if (a == "--trusted-proxy") {
            // `i` is at the value here: with one setting in the file, fromFile is 2, a proxy from
            // the file has i = 1 and the first on the command line i = 3 or more. The flag lets
            // the list be cleared once, so repeated options add up.
            if (i > fromFile && !proxiesOnCommandLine) o.trustedProxies.clear(), proxiesOnCommandLine = true;
            ok = AddProxies(v, o.trustedProxies);
        } else if (a == "--hash-cost" && (v == "interactive" || v == "min"))
            o.hashCost = v == "min" ? HashCost::Minimum : HashCost::Interactive;
        else {
            // A known --hash-cost with a wrong value falls through to here too, hence the two
            // messages.
            error = a == "--hash-cost" ? "--hash-cost is interactive or min" : "unknown option " + a;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return std::nullopt;
        }
    }
    // Tested after the loop, as the two may come in either order, or one from the file. A lone one
    // would be paired with the other's default path in the data directory.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return o;
}

}  // namespace server
