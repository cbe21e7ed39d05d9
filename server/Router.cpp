/*
 * Takes one request through a row of checks, the first that fails deciding the status, and hands
 * what passes to the account service or the database ping. Standard exceptions from either become
 * a 500 or 503 whose reason goes into the log outcome, not the body. The router changes nothing of
 * its own while answering.
 */
#include "server/Router.h"

#include <cctype>

namespace server {

namespace {

bool IsFormContentType(std::string_view type) {
    // "Application/X-WWW-Form-Urlencoded ; charset=utf-8" loses its parameter, then the trailing
    // space, then its capitals, and matches. An empty type is refused.
    std::string base(type.substr(0, type.find(';')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (auto& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base == "application/x-www-form-urlencoded";
}

HttpAnswer Refusal(int status, const char* outcome) { return {status, StatusText(status), 0, "-", outcome}; }

constexpr std::string_view kScriptsFolder = "/Backends/HopVault/";

// "register" for "/<dir>/Backends/HopVault/register.php"; empty for any other path.
std::string_view ScriptOf(std::string_view path, std::string_view& dir) {
    if (!path.starts_with('/')) return {};
    // For "/d/Backends/HopVault/save.php" the second slash is at 2, so `dir` is "d" and `file`
    // becomes "save.php". `dir` is a view into `path` and may be set even when the result is
    // empty, so test the result first.
    size_t slash = path.find('/', 1);
    if (slash == std::string_view::npos) return {};
    dir = path.substr(1, slash - 1);
    std::string_view rest = path.substr(slash);
    if (!rest.starts_with(kScriptsFolder)) return {};
    std::string_view file = rest.substr(kScriptsFolder.size());
    // The length test makes the match exact: "save.php" has 4 + 4 characters, while "savex.php"
    // has 9 and is refused. The view returned is of the literal here, so it outlives the request.
    for (std::string_view script : {"register", "login", "save", "load"})
        if (file.size() == script.size() + 4 && file.starts_with(script) && file.ends_with(".php")) return script;
    return {};
}

}  // namespace

const char* StatusText(int status) {
    switch (status) {
        case 400: return "Bad request";
        case 404: return "Not found";
        case 405: return "Method not allowed";
        case 408: return "Request timed out";
        case 413: return "Request too large";
        case 415: return "Unsupported content type";
        case 429: return "Too many requests";
        case 431: return "Request headers too large";
        case 503: return "Service unavailable";
        default: return "Server error";
    }
}

Router::Router(std::string accessDir, AccountService& service, Storage& storage)
    : accessDir_(std::move(accessDir)), service_(service), storage_(storage) {}

HttpAnswer Router::Answer(std::string_view method, std::string_view target, std::string_view contentType,
                          const std::string& body, const std::string& address) {
    std::string_view path = target.substr(0, target.find('?'));
    if (path == "/health") {
        if (method != "GET" && method != "HEAD") return Refusal(405, "not-a-get");
        return Health();
    }
    std::string_view dir;
    std::string_view script = ScriptOf(path, dir);
    // A wrong directory and an unknown script get the same 404, ahead of the method test, so the
    // reply does not show which part was wrong.
    if (script.empty() || dir != accessDir_) return Refusal(404, "not-found");
    if (method != "POST") return Refusal(405, "not-a-post");
    HttpAnswer answer = Script(script, contentType, body, address);
    // Set here so that refusals from Script, which carry "-", are logged under their script as
    // well.
    answer.script = std::string(script) + ".php";
    return answer;
}

HttpAnswer Router::Script(std::string_view script, std::string_view contentType, const std::string& body,
                          const std::string& address) {
    if (!IsFormContentType(contentType)) return Refusal(415, "not-a-form");
    auto parsed = ParseForm(body);
    if (auto* error = std::get_if<FormError>(&parsed)) return {400, "Bad request: " + error->message, 0, "-", "bad-form"};
    try {
        Reply reply = service_.Handle(script, std::get<Form>(parsed), address);
        return {reply.status, reply.body, reply.retryAfterSeconds, "-", reply.outcome};
    } catch (const std::exception& e) {
        // The reason goes to the log, not to the client.
        return {500, "Error: the server could not finish the request; try again later.", 0, "-",
                std::string("storage-error (") + e.what() + ")"};
    }
}

// For a load balancer or a service monitor: 200 while the database answers.
HttpAnswer Router::Health() {
    try {
        storage_.Ping();
        return {200, "ok", 0, "health", "healthy"};
    } catch (const std::exception& e) {
        return {503, "database unreachable", 0, "health", std::string("unhealthy (") + e.what() + ")"};
    }
}

}  // namespace server
