// The server's network front against clients that misbehave as attackers
// and crowds do: slow headers, a TLS hello cut short, connections held idle,
// more connections from one address than it allows, pipelined requests, a
// client waiting for "100 Continue", and a proxy naming its clients. Each
// case runs with short limits (one or two seconds), checks that ordinary
// requests are answered meanwhile, and that the server ends the bad
// connection; every client wait has a deadline, so nothing here can hang.
#include "ServerTestSupport.h"
#include "support/ServerProcess.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <optional>

using namespace server_testing;
using testing_support::ServerProcess;

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using std::chrono::seconds;

const std::string kScripts = "/!Rk2wQ~t8vNb/Backends/HopVault/";
using Response = http::response<http::string_body>;

std::string Request(const std::string& script, const std::string& body, const std::string& extraHeaders = "") {
    return "POST " + kScripts + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A client whose every step waits at most its deadline. TLS (verified
// against the server's certificate) or, with Raw(), bare TCP.
class Client {
public:
    explicit Client(const ServerProcess& server, bool tls = true) : tls_(tls) {
        context_.load_verify_file(server.CertFile());
        context_.set_verify_mode(ssl::verify_peer);
        tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.Port()));
        connected_ = !Run(seconds(10), [&](auto done) { Lowest().async_connect(at, done); });
        if (connected_ && tls_)
            connected_ = !Run(seconds(10), [&](auto done) { stream_.async_handshake(ssl::stream_base::client, done); });
    }
    bool Connected() const { return connected_; }

    bool Send(const std::string& bytes) {
        return !Run(seconds(10), [&](auto done) {
            if (tls_) net::async_write(stream_, net::buffer(bytes), [done](beast::error_code ec, size_t) { done(ec); });
            else net::async_write(Lowest(), net::buffer(bytes), [done](beast::error_code ec, size_t) { done(ec); });
        });
    }

    std::optional<Response> Read(seconds within = seconds(10)) {
        Response response;
        beast::error_code ec = Run(within, [&](auto done) {
            http::async_read(stream_, buffer_, response, [done](beast::error_code e, size_t) { done(e); });
        });
        if (ec) return std::nullopt;
        return response;
    }

    // True when the server closes the connection within `within`; false
    // when it is still open then (or sent something).
    bool ClosedByServer(seconds within) {
        char byte;
        beast::error_code ec = Run(within, [&](auto done) {
            auto got = [done](beast::error_code e, size_t) { done(e); };
            if (tls_) stream_.async_read_some(net::buffer(&byte, 1), got);
            else Lowest().async_read_some(net::buffer(&byte, 1), got);
        });
        return ec && ec != beast::error::timeout;
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    template <class Start>
    beast::error_code Run(seconds within, Start start) {
        beast::error_code result = net::error::would_block;
        Lowest().expires_after(within);
        start([&result](beast::error_code ec) { result = ec; });
        io_.restart();
        io_.run();
        return result;
    }

    bool tls_;
    net::io_context io_;
    ssl::context context_{ssl::context::tls_client};
    beast::ssl_stream<beast::tcp_stream> stream_{io_, context_};
    beast::flat_buffer buffer_;
    bool connected_ = false;
};

// An ordinary client's request on a fresh connection, answered in time.
bool ServedPromptly(const ServerProcess& server) {
    Client client(server);
    if (!client.Connected() || !client.Send(Request("login.php", "playerUsername=Nobody&playerPassword=secret123")))
        return false;
    auto reply = client.Read(seconds(5));
    return reply && reply->result_int() == 200;
}

std::vector<std::string> ShortLimits(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--hash-cost",      "min", "--threads",        "1", "--workers",
                                     "2",                "--handshake-seconds", "1", "--header-seconds",
                                     "1",                "--body-seconds",      "1", "--idle-seconds",
                                     "2"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class Connections : public testing::Test {
protected:
    void Start(std::vector<std::string> args) {
        server_.emplace(HOPVAULT_SERVER_BINARY, TempDir("connections").string(), std::move(args));
        ASSERT_TRUE(server_->Started()) << server_->Output() << server_->Log();
    }
    std::optional<ServerProcess> server_;
};

TEST_F(Connections, SlowHeadersAreCutOffWhileOthersAreServed) {
    Start(ShortLimits());
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<Client>(*server_));
        ASSERT_TRUE(slow.back()->Connected());
        ASSERT_TRUE(slow.back()->Send("POST " + kScripts + "login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-"));
    }
    EXPECT_TRUE(ServedPromptly(*server_));
    // A header trickling in a byte at a time does not buy more time.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        slow.front()->Send("a");
    }
    for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer(seconds(5)));
    EXPECT_TRUE(ServedPromptly(*server_));
}

TEST_F(Connections, ATruncatedTlsHelloIsDroppedAfterTheHandshakeLimit) {
    Start(ShortLimits());
    Client raw(*server_, false);
    ASSERT_TRUE(raw.Connected());
    // The first bytes of a TLS record announcing a 200-byte hello, and no more.
    ASSERT_TRUE(raw.Send(std::string("\x16\x03\x01\x00\xc8\x01\x00\x00\xc4\x03\x03", 11)));
    Client silent(*server_, false);  // connects and says nothing at all
    ASSERT_TRUE(silent.Connected());
    EXPECT_TRUE(ServedPromptly(*server_));
    EXPECT_TRUE(raw.ClosedByServer(seconds(5)));
    EXPECT_TRUE(silent.ClosedByServer(seconds(5)));
}

// Many more idle connections than the server has threads: none of them
// holds one, and each is closed once it has idled past the limit.
TEST_F(Connections, IdleConnectionsBlockNobodyAndAreClosedWhenIdleTooLong) {
    Start(ShortLimits({"--max-per-address", "0"}));
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<Client>(*server_));
        ASSERT_TRUE(idle.back()->Connected()) << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ServedPromptly(*server_)) << i;
    // A connection that served a request idles too, then is closed.
    Client used(*server_);
    ASSERT_TRUE(used.Send(Request("login.php", "playerUsername=Nobody&playerPassword=secret123")));
    ASSERT_TRUE(used.Read());
    EXPECT_TRUE(used.ClosedByServer(seconds(6)));
    for (auto& client : idle) EXPECT_TRUE(client->ClosedByServer(seconds(6)));
}

TEST_F(Connections, OneAddressHoldsNoMoreThanItsCap) {
    Start(ShortLimits({"--max-per-address", "4", "--idle-seconds", "30"}));
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Client>(*server_));
        ASSERT_TRUE(held.back()->Connected()) << i;
    }
    Client extra(*server_);
    EXPECT_FALSE(extra.Connected() && extra.Send(Request("login.php", "a=b")) && extra.Read(seconds(3)));
    held.pop_back();  // gives its place back
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(ServedPromptly(*server_));
}

// Eight requests in one write come back as eight replies in their order, and
// the connection goes on serving far beyond a handful of requests.
TEST_F(Connections, PipelinedRequestsAreAnsweredInOrderOnOneConnection) {
    Start(ShortLimits({"--idle-seconds", "30"}));
    const std::string account = "playerUsername=Piper&playerPassword=secret123";
    struct Step {
        std::string request;
        int status;
        const char* holds;
    };
    const std::vector<Step> steps = {
        {Request("register.php", account), 200, "successfully registered"},
        {Request("login.php", account), 200, "Login success"},
        {Request("save.php", Encode(SaveForm("Piper", "secret123", 3))), 200, "Progress successfully saved"},
        {Request("delete.php", account), 404, "Not found"},
        {Request("load.php", account), 200, "\"Coins\":3"},
        {"GET " + kScripts + "load.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 405, "Method not allowed"},
        {Request("login.php", "playerUsername=Piper&playerPassword=wrongpass1"), 200, "Wrong password"},
        {"GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, "ok"},
    };
    Client client(*server_);
    ASSERT_TRUE(client.Connected());
    std::string all;
    for (const auto& step : steps) all += step.request;
    ASSERT_TRUE(client.Send(all));
    for (size_t i = 0; i < steps.size(); ++i) {
        auto reply = client.Read();
        ASSERT_TRUE(reply) << "no reply " << i;
        EXPECT_EQ(reply->result_int(), steps[i].status) << i << ": " << reply->body();
        EXPECT_NE(reply->body().find(steps[i].holds), std::string::npos) << i << ": " << reply->body();
        EXPECT_TRUE(reply->keep_alive()) << i;
    }
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(client.Send(Request("load.php", account))) << i;
        auto reply = client.Read();
        ASSERT_TRUE(reply) << "request " << steps.size() + i << " on the connection";
        EXPECT_EQ(reply->result_int(), 200);
    }
    // "Connection: close" is honoured after its reply.
    ASSERT_TRUE(client.Send(Request("load.php", account, "Connection: close\r\n")));
    auto last = client.Read();
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->keep_alive());
    EXPECT_TRUE(client.ClosedByServer(seconds(3)));
}

// What an HTTP client that asks before sending a larger body gets, and what
// a body that never comes whole gets.
TEST_F(Connections, ExpectContinueAndBodies) {
    Start(ShortLimits());
    const std::string body = "playerUsername=Nobody&playerPassword=secret123";
    Client asking(*server_);
    ASSERT_TRUE(asking.Send("POST " + kScripts + "login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n" +
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n"));
    auto proceed = asking.Read();
    ASSERT_TRUE(proceed);
    EXPECT_EQ(proceed->result_int(), 100);
    ASSERT_TRUE(asking.Send(body));
    auto reply = asking.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200);
    EXPECT_NE(reply->body().find("Username not found"), std::string::npos);

    Client shortBody(*server_);
    ASSERT_TRUE(shortBody.Send(Request("login.php", body).substr(0, Request("login.php", body).size() - 5)));
    EXPECT_TRUE(shortBody.ClosedByServer(seconds(5)));

    Client huge(*server_);
    ASSERT_TRUE(huge.Send(Request("save.php", std::string(20000, 'a'))));
    auto tooLarge = huge.Read();
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->result_int(), 413);

    Client garbage(*server_);
    ASSERT_TRUE(garbage.Send("HELLO THERE\r\n\r\n"));
    auto bad = garbage.Read();
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->result_int(), 400);
    EXPECT_TRUE(ServedPromptly(*server_));
}

// Rate limits follow the forwarded address only when a trusted proxy sent it.
TEST_F(Connections, ForwardedAddressesAreBelievedOnlyFromTrustedProxies) {
    auto logins = [&](const std::vector<std::string>& forwarded) {
        std::vector<int> statuses;
        Client client(*server_);
        for (const auto& address : forwarded) {
            client.Send(Request("login.php", "playerUsername=Nobody&playerPassword=secret123",
                                "X-Forwarded-For: " + address + "\r\n"));
            auto reply = client.Read();
            statuses.push_back(reply ? reply->result_int() : 0);
        }
        return statuses;
    };
    const std::vector<std::string> players = {"198.51.100.1", "198.51.100.2", "203.0.113.9, 198.51.100.3",
                                              "198.51.100.1"};
    Start(ShortLimits({"--rate-limit", "1", "--rate-burst", "1", "--trusted-proxy", "127.0.0.1"}));
    EXPECT_EQ(logins(players), (std::vector<int>{200, 200, 200, 429}));
    EXPECT_NE(server_->Log().find("198.51.100.3 POST login.php 200"), std::string::npos) << server_->Log();

    server_.reset();
    Start(ShortLimits({"--rate-limit", "1", "--rate-burst", "1"}));  // no proxy trusted: one bucket for all
    EXPECT_EQ(logins(players), (std::vector<int>{200, 429, 429, 429}));
}

}  // namespace
