/*
 * Accepts form posts over TLS, passes them to the account service and logs the result. For a
 * matching post, the pre-routing hook resets the log fields, the post handler checks the
 * directory, and the member Handle checks the content type, parses the body and calls the service.
 * The error handler then fills in an empty error body and the logger writes the line. The
 * callbacks share the outcome, script and start time through thread-local variables, which works
 * because httplib runs them on the same worker thread. Bind must succeed before Serve, which
 * blocks until Stop.
 */
#include "server/HttpsServer.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <sstream>

namespace server {

namespace {

// What the request log says about the request this worker thread is on; the
// logger runs on the same thread once the reply is written.
thread_local std::string tlsOutcome;
// Stays "-" in the log unless a post names a known script under the right directory.
thread_local std::string tlsScript;
thread_local std::chrono::steady_clock::time_point tlsStart;

// Uses gmtime_r because worker threads log at the same time and gmtime would share one static
// buffer between them.
std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::ostringstream out;
    out << std::put_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
    return out.str();
}

// Drops parameters and letter case before comparing: "Application/X-WWW-Form-Urlencoded ;
// charset=UTF-8" is cut at ';', loses the trailing space and matches. Without a ';', find returns
// npos and substr keeps the whole text. A missing header arrives as an empty string and does not
// match.
bool IsFormContentType(const std::string& type) {
    std::string base = type.substr(0, type.find(';'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (auto& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base == "application/x-www-form-urlencoded";
}

const char* StatusText(int status) {
    switch (status) {
        case 400: return "Bad request";
        case 404: return "Not found";
        case 405: return "Method not allowed";
        case 413: return "Request too large";
        case 415: return "Unsupported content type";
        case 429: return "Too many requests";
        default: return "Server error";
    }
}

}  // namespace

// `options`, `service` and `log` are kept as references, so they must outlive this object. A
// certificate or key that cannot be loaded is not reported here but by Bind.
HttpsServer::HttpsServer(const ServerOptions& options, AccountService& service, std::ostream& log)
    : options_(options), service_(service), log_(log) {
    http_ = std::make_unique<httplib::SSLServer>(options.CertFile().c_str(), options.KeyFile().c_str());
    Route();
}

// Defined here because the header only forward-declares SSLServer, and unique_ptr needs the
// complete type to delete it.
HttpsServer::~HttpsServer() = default;

// Returns the reply body and sets `status` on each path, but sets `retryAfter` only when the
// service has answered, so the caller must start it at 0.
std::string HttpsServer::Handle(const std::string& script, const std::string& contentType, const std::string& body,
                                const std::string& address, int& status, int& retryAfter) {
    if (!IsFormContentType(contentType)) {
        status = 415, tlsOutcome = "not-a-form";
        return StatusText(415);
    }
    auto parsed = ParseForm(body);
    if (auto* error = std::get_if<FormError>(&parsed)) {
        status = 400, tlsOutcome = "bad-form";
        return "Bad request: " + error->message;
    }
    try {
        Reply reply = service_.Handle(script, std::get<Form>(parsed), address);
        status = reply.status, retryAfter = reply.retryAfterSeconds, tlsOutcome = reply.outcome;
        return reply.body;
    } catch (const std::exception& e) {
        // The reason goes to the log, not to the client.
        status = 500, tlsOutcome = std::string("storage-error (") + e.what() + ")";
        return "Error: the server could not finish the request; try again later.";
    }
}

void HttpsServer::Route() {
    const std::string pattern = R"(/([^/]+)/Backends/HopVault/(register|login|save|load)\.php)";
    // Worker threads serve many requests, so the fields left by the previous one must be cleared
    // first. Returning Unhandled lets httplib go on to the routes below.
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tlsStart = std::chrono::steady_clock::now();
        tlsOutcome.clear();
        tlsScript = "-";
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->Post(pattern, [this](const httplib::Request& req, httplib::Response& res) {
        // A wrong directory gets the same 404 text as a post to an unknown path, since the error
        // handler fills the empty body; only the log tells them apart, "not-found" against
        // "refused".
        if (req.matches[1] != options_.accessDir) {
            res.status = 404, tlsOutcome = "not-found";
            return;
        }
        tlsScript = std::string(req.matches[2]) + ".php";
        int status = 200, retryAfter = 0;
        std::string body =
            Handle(req.matches[2], req.get_header_value("Content-Type"), req.body, req.remote_addr, status, retryAfter);
        res.status = status;
        if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
        res.set_content(body, "text/plain; charset=utf-8");
    });
    http_->Get(pattern,
               [](const httplib::Request&, httplib::Response& res) { res.status = 405, tlsOutcome = "not-a-post"; });
    // httplib calls this for error statuses, including those the service chose, so a body that is
    // already set must be kept. An empty outcome means that no handler here set one, as when
    // httplib itself refuses an oversized body.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(StatusText(res.status), "text/plain; charset=utf-8");
        if (tlsOutcome.empty()) tlsOutcome = res.status == 413 ? "too-large" : "refused";
    });
    http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tlsStart).count();
        std::ostringstream line;
        // The method is text from the client, so one longer than 8 characters is logged as "?" to
        // keep the line short.
        line << UtcNow() << ' ' << req.remote_addr << ' ' << (req.method.size() <= 8 ? req.method : "?") << ' '
             << tlsScript << ' ' << res.status << ' ' << (tlsOutcome.empty() ? "-" : tlsOutcome) << ' ' << std::fixed
             << std::setprecision(1) << ms << "ms\n";
        // The line is built before the lock is taken, so threads wait only for the write itself,
        // and lines from different threads do not mix.
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        log_ << line.str() << std::flush;
    });
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_tcp_nodelay(true);  // small replies: do not wait for the delayed ACK
    http_->set_read_timeout(10);
    http_->set_write_timeout(10);
    http_->set_keep_alive_timeout(5);
    int threads = options_.threads;
    // httplib takes ownership of the returned queue. `threads` is copied because the lambda runs
    // later, when serving starts.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}

bool HttpsServer::Bind(std::string& error) {
    if (!http_->is_valid()) {
        error = "cannot use the TLS pair " + options_.CertFile() + " / " + options_.KeyFile();
        return false;
    }
    // Port 0 lets the system pick a free port, which Port() then reports; a result that is not
    // positive falls through to the error below.
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ > 0) return true;
    } else if (http_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
        return true;
    }
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
}

bool HttpsServer::Serve() { return http_->listen_after_bind(); }

void HttpsServer::Stop() { http_->stop(); }

}  // namespace server
