// The server as it is deployed: its configuration file under the command
// line, the health check, the database file's permissions, schema versions
// and a database that restarts under it.
#include "ServerTestSupport.h"
#include "support/ServerProcess.h"

#include <httplib.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <fstream>

using namespace server_testing;
using testing_support::ServerProcess;

namespace {

// A request that gets no response at all counts as status 0, so a dropped connection fails the
// comparison with 200 or 404 and no empty result is read.
int PostStatus(httplib::SSLClient& client, const std::string& path, const std::string& body) {
    auto result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    return result ? result->status : 0;
}

// A command's output with its exit code after it, as one text to search.
std::string RunText(const std::string& command) {
    CommandResult result = RunCommand(command);
    // The tests search this text for "exit 0" to tell success from refusal, so its wording must
    // stay in step with them.
    return result.output + "\nexit " + std::to_string(result.exitCode);
}

TEST(Deployment, TheConfigurationFileSetsWhatTheCommandLineDoesNot) {
    auto dir = TempDir("config");
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the server starts. Its lines cover a full-line comment, several spaces before a
    // value, and a comment after one. Only access-dir is also given as a flag, with another value,
    // so the two can be told apart.
    std::ofstream(dir / "server.conf") << "# a deployment's settings\n"
                                          "access-dir   FileDir\n"
                                          "rate-limit 0   # trailing comment\n"
                                          "hash-cost min\n";
    ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(),
                         {"--config", (dir / "server.conf").string(), "--access-dir", "FlagDir"});
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    EXPECT_NE(server.Output().find("settings " + (dir / "server.conf").string()), std::string::npos);
    EXPECT_NE(server.Log().find("--hash-cost min is for tests only"), std::string::npos);  // from the file
    auto client = ClientFor(server);
    const std::string account = "playerUsername=Conf1&playerPassword=secret123";
    // The access directory is the first part of the path. Registering under FlagDir works, and the
    // 404 for FileDir shows that the flag replaced the file's value and did not add a second valid
    // path.
    EXPECT_EQ(PostStatus(*client, "/FlagDir/Backends/HopVault/register.php", account), 200);  // the flag wins
    EXPECT_EQ(PostStatus(*client, "/FileDir/Backends/HopVault/register.php", account), 404);

    struct Bad {
        const char* file;
        const char* says;
    };
    // Three ways for a line to be wrong: an option without a value, an unknown option, and a value
    // that does not parse. The blank line before "bogus 1" must be passed over, since the message
    // expected is about the option. Options are reported with their leading dashes although the
    // file writes them without.
    const Bad bad[] = {
        {"listen\n", "server.conf:1: expected \"option value\""},
        {"\nbogus 1\n", "unknown option --bogus"},
        {"keep-saves many\n", "bad value for --keep-saves"},
    };
    for (const auto& b : bad) {
        // Opening the file again truncates it, so each bad text replaces the one before, and
        // nothing of the valid settings remains.
        std::ofstream(dir / "server.conf") << b.file;
        std::string out = RunText(std::string(HOPVAULT_SERVER_BINARY) + " --config " + (dir / "server.conf").string());
        EXPECT_NE(out.find(b.says), std::string::npos) << out;
        // Printing the message is not enough: the process must also end with a failing exit code,
        // which a service manager can see.
        EXPECT_EQ(out.find("exit 0"), std::string::npos) << out;
    }
    std::string missing = RunText(std::string(HOPVAULT_SERVER_BINARY) + " --config /nonexistent/hopvault.conf");
    EXPECT_NE(missing.find("cannot read the configuration file"), std::string::npos) << missing;
}

// What server/deploy/ ships parses as it stands (nginx's own check of its
// file is in make server-cluster, which runs it).
TEST(Deployment, TheShippedSettingsAreValid) {
    // With --help the command ends by itself and does not go on to serve, so there is an exit code
    // to check.
    std::string out = RunText(std::string(HOPVAULT_SERVER_BINARY) + " --config " + HOPVAULT_SERVER_DEPLOY_DIR +
                                 "/hopvault-server.conf --help");
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    std::ifstream unit(std::string(HOPVAULT_SERVER_DEPLOY_DIR) + "/hopvault-server@.service");
    std::string line, execStart;
    // Ten is the length of "ExecStart=". If the file has several such lines the last one is kept.
    // A file that cannot be opened gives no lines, so the check for an empty command below covers
    // that case too.
    while (std::getline(unit, line))
        if (line.starts_with("ExecStart=")) execStart = line.substr(10);
    ASSERT_FALSE(execStart.empty());
    EXPECT_NE(execStart.find("--config /etc/hopvault/hopvault-server.conf"), std::string::npos) << execStart;
}

TEST(Deployment, TheHealthCheckAsksTheDatabaseAndTheFileIsTheOwnersAlone) {
    auto dir = TempDir("health");
    // The database path is chosen here and passed with --db so that the test can look at the same
    // file afterwards.
    std::string db = (dir / "accounts.db").string();
    ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), {"--hash-cost", "min", "--db", "sqlite:" + db});
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    auto client = ClientFor(server);
    auto healthy = client->Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, "ok");
    EXPECT_EQ(client->Post("/health", "", "text/plain")->status, 405);
    struct stat file {};
    ASSERT_EQ(stat(db.c_str(), &file), 0);
    // The mask drops the file type bits and keeps the permissions: a regular file with mode
    // 0100600 gives 0600, which is read and write for the owner and nothing for group or others.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_NE(server.Output().find("schema version 1"), std::string::npos) << server.Output();
}

// A database from before schema versions is adopted with its accounts; one
// newer than the server is refused with a clear message.
TEST(Deployment, SchemaVersionsAreAppliedAtStartAndANewerDatabaseIsRefused) {
    auto dir = TempDir("schema");
    std::string db = (dir / "old.db").string();
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // Accounts and saves without a schema_version table, which is what marks the database as
    // older. The stored hash is only "x", which is enough because the test never logs in as this
    // account; it needs just the name.
    const char* oldSchema =
        "CREATE TABLE accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL, created_at INTEGER NOT NULL);"
        "CREATE TABLE saves(id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " saved_at INTEGER NOT NULL, progress TEXT NOT NULL);"
        "INSERT INTO accounts VALUES(1, 'Oldie', 'oldie', 'x', 0);";
    ASSERT_EQ(sqlite3_exec(handle, oldSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    {
        // The block ends this server's lifetime before the test opens the database file again to
        // change it.
        ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(), {"--hash-cost", "min", "--db", "sqlite:" + db});
        ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
        auto client = ClientFor(server);
        auto taken = client->Post("/!Rk2wQ~t8vNb/Backends/HopVault/register.php",
                                  "playerUsername=OLDIE&playerPassword=secret123", "application/x-www-form-urlencoded");
        ASSERT_TRUE(taken);
        // The stored key is "oldie" and the request says "OLDIE". The refusal shows both that the
        // old row was kept and that names are compared without regard to case.
        EXPECT_NE(taken->body.find("Username already taken"), std::string::npos) << taken->body;
    }
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // This succeeds only if the first start created the schema_version table, because SQLite
    // reports an error for an update of a table that does not exist. So it also checks that the
    // old database was adopted.
    ASSERT_EQ(sqlite3_exec(handle, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    // Run as a plain command, since the refusal's text and exit code are what matter here. Port 0
    // lets the system pick a free port, so a port already in use cannot be the reason for the
    // failure.
    std::string out = RunText(std::string(HOPVAULT_SERVER_BINARY) + " --hash-cost min --listen 127.0.0.1:0 --data-dir " +
                          dir.string() + " --db sqlite:" + db);
    EXPECT_NE(out.find("schema version 99 is newer than this server knows (1)"), std::string::npos) << out;
    EXPECT_EQ(out.find("exit 0"), std::string::npos) << out;
}

// PostgreSQL restarts: the pooled connections are dead, and the next
// requests still succeed, each on a new connection.
TEST(Deployment, RequestsSurviveADatabaseRestart) {
    std::string url = NewDatabaseUrl(Kind::Postgres, "restart");
    SKIP_WITHOUT_DATABASE(url);
    ServerProcess server(HOPVAULT_SERVER_BINARY, TempDir("restart").string(),
                         {"--hash-cost", "min", "--db", url, "--workers", "4"});
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    auto client = ClientFor(server);
    const std::string scripts = "/!Rk2wQ~t8vNb/Backends/HopVault/";
    // The saves and loads below need this account, so the test stops here if it cannot be made.
    ASSERT_EQ(PostStatus(*client, scripts + "register.php", "playerUsername=Phoenix&playerPassword=secret123"), 200);
    // Several connections in the pool, all opened before the restart.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(PostStatus(*client, scripts + "save.php", Encode(SaveForm("Phoenix", "secret123", i + 1))), 200);
    // Only the database restarts. The server process keeps running, and its pool still holds the
    // connections opened by the saves above.
    ASSERT_EQ(testing_support::PostgresScratch::Shared().Restart(), "");
    // Several loads, because a single one might happen to meet just one of the dead connections.
    // Each must succeed at the first try, as there is no allowance for an error while the pool
    // recovers.
    for (int i = 0; i < 8; ++i) {
        auto reply = client->Post((scripts + "load.php").c_str(), "playerUsername=Phoenix&playerPassword=secret123",
                                  "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200) << i << ": " << reply->body << "\n" << server.Log();
    }
    // The health check asks the database too, so it must also have recovered.
    auto healthy = client->Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
}

}  // namespace
