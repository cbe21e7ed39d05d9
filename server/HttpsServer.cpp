/*
 * Accepts TCP connections and runs each as a Session over TLS or plain TCP, a chain of
 * asynchronous steps: handshake, wait, header, body, answer, reply, then either the next wait or
 * the close. Network steps run on the threads inside Serve, each connection on its own strand; the
 * router's Answer runs on a separate worker pool, and its result is posted back to the strand. The
 * sessions share one Core, which holds the options, the per-address counts, the proxies and the
 * log. Bind must succeed before Serve, Stop makes Serve return, and the destructor waits for the
 * workers.
 */
#include "server/HttpsServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sched.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::ostringstream out;
    out << std::put_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
    return out.str();
}

constexpr size_t kHeaderLimit = 8 * 1024;

std::string_view Sv(beast::string_view s) { return {s.data(), s.size()}; }

// How many connections each address holds; a lease gives its place back.
class AddressCounts {
public:
    explicit AddressCounts(int cap) : cap_(cap) {}
    // A true return must be matched by one Give. A cap of 0 or less sets no limit but still
    // counts; with a cap of 2, the third connection from one address is refused until one of the
    // first two ends.
    bool Take(const std::string& address) {
        std::lock_guard lock(mutex_);
        int& n = counts_[address];
        if (cap_ > 0 && n >= cap_) {
            if (n == 0) counts_.erase(address);
            return false;
        }
        ++n;
        return true;
    }
    void Give(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(address);
        if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
    }

private:
    int cap_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> counts_;
};

}  // namespace

struct HttpsServer::Core {
    Core(const ServerOptions& o, Router& r, std::ostream& l)
        : options(o),
          router(r),
          log(l),
          tls(ssl::context::tls_server),
          counts(o.maxPerAddress),
          acceptor(io),
          retryAccept(io),
          workers(static_cast<size_t>(o.workers)) {}

    // Runs on network and worker threads at once; the line is built first and the mutex held only
    // to write it, so lines stay whole. A method longer than 8 characters is logged as "?", an
    // empty outcome as "-".
    void Log(const std::string& address, std::string_view method, const HttpAnswer& answer, Clock::time_point start) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::ostringstream line;
        line << UtcNow() << ' ' << address << ' ' << (method.size() <= 8 ? method : "?") << ' ' << answer.script << ' '
             << answer.status << ' ' << (answer.outcome.empty() ? "-" : answer.outcome) << ' ' << std::fixed
             << std::setprecision(1) << ms << "ms\n";
        std::lock_guard lock(logMutex);
        log << line.str() << std::flush;
    }

    void Accept();

    // Held by reference, like the router and the log: the caller's objects must outlive the
    // server.
    const ServerOptions& options;
    Router& router;
    std::ostream& log;
    std::mutex logMutex;
    // Filled by Bind and only read afterwards, which is why the network threads may use it without
    // a lock.
    TrustedProxies proxies;
    // Sessions left in the io context when it goes refer to these two.
    ssl::context tls;
    AddressCounts counts;
    net::io_context io;
    tcp::acceptor acceptor;
    net::steady_timer retryAccept;
    net::thread_pool workers;
    int port = 0;
};

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using PlainStream = beast::tcp_stream;

// One connection, from its accept to its close. Every step is a callback on
// the connection's strand; between them the connection holds no thread.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    // Each pending callback holds a shared_ptr to the session, so it lives as long as some step is
    // outstanding; once a path starts no new step, the last pointer goes and the destructor runs.
    Session(HttpsServer::Core& core, tcp::socket socket, std::string peer)
        : core_(core), stream_(MakeStream(core, std::move(socket))), peer_(std::move(peer)) {}
    ~Session() {
        if (counted_) core_.counts.Give(peer_);
    }
    void Counted() { counted_ = true; }

    void Start() {
        if constexpr (kTls) {
            Lowest().expires_after(Seconds(core_.options.handshakeSeconds));
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->Drop();
                                        self->WaitForRequest();
                                    });
        } else {
            WaitForRequest();
        }
    }

private:
    static Stream MakeStream(HttpsServer::Core& core, tcp::socket socket) {
        if constexpr (kTls) return Stream(beast::tcp_stream(std::move(socket)), core.tls);
        else return Stream(std::move(socket));
    }
    static std::chrono::seconds Seconds(int n) { return std::chrono::seconds(n); }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    // A kept-alive connection may wait long for its next request; once a
    // byte of it came (or was already read behind the last one, pipelined)
    // the headers' own limit runs.
    void WaitForRequest() {
        // Bytes already read mean the next request has begun, and waiting on the socket for it
        // could stall until the idle limit.
        if (buffer_.size() > 0) return ReadHeader();
        Lowest().expires_after(Seconds(core_.options.idleSeconds));
        stream_.async_read_some(buffer_.prepare(2048),
                                [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return self->Drop();
                                    self->buffer_.commit(n);
                                    self->ReadHeader();
                                });
    }

    void ReadHeader() {
        // Taken when the request begins, so the logged time covers its header, body and answer but
        // not the idle wait before.
        started_ = Clock::now();
        // A parser serves a single message, so each request gets a fresh one, with its limits set
        // before any reading; crossing them surfaces as an error in Refuse, as 431 or 413.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(core_.options.maxBodyBytes);
        Lowest().expires_after(Seconds(core_.options.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    self->OnHeader(ec);
                                });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) return Refuse(ec);
        const auto& request = parser_->get();
        // With no body to come the parser is already done after the header, and no interim reply
        // is sent. continue_ is a member because the write needs the message alive until its
        // callback.
        if (beast::iequals(request[http::field::expect], "100-continue") && !parser_->is_done()) {
            // The client waits for this before it sends the body.
            continue_.emplace(http::status::continue_, request.version());
            Lowest().expires_after(Seconds(core_.options.bodySeconds));
            return http::async_write(stream_, *continue_,
                                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                         if (ec) return self->Drop();
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        Lowest().expires_after(Seconds(core_.options.bodySeconds));
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Refuse(ec);
            self->Work();
        });
    }

    // A request that cannot be read whole: a reply saying why when the
    // client can still take one, then the connection is closed.
    void Refuse(beast::error_code ec) {
        int status = 0;
        // A fault in the request itself gets a reply; a timeout, a closed connection or a TLS
        // error drops the connection, with no reply and no log line.
        if (ec == http::error::body_limit) status = 413;
        else if (ec == http::error::header_limit) status = 431;
        else if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == net::error::eof ||
                 ec == net::error::connection_reset || ec == ssl::error::stream_truncated || ec.category() ==
                 net::error::get_ssl_category())
            return Drop();
        else status = 400;
        HttpAnswer answer{status, StatusText(status), 0, "-", status == 413 ? "too-large" : "refused"};
        std::string method = parser_ && parser_->is_header_done() ? std::string(Sv(parser_->get().method_string())) : "?";
        core_.Log(peer_, method, answer, started_);
        // keepAlive is false because the stream was left in the middle of a request: where the
        // next one would start is unknown.
        Write(std::move(answer), false);
    }

    // The answer is worked out on the worker pool, then written from the
    // connection's strand.
    void Work() {
        // However long the answer takes, no stream timeout runs; Write sets a new one.
        Lowest().expires_never();
        auto request = parser_->release();
        parser_.reset();
        keepAlive_ = request.keep_alive();
        std::string client = core_.proxies.ClientOf(peer_, Sv(request["X-Forwarded-For"]));
        // Answer runs for several connections at once, one per worker thread, so the router must
        // allow that. The task owns the request, which the views passed to Answer and Log point
        // into.
        net::post(core_.workers, [self = this->shared_from_this(), request = std::move(request),
                                  client = std::move(client)]() mutable {
            HttpAnswer answer = self->core_.router.Answer(Sv(request.method_string()), Sv(request.target()),
                                                          Sv(request[http::field::content_type]), request.body(),
                                                          client);
            self->core_.Log(client, Sv(request.method_string()), answer, self->started_);
            // stream_ and reply_ belong to the strand, so the worker posts back rather than
            // writing itself.
            net::post(self->stream_.get_executor(),
                      [self, answer = std::move(answer)]() mutable { self->Write(std::move(answer), self->keepAlive_); });
        });
    }

    void Write(HttpAnswer answer, bool keepAlive) {
        // 11 is HTTP/1.1. The reply is kept in reply_ until the callback, as async_write only
        // refers to it.
        auto& reply = reply_.emplace(static_cast<http::status>(answer.status), 11);
        reply.set(http::field::content_type, "text/plain; charset=utf-8");
        if (answer.retryAfterSeconds > 0) reply.set(http::field::retry_after, std::to_string(answer.retryAfterSeconds));
        reply.body() = std::move(answer.body);
        reply.keep_alive(keepAlive);
        reply.prepare_payload();
        Lowest().expires_after(Seconds(core_.options.bodySeconds));
        http::async_write(stream_, reply, [self = this->shared_from_this(), keepAlive](beast::error_code ec, size_t) {
            if (ec) return self->Drop();
            self->reply_.reset();
            if (!keepAlive) return self->Close();
            self->WaitForRequest();
        });
    }

    void Close() {
        if constexpr (kTls) {
            // The TLS shutdown waits for the peer's close_notify too; a peer that never sends one
            // is cut off after 2 seconds.
            Lowest().expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Drop(); });
        } else {
            beast::error_code ignored;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            Drop();
        }
    }

    void Drop() {
        beast::error_code ignored;
        Lowest().socket().close(ignored);
    }

    HttpsServer::Core& core_;
    Stream stream_;
    std::string peer_;
    bool counted_ = false;
    bool keepAlive_ = true;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> reply_;
    Clock::time_point started_ = Clock::now();
};

template <class Stream>
void StartSession(HttpsServer::Core& core, tcp::socket socket, std::string peer) {
    // The session is made before the cap is tested so that it owns the socket; peer is copied, as
    // it is used again below.
    auto session = std::make_shared<Session<Stream>>(core, std::move(socket), peer);
    // A trusted proxy carries many players' connections: it is not capped.
    if (!core.proxies.Trusts(peer)) {
        if (!core.counts.Take(peer)) return;  // the session closes the socket as it goes
        session->Counted();
    }
    session->Start();
}

// The cores this process may run on (taskset, a cgroup's cpuset), which can
// be fewer than the machine has.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call can fail, for one when the machine has more CPUs than cpu_set_t holds; the fallback
    // may report 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void HttpsServer::Core::Accept() {
    // Only one accept is pending at a time; the handler starts the next. The strand becomes the
    // new socket's executor, so one connection's callbacks never overlap while others run on other
    // threads.
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of file descriptors, most likely: wait a moment instead of spinning.
            retryAccept.expires_after(std::chrono::milliseconds(50));
            retryAccept.async_wait([this](beast::error_code wait) {
                if (!wait) Accept();
            });
            return;
        }
        beast::error_code endpointError;
        auto remote = socket.remote_endpoint(endpointError);
        if (!endpointError) {
            std::string peer = CanonicalAddress(remote.address().to_string());
            socket.set_option(tcp::no_delay(true), endpointError);  // small replies: no waiting for the delayed ACK
            if (options.plain) StartSession<PlainStream>(*this, std::move(socket), std::move(peer));
            else StartSession<TlsStream>(*this, std::move(socket), std::move(peer));
        }
        Accept();
    });
}

HttpsServer::HttpsServer(const ServerOptions& options, Router& router, std::ostream& log)
    : core_(std::make_unique<Core>(options, router, log)) {}

HttpsServer::~HttpsServer() {
    // Workers may still be using the router and the log, so join waits for them before Core goes;
    // what they post back to the stopped io never runs. Serve must have returned by now, as it
    // uses Core too.
    Stop();
    core_->workers.join();
}

bool HttpsServer::Bind(std::string& error) {
    Core& c = *core_;
    for (const auto& proxy : c.options.trustedProxies)
        if (!c.proxies.Add(proxy, error)) return false;
    if (!c.options.plain) {
        beast::error_code ec;
        c.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                          ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        c.tls.use_certificate_chain_file(c.options.CertFile(), ec);
        // The key comes after the certificate so that OpenSSL can check that they belong together;
        // a mismatch fails here and not at the first handshake.
        if (!ec) c.tls.use_private_key_file(c.options.KeyFile(), ssl::context::pem, ec);
        if (ec) {
            error = "cannot use the TLS pair " + c.options.CertFile() + " / " + c.options.KeyFile() + ": " +
                    ec.message();
            return false;
        }
    }
    beast::error_code ec;
    auto address = net::ip::make_address(c.options.host, ec);
    if (ec) {
        // A host name: the first address it resolves to.
        tcp::resolver resolver(c.io);
        // A successful lookup clears the ec left by make_address, so the steps below go ahead; a
        // failed one leaves its own error.
        auto found = resolver.resolve(c.options.host, "", ec);
        if (!ec && !found.empty()) address = found.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(c.options.port));
    if (!ec) c.acceptor.open(endpoint.protocol(), ec);
    if (!ec) c.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) c.acceptor.bind(endpoint, ec);
    if (!ec) c.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + c.options.host + ":" + std::to_string(c.options.port) + ": " + ec.message();
        return false;
    }
    // Asked back from the socket: with port 0 the system picks one.
    c.port = c.acceptor.local_endpoint().port();
    return true;
}

int HttpsServer::Port() const { return core_->port; }

bool HttpsServer::Serve() {
    Core& c = *core_;
    // Queued before any run(), which returns at once when an io_context has no work.
    c.Accept();
    unsigned threads = c.options.threads > 0 ? static_cast<unsigned>(c.options.threads) : UsableCores();
    std::vector<std::thread> extra;
    // From 1, as the calling thread runs io as well: 4 threads mean 3 extra.
    for (unsigned i = 1; i < threads; ++i) extra.emplace_back([&c] { c.io.run(); });
    c.io.run();
    for (auto& t : extra) t.join();
    return true;
}

// May be called from another thread. The run() calls return soon and pending steps are left
// unfinished; io is not restarted, so a later Serve would return at once.
void HttpsServer::Stop() { core_->io.stop(); }

}  // namespace server
