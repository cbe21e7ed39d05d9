// The server as a program: HTTPS, its statuses, its log, its command line,
// its certificate, a clean stop and a kill in the middle of saving.
#include "ServerTestSupport.h"
#include "support/ServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using namespace server_testing;
using testing_support::ServerProcess;

namespace {

// None of the tests passes --access-dir, so the first path segment has to match the server's
// default. A request with another segment there gets 404.
const std::string kScripts = "/!Rk2wQ~t8vNb/Backends/HopVault/";

// A lost connection leaves status at 0, which equals none of the expected statuses, so it fails a
// check instead of passing as a reply.
struct Answer {
    int status = 0;  // 0: no reply
    std::string body;
    std::string retryAfter;
};

// The reply converts to false when the request got no HTTP response at all, and only then is the
// default Answer returned. A reply without Retry-After gives an empty retryAfter.
Answer Post(httplib::SSLClient& client, const std::string& script, const std::string& body,
            const std::string& type = "application/x-www-form-urlencoded") {
    auto result = client.Post((kScripts + script).c_str(), body, type.c_str());
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Retry-After")};
}

// Gives an empty string when the file cannot be opened.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lowest hash cost keeps password hashing from dominating the run time. Without a URL, --db is
// left out and the server chooses its own storage.
std::vector<std::string> TestServerArgs(const std::string& db = "") {
    std::vector<std::string> args = {"--hash-cost", "min"};
    if (!db.empty()) args.insert(args.end(), {"--db", db});
    return args;
}

// What the HTTP layer refuses before the protocol sees it, with its status.
TEST(ServerProcess, RefusesWhatIsNotAFormPostToAScript) {
    auto dir = TempDir("statuses");
    ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), TestServerArgs());
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    auto client = ClientFor(server);
    // A 200 shows only that the request reached the protocol. A wrong password and an unknown
    // player are answered with 200 as well, as later tests show.
    const std::string good = "playerUsername=Dave1&playerPassword=secret123";
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        std::string type;
        int status;
    };
    // The paths are written in full so that a case can leave kScripts. The bytes FF and FE never
    // occur in UTF-8, and the last body is 20000 + 2 = 20002 bytes long.
    const Case cases[] = {
        {"register", kScripts + "register.php", good, "application/x-www-form-urlencoded", 200},
        {"charset in type", kScripts + "login.php", good, "application/x-www-form-urlencoded; charset=UTF-8", 200},
        {"wrong access directory", "/XXXXXXXXXXXX/Backends/HopVault/login.php", good,
         "application/x-www-form-urlencoded", 404},
        {"unknown script", kScripts + "delete.php", good, "application/x-www-form-urlencoded", 404},
        {"not a form", kScripts + "login.php", good, "text/plain", 415},
        {"a field twice", kScripts + "login.php", good + "&playerUsername=Eve1", "application/x-www-form-urlencoded",
         400},
        {"not UTF-8", kScripts + "login.php", "playerUsername=%FF%FE&playerPassword=x",
         "application/x-www-form-urlencoded", 400},
        {"too large", kScripts + "save.php", std::string(20000, 'a') + "=1", "application/x-www-form-urlencoded", 413},
    };
    for (const auto& c : cases) {
        auto result = client->Post(c.path.c_str(), c.body, c.type.c_str());
        ASSERT_TRUE(result) << c.what << ": no reply";
        EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    }
    // The script exists and accepts POST, so it is the method alone that is refused. This request
    // adds a log line too.
    auto get = client->Get((kScripts + "login.php").c_str());
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);

    // One log line per request, and no password or name in any of them.
    std::string log = server.Log();
    // Eight cases, the GET and the warning make 8 + 2 = 10 lines. A new row in the table counts
    // itself, but a further request outside it must be added to the 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(std::size(cases)) + 2) << log;  // + warning
    EXPECT_EQ(log.find("secret123"), std::string::npos) << log;
    EXPECT_EQ(log.find("Dave1"), std::string::npos) << log;
    EXPECT_NE(log.find("register.php 200 registered"), std::string::npos) << log;
}

// Login and register spend a token of the address's bucket; a save whose
// password was verified a moment ago needs none, so a player who logged in
// keeps saving while a guesser is held back.
TEST(ServerProcess, RateLimitsPasswordAttemptsPerAddress) {
    auto dir = TempDir("ratelimit");
    auto args = TestServerArgs();
    // The burst of 3 is what the bucket holds at the start: register, login and the wrong guess
    // empty it. The test relies on the remaining requests arriving before a token is refilled.
    args.insert(args.end(), {"--rate-limit", "2", "--rate-burst", "3"});
    ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), args);
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    auto client = ClientFor(server);
    const std::string account = "playerUsername=Frank&playerPassword=secret123";
    EXPECT_EQ(Post(*client, "register.php", account).status, 200);
    EXPECT_EQ(Post(*client, "login.php", account).status, 200);
    EXPECT_EQ(Post(*client, "login.php", "playerUsername=Frank&playerPassword=guess0001").status, 200);
    // The password is right, yet the fourth attempt gets 429, so the limit does not depend on
    // whether the password would match.
    Answer limited = Post(*client, "login.php", account);
    EXPECT_EQ(limited.status, 429);
    // std::stoi throws on an empty string, so a missing header is read as 0 and fails the
    // comparison instead.
    EXPECT_GE(std::stoi(limited.retryAfter.empty() ? "0" : limited.retryAfter), 1);
    // The bucket is still empty here; the save passes because the login above verified this same
    // password. The body is checked because a 200 alone does not prove that anything was stored.
    Answer save = Post(*client, "save.php", Encode(SaveForm("Frank", "secret123", 4)));
    EXPECT_EQ(save.status, 200);
    EXPECT_NE(save.body.find("successfully"), std::string::npos) << save.body;
    // The name was verified but with another password, so this save counts as an attempt and needs
    // a token.
    EXPECT_EQ(Post(*client, "save.php", Encode(SaveForm("Frank", "guess0002", 4))).status, 429);
    // A name not used before is held back too, since the bucket belongs to the address and not to
    // the player.
    EXPECT_EQ(Post(*client, "register.php", "playerUsername=Grace&playerPassword=secret123").status, 429);
}

TEST(ServerProcess, SigtermStopsCleanlyAndTheCertificateIsKept) {
    auto dir = TempDir("lifecycle");
    // Declared outside the block so that the certificate's text outlives the first server and can
    // be compared with the second one's.
    std::string first;
    {
        ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), TestServerArgs());
        ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
        EXPECT_NE(server.Output().find("made a self-signed certificate"), std::string::npos);
        first = ReadFile(server.CertFile());
        struct stat key {};
        ASSERT_EQ(stat((dir / "tls-key.pem").c_str(), &key), 0);
        // The mask drops the file type bits from st_mode and leaves the permissions: read and
        // write for the owner, nothing for others.
        EXPECT_EQ(key.st_mode & 0777, 0600u);
        server.Signal(SIGTERM);
        // An exit code of 0 means the process ended by itself; death by a signal would show as 128
        // plus its number, as in the SIGKILL test.
        EXPECT_EQ(server.Wait(), 0);
        EXPECT_NE(server.Output().find("stopped"), std::string::npos);
    }
    // The same data folder is used again without calling TempDir, which would empty it and force a
    // new certificate.
    ServerProcess again(HOPVAULT_SERVER_BINARY, dir.string(), TestServerArgs());
    ASSERT_TRUE(again.Started()) << again.Output();
    EXPECT_EQ(again.Output().find("made a self-signed certificate"), std::string::npos);
    EXPECT_EQ(ReadFile(again.CertFile()), first);
    auto client = ClientFor(again);  // verifies against the kept certificate
    EXPECT_EQ(Post(*client, "login.php", "playerUsername=Nobody&playerPassword=secret123").status, 200);
}

TEST(ServerProcess, CommandLine) {
    CommandResult help = RunCommand(std::string(HOPVAULT_SERVER_BINARY) + " --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--listen", "--db", "--data-dir", "--tls-cert", "--tls-key", "--access-dir", "--rate-limit", "--rate-burst",
          "--recheck-seconds", "--keep-saves", "--threads", "--workers", "--hash-parallel", "--hash-waiting",
          "--hash-cost", "--max-body", "--plain", "--trusted-proxy", "--max-per-address", "--handshake-seconds",
          "--header-seconds", "--body-seconds", "--idle-seconds", "--config", "--help"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    struct Bad {
        const char* args;
        const char* says;
    };
    const Bad bad[] = {
        {"--bogus 1", "unknown option --bogus"},
        {"--listen nowhere", "bad value for --listen"},
        {"--access-dir a/b", "bad value for --access-dir"},
        {"--tls-cert only.pem", "--tls-cert and --tls-key go together"},
        {"--db mysql://x", "--db must be"},
        {"--keep-saves", "--keep-saves needs a value"},
        {"--plain yes", "bad value for --plain"},
        {"--trusted-proxy 10.0.0.300", "not an IP address: 10.0.0.300"},
        {"--trusted-proxy 10.0.0.1,,10.0.0.2", "bad value for --trusted-proxy"},
        {"--idle-seconds 0", "bad value for --idle-seconds"},
        {"--config", "--config needs a value"},
    };
    for (const auto& b : bad) {
        // The case's arguments come last, so --keep-saves and --config really have nothing after
        // them, and a second --listen follows a valid one. RunCommand reads until the process
        // ends, so a server that accepted a bad option would keep the test waiting here. Port 0
        // lets the system pick a free port.
        CommandResult out = RunCommand(std::string(HOPVAULT_SERVER_BINARY) + " --listen 127.0.0.1:0 --data-dir " +
                                       TempDir("cli").string() + " --hash-cost min " + b.args);
        EXPECT_NE(out.exitCode, 0) << b.args;
        EXPECT_NE(out.output.find(b.says), std::string::npos) << b.args << ": " << out.output;
    }
}

class KillMidSave : public testing::TestWithParam<Kind> {};

// Several clients save numbered generations as fast as they can; the server
// is killed with SIGKILL among them. Started again on the same database, the
// account loads one whole generation, never a mix of two.
TEST_P(KillMidSave, LeavesTheOldSaveOrTheNewNeverAMix) {
    std::string url = NewDatabaseUrl(GetParam(), "kill");
    SKIP_WITHOUT_DATABASE(url);
    // A tag of its own keeps the server's data apart from the SQLite database, whose folder is
    // made from the tag "kill"; TempDir empties the folder it is asked for.
    auto dir = TempDir("kill-data");
    int highest = 0;
    {
        ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), TestServerArgs(url));
        ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
        auto client = ClientFor(server);
        ASSERT_EQ(Post(*client, "register.php", "playerUsername=Henry&playerPassword=secret123").status, 200);
        // Generations start at 1 because SaveForm needs that for valid level keys. The counter
        // done rises only for saves answered with 200.
        std::atomic<int> next{1}, done{0};
        std::vector<std::thread> savers;
        for (int t = 0; t < 4; ++t) {
            savers.emplace_back([&] {
                // A connection per thread lets the saves overlap in the server, so the kill can
                // land among several of them.
                auto own = ClientFor(server);
                while (true) {
                    // The atomic increment gives each save a number of its own, but the saves may
                    // be stored in another order than they were numbered.
                    int generation = next++;
                    // Once the server is dead, Post returns status 0, which ends the loop and lets
                    // the thread be joined.
                    if (Post(*own, "save.php", Encode(SaveForm("Henry", "secret123", generation))).status != 200) break;
                    ++done;
                }
            });
        }
        while (done < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // SIGKILL cannot be caught, so the server gets no chance to finish or undo a save; the
        // storage has to do that.
        server.Signal(SIGKILL);
        EXPECT_EQ(server.Wait(), 128 + SIGKILL);
        for (auto& t : savers) t.join();
        // Read after the joins, when no thread can raise it any more. It is one past the last
        // number handed out: if that was 57, highest is 58, hence the strict comparison below.
        highest = next;
    }
    ServerProcess again(HOPVAULT_SERVER_BINARY, dir.string(), TestServerArgs(url));
    ASSERT_TRUE(again.Started()) << again.Output() << again.Log();
    auto client = ClientFor(again);
    Answer load = Post(*client, "load.php", "playerUsername=Henry&playerPassword=secret123");
    ASSERT_EQ(load.status, 200);
    // With exceptions turned off, a broken body gives a discarded value, which fails the array
    // check and prints the body.
    auto json = nlohmann::json::parse(load.body, nullptr, false);
    ASSERT_TRUE(json.is_array() && json[0].is_object()) << load.body;
    EXPECT_EQ(online::CloudProgressProblem(json[0]), "");
    // Coins serves as the reference: every other integer must equal it, and a field left from
    // another save would differ.
    int generation = json[0]["Coins"];
    EXPECT_GE(generation, 1);
    EXPECT_LT(generation, highest);
    for (const auto& field : online::CloudFields()) {
        if (field.isText) continue;
        EXPECT_EQ(json[0][field.name], generation) << field.name;
    }
    // Text fields are skipped in the loop because they hold strings. For generation 57 these two
    // must read "Gen57" and "57".
    EXPECT_EQ(json[0]["CharacterName"], "Gen" + std::to_string(generation));
    EXPECT_EQ(json[0]["LastChestOpen"], std::to_string(generation));

    if (GetParam() == Kind::Sqlite) {
        sqlite3* db = nullptr;
        // Dropping the 7 characters of "sqlite:" leaves the file path.
        ASSERT_EQ(sqlite3_open(url.substr(7).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        // A sound database answers with a single row "ok". The text belongs to the statement, so
        // it is compared before the statement is finalized, and that in turn comes before the
        // close.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, KillMidSave, testing::Values(Kind::Sqlite, Kind::Postgres), KindName);

}  // namespace
