// The desktop HTTP service against a real HTTPS server on loopback (our
// backend): certificates are checked, time-outs and cancels end a request,
// and nothing but https leaves.
#include "engine/http.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

using engine::HttpResponse;
using Outcome = engine::HttpResponse::Outcome;

namespace {

// The process id keeps test processes running side by side out of each other's folders, and
// removing the folder first clears what an earlier run with the same id left behind. Only the path
// is returned; the folder is not created here.
std::string DataDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("hopvault-http-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Ends a frame with true, after which the call must be done whether it succeeded, failed, timed
// out or was cancelled.
const HttpResponse& Settled(const std::shared_ptr<engine::HttpCall>& call) {
    engine::http::EndFrame(true);
    EXPECT_TRUE(call->Done());
    return call->Response();
}

// A port that accepts connections and never says a word.
struct SilentPort {
    // The address starts zeroed, so bind gets port 0 and the system picks a free one, which
    // getsockname then reads back. Nothing calls accept: the listen queue alone lets a client
    // connect, and its TLS handshake then waits for an answer that never comes.
    SilentPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~SilentPort() { close(fd); }
    int fd, port;
};

TEST(HttpCurl, PostsFormsOverVerifiedTls) {
    testing_support::ServerProcess server(HOPVAULT_SERVER_BINARY, DataDir("tls"), {"--hash-cost", "min"});
    ASSERT_TRUE(server.Started()) << server.Output();
    const std::string url = server.BaseUrl() + "/!Rk2wQ~t8vNb/Backends/HopVault/register.php";
    // The values hold a space, "&", "@" and "=", which would break the form apart if sent
    // unescaped. The third member marks the password as secret.
    const std::vector<engine::HttpField> form = {{"playerUsername", "Curly & Co"},
                                                 {"playerPassword", "p@ss w=rd", true}};

    engine::http::Install(engine::http::CurlService(server.CertFile()));
    const auto& ok = Settled(engine::http::PostForm({url, form}));
    EXPECT_EQ(ok.outcome, Outcome::Completed) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "Account successfully registered");  // the form arrived whole, escapes and all
    // Sending the same form again proves that the first request really stored the account.
    const auto& again = Settled(engine::http::PostForm({url, form}));
    EXPECT_EQ(again.body, "Username already taken");

    // The same server is not trusted without its certificate.
    engine::http::Install(engine::http::CurlService(""));
    const auto& untrusted = Settled(engine::http::PostForm({url, form}));
    EXPECT_EQ(untrusted.outcome, Outcome::TransportError);
    EXPECT_TRUE(untrusted.Failed());

    // Nothing goes out without TLS.
    engine::http::Install(engine::http::CurlService(server.CertFile()));
    // This call skips Settled because a plain http address is refused within PostForm itself, so
    // it must be done before any frame ends.
    auto plain = engine::http::PostForm({"http://127.0.0.1:" + std::to_string(server.Port()) + "/", form});
    ASSERT_TRUE(plain->Done());
    EXPECT_EQ(plain->Response().outcome, Outcome::TransportError);
}

TEST(HttpCurl, ASilentServerTimesOutAndACancelEndsARequest) {
    SilentPort silent;
    engine::http::Install(engine::http::CurlService(""));
    const std::string url = "https://127.0.0.1:" + std::to_string(silent.port) + "/x";
    // The short limit of 0.3 keeps the test quick, as the silent port would otherwise hold the
    // request open.
    const auto& late = Settled(engine::http::PostForm({url, {}, 0.3}));
    EXPECT_EQ(late.outcome, Outcome::TimedOut) << late.error;
    EXPECT_TRUE(late.Failed());

    // With a limit of 30, the time-out cannot come before the cancel, so the outcome can only be
    // due to Cancel.
    auto call = engine::http::PostForm({url, {}, 30});
    call->Cancel();
    const auto& cancelled = Settled(call);
    EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
}

TEST(Http, FormsAreEncodedAndSecretsStayOutOfTheRecord) {
    // A space becomes %20 and not a plus sign, "&" and "=" are escaped in names as well as values,
    // and a two-byte UTF-8 letter is escaped byte by byte, while "~" stays as it is.
    EXPECT_EQ(engine::http::EncodeForm({{"a", "x y"}, {"b&", "=\xC3\xA9~"}}), "a=x%20y&b%26=%3D%C3%A9~");
    engine::http::Install(engine::http::RecordingService());  // no network: fails at the frame's end
    auto call = engine::http::PostForm({"https://example.invalid/x", {{"pw", "hunter22", true}}});
    EXPECT_FALSE(call->Done());
    engine::http::EndFrame(false);
    ASSERT_TRUE(call->Done());
    EXPECT_EQ(call->Response().outcome, Outcome::TransportError);
    ASSERT_EQ(engine::http::Record().size(), 1u);
    // The secret mark must survive into the record, since it is what tells a reader of the record
    // which values to withhold.
    EXPECT_TRUE(engine::http::Record()[0]->Request().form[0].secret);
}

}  // namespace
