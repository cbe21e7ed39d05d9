// End to end: the game, headless and driven by an input script, registers,
// logs in, saves, changes its progress in the shop, loads the save back and
// restarts the menu with the saved values, against the real backend server
// over verified TLS, on SQLite and on a throwaway PostgreSQL.
#include "support/PostgresScratch.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Db { Sqlite, Postgres };

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in failure
// messages; without it the enum would print as a bare value.
void PrintTo(Db db, std::ostream* out) { *out << (db == Db::Sqlite ? "SQLite" : "PostgreSQL"); }

// Each line holds a frame, a verb, an object name and, for `type`, the text. The frames are tied
// to the --snapshot-at list of the test: 210 falls after the shop is left at 200, 240 just after
// the load click at 230, and 500 after the restart, since 230 plus 3 seconds at 60 frames a second
// is 410. Moving a step here means checking those three numbers again.
const char* kScript = R"(# open the account panel and register
10 click AccountButton
20 click AccountRegisterButton
30 type RegisterUsernameInputfield Walker
31 type RegisterPasswordInputfield secret123
40 click RegisterSubmitButton
50 click ResultOfAllPanelCloseButton
51 click RegisterPanelCloseButton
# log in, in another letter case
60 click AccountLoginButton
70 type LoginUsernameInputfield walker
71 type LoginPasswordInputfield secret123
80 click LoginSubmitButton
90 click ResultOfAllPanelCloseButton
91 click LoginPanelCloseButton
# save 5000 coins
100 click AccountSaveButton
110 click ResultOfAllPanelCloseButton
111 click SaveLoadPanelCloseButton
# spend coins on a character
120 click ShopButton
140 click ShopCharactersTab
160 click KittyBuyButton
200 click ShopBackButton
# load the save back
220 click AccountButton
230 click AccountLoadButton
)";

// Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns a copy of the first object with this name, or JSON null if there is none. Callers index
// the result directly: on a null value that yields another null, so an absent object fails the
// comparison instead of throwing.
json ObjectNamed(const json& snapshot, const std::string& name) {
    for (const auto& o : snapshot["objects"])
        if (o["name"] == name) return o;
    return nullptr;
}

class CloudSaveEndToEnd : public testing::TestWithParam<Db> {};

TEST_P(CloudSaveEndToEnd, RegisterLoginSaveChangeLoadAndTheMenuRestartsWithTheSave) {
    // Both storages run in this folder when they share a process, because only the process id
    // tells folders apart. Clearing it first keeps the second run from meeting the first one's
    // account and progress.
    fs::path dir = fs::temp_directory_path() / ("hopvault-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> serverArgs = {"--hash-cost", "min"};
    // SQLite needs no extra argument; PostgreSQL gets a database of its own on the shared scratch
    // server. An empty url covers both a server that did not start and a database that could not
    // be made, and skips the test instead of failing it.
    if (GetParam() == Db::Postgres) {
        auto& pg = testing_support::PostgresScratch::Shared();
        std::string url = pg.Available() ? pg.NewDatabase() : "";
        if (url.empty()) GTEST_SKIP() << "PostgreSQL could not be started for this test: " << pg.Why();
        serverArgs.insert(serverArgs.end(), {"--db", url});
    }
    testing_support::ServerProcess server(HOPVAULT_SERVER_BINARY, (dir / "server").string(), serverArgs);
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(dir / "script.txt") << kScript;

    // The single quotes keep the shell from expanding characters in the paths and the backend
    // address. The game is given the server's own certificate as the authority, so verification
    // can succeed, and its stderr goes to a file that is checked below.
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + HOPVAULT_BINARY +
                          "' --headless --scene MainMenu --frames 500 --input '" + (dir / "script.txt").string() +
                          "' --data-dir '" + (dir / "game").string() + "' --store-int Coins=5000" + " --backend '" +
                          server.BaseUrl() + "/!Rk2wQ~t8vNb' --backend-ca '" + server.CertFile() + "' --snapshot '" +
                          (dir / "snap.json").string() + "' --snapshot-at 210,240,500 2>'" +
                          (dir / "game.err").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << Read(dir / "game.err");
    EXPECT_EQ(Read(dir / "game.err"), "");  // every click and every typed text found its object

    std::vector<json> snapshots;
    std::istringstream lines(Read(dir / "snap.json"));
    // The game writes one JSON document per line, in the order of the requested frames, which is
    // what the names below rely on.
    for (std::string line; std::getline(lines, line);) snapshots.push_back(json::parse(line));
    ASSERT_EQ(snapshots.size(), 3u);
    const json &shopped = snapshots[0], &loaded = snapshots[1], &restarted = snapshots[2];

    // Saved with 5000 coins, then a character was bought.
    EXPECT_EQ(ObjectNamed(shopped, "ResultOfAllMessage")["text"], "Progress successfully saved.");
    // Only a drop is required, so a change of the character's price does not break the test.
    EXPECT_LT(shopped["store"]["Coins"].get<int>(), 5000);
    EXPECT_EQ(shopped["store"]["Kitty"], 1);
    // The load put the saved values back...
    EXPECT_EQ(ObjectNamed(loaded, "ResultOfAllMessage")["text"],
              "Progress successfully loaded. The game will restart after 3 seconds.");
    EXPECT_EQ(loaded["store"]["Coins"], 5000);
    // The purchase came after the save, so Kitty going from 1 back to 0 shows that loading
    // overwrites newer progress.
    EXPECT_EQ(loaded["store"]["Kitty"], 0);
    // ...and the menu restarted with them: a fresh controller, no password held, the saved coins shown.
    json backend = ObjectNamed(restarted, "BackendController")["behaviours"]["BackendController"];
    EXPECT_EQ(backend["playerPasswordHeld"], false);
    // Registered as Walker, logged in as walker: the name from the login is the one kept.
    EXPECT_EQ(backend["playerUsername"], "walker");
    EXPECT_EQ(backend["PlayerHasLoggedin"], true);
    EXPECT_EQ(ObjectNamed(restarted, "ResultOfAllMessage")["text"], "");
    EXPECT_EQ(ObjectNamed(restarted, "coinsText")["text"], "x5000");
    EXPECT_EQ(restarted["store"]["Kitty"], 0);
    EXPECT_EQ(restarted["store"]["CuteBoy"], 1);

    // The request log outlives the menu restart, so the last snapshot holds the whole run. Exactly
    // four entries also rules out retries, and the assertion guards the indexing below.
    const json& requests = restarted["http"]["requests"];
    ASSERT_EQ(requests.size(), 4u);
    const char* scripts[] = {"register.php", "login.php", "save.php", "load.php"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(requests[i]["url"].get<std::string>().ends_with(scripts[i])) << requests[i];
        EXPECT_EQ(requests[i]["status"], 200) << requests[i];
    }
    // The password went to the server and nowhere else.
    for (const auto& file : {dir / "snap.json", dir / "game" / "progress.db", dir / "server" / "requests.log"})
        EXPECT_EQ(Read(file).find("secret123"), std::string::npos) << file;
}

// The lambda gives the two runs readable names. GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Storages, CloudSaveEndToEnd, testing::Values(Db::Sqlite, Db::Postgres),
                         [](const testing::TestParamInfo<Db>& info) {
                             return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
