// The hopvault program itself, run headless as a tool or a bot would, and in
// a window (on SDL's dummy video driver) where a run must match headless.
#include "engine/store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// `code` is the exit status, or -1 if the program could not be started or was ended by a signal.
struct Result {
    int code;
    std::string output;  // stdout and stderr
};

// `env`: more VARIABLE=value words for the program's environment.
Result RunProgram(const std::string& args, const std::string& env = "") {
    // The caller's variables follow the fixed ones, so they can override them. The whole line goes
    // through the shell: quotes inside `args` are shell quotes, and 2>&1 puts errors into the same
    // text as normal output.
    std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " " + HOPVAULT_BINARY + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Closing comes after the read loop has reached the end of the pipe; waiting earlier could
    // leave a program with much output stuck on a full pipe. WEXITSTATUS is meaningful only if
    // WIFEXITED holds.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// GoogleTest builds a new fixture for each test while that test is current, so its name is
// available to this initialiser. Process id and test name together keep tests that run in parallel
// out of each other's files.
struct HeadlessRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("hv-headless-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Starts with a space so that it can be appended straight to other arguments. It also keeps
    // the run away from the player's own progress folder.
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
    // Reads one JSON document per line. A file that is absent gives an empty list, so callers
    // assert the size before they index; a broken line throws.
    std::vector<nlohmann::json> Snapshots(const fs::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

}  // namespace

TEST_F(HeadlessRun, TestFlatWritesASnapshotPerRequestedFrame) {
    fs::path snap = dir / "snap.json";
    auto r = RunProgram("--headless --scene TestFlat --frames 60 --snapshot " + snap.string() +
                        " --snapshot-at 0,30,60" + Data() + " --store-int Coins=7 --store-text CharacterName=Kitty");
    ASSERT_EQ(r.code, 0) << r.output;
    auto shots = Snapshots(snap);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0]["frame"], 0);
    EXPECT_EQ(shots[2]["frame"], 60);
    // 60 frames at the default 60 a second make exactly one second of game time.
    EXPECT_NEAR(shots[2]["time"].get<double>(), 1.0, 1e-9);
    for (const char* key : {"timeScale", "scene", "buildIndex", "objects", "statics", "store", "audio", "platform"})
        EXPECT_TRUE(shots[1].contains(key)) << key;
    EXPECT_EQ(shots[0]["scene"], "TestFlat");
    EXPECT_EQ(shots[0]["store"]["Coins"], 7);
    EXPECT_EQ(shots[0]["store"]["CharacterName"], "Kitty");
    // Points into `shots`, which must stay unchanged while the pointer is used. The loop takes
    // references for the same reason: a copy would leave it dangling.
    const nlohmann::json* kitty = nullptr;
    for (auto& o : shots[2]["objects"])
        if (o["name"] == "Kitty") kitty = &o;
    ASSERT_NE(kitty, nullptr);
    for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale", "body", "colliders", "animator"})
        EXPECT_TRUE(kitty->contains(key)) << key;
    EXPECT_EQ((*kitty)["tag"], "Player");
    EXPECT_EQ((*kitty)["layer"], "Player");
    EXPECT_EQ((*kitty)["body"]["type"], "Dynamic");
    EXPECT_TRUE((*kitty)["behaviours"]["CharacterMotor2D"]["grounded"].get<bool>());
    EXPECT_TRUE(shots[2]["statics"]["GameManager"].contains("coinsCounter"));
}

TEST_F(HeadlessRun, ReplaysAreReproducibleToTheBit) {
    // The whole first level: chests draw random numbers, physics and routines run for thousands of frames.
    std::string common =
        std::string("--headless --scene SpringEasy1 --frames 1400 --snapshot-at 300,700,1400 --input ") +
        HOPVAULT_SOURCE_DIR + "/levels/SpringEasy1.replay";
    ASSERT_EQ(
        RunProgram(common + " --snapshot " + (dir / "a.json").string() + " --data-dir " + (dir / "a").string()).code,
        0);
    ASSERT_EQ(
        RunProgram(common + " --snapshot " + (dir / "b.json").string() + " --data-dir " + (dir / "b").string()).code,
        0);
    auto a = Snapshots(dir / "a.json"), b = Snapshots(dir / "b.json");
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // The checkpoint's stamp in the store included: it reads the game's clock.
    EXPECT_TRUE(a.back()["store"].contains("LastChestOpen"));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].dump(), b[i].dump()) << "snapshot " << i;
}

// A replay watched in a window must play out as CI plays it, whatever the
// display's pace (the dummy driver's frames come much faster than 60 a
// second), and what the window records must replay the same headless.
TEST_F(HeadlessRun, AReplayWatchedOrRecordedInAWindowWinsInTheSameFrameAsHeadless) {
    std::string replay = std::string(" --scene SpringEasy1 --frames 3000 --require-win --input ") +
                         HOPVAULT_SOURCE_DIR + "/levels/SpringEasy1.replay";
    auto headless = RunProgram("--headless" + replay + " --data-dir " + (dir / "a").string());
    fs::path recorded = dir / "recorded.replay";
    auto window = RunProgram("--window 160x90" + replay + " --record " + recorded.string() + " --data-dir " +
                             (dir / "b").string());
    ASSERT_EQ(headless.code, 0) << headless.output;
    ASSERT_EQ(window.code, 0) << window.output;
    auto wonLine = [](const std::string& output) {
        size_t at = output.find("SpringEasy1: won in frame");
        return at == std::string::npos ? std::string("not won") : output.substr(at, output.find('\n', at) - at);
    };
    EXPECT_EQ(wonLine(window.output), wonLine(headless.output));
    EXPECT_NE(wonLine(headless.output), "not won");
    // What the window recorded replays headless to the same win.
    auto again = RunProgram("--headless --scene SpringEasy1 --frames 3000 --require-win --input " + recorded.string() +
                            " --data-dir " + (dir / "c").string());
    EXPECT_EQ(wonLine(again.output), wonLine(headless.output)) << again.output;
}

// The one run that reaches a sound device: SDL's disk driver writes what the
// mixer sends it to a file (16-bit stereo at 44.1 kHz). The level's music
// must come out, loud enough to hear and never clipped. It is synthesised
// while the level comes on screen and starts when ready: its loudness is
// taken from the first sound on.
TEST_F(HeadlessRun, InAWindowTheLevelsSoundReachesTheDevice) {
    fs::path raw = dir / "out.raw";
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " " +
                      HOPVAULT_BINARY + " --scene SpringEasy1 --window 160x90 --frames 3000" + Data() +
                      " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(raw, std::ios::binary);
    // Left and right samples lie alternately in this one list. That is enough here, since only
    // overall loudness and peak are measured.
    std::vector<int16_t> samples;
    int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    // 4096 values are 2048 stereo pairs, or about 46 ms of sound.
    ASSERT_GT(samples.size(), 4096u) << "some sound came out";  // how much depends on how long the run took
    double sum = 0;
    int peak = 0;
    auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    // With pure silence `first` is the end and the distance 0, so the test stops here, before an
    // empty list could lead to a division by zero. Dropping the leading zeros afterwards keeps the
    // wait for the music from lowering the average.
    ASSERT_GT(samples.end() - first, 4096) << "the music started before the run ended";
    samples.erase(samples.begin(), first);
    for (int16_t s : samples) {
        // Summed as double because squares outgrow an int at once: three full-scale samples of
        // about 1.07 billion each already pass its limit.
        sum += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
    }
    // Root mean square as a share of full scale; the threshold of 0.01 corresponds to an average
    // level of about 328 out of 32768.
    double rms = std::sqrt(sum / samples.size()) / 32768;
    EXPECT_GT(rms, 0.01) << "the music is playing";
    // Catches both ends of the range: 32767 fails the comparison, and so does -32768, whose
    // absolute value is 32768.
    EXPECT_LT(peak, 32767) << "nothing clips";
}

TEST_F(HeadlessRun, BadRunsEndWithOneClearLineAndTheirOwnCode) {
    std::ofstream(dir / "bad.txt") << "10 down Right\n20 jump\n";
    struct Case {
        std::string args;
        int code;
        const char* mentions;
        std::string env = "";
    };
    const Case cases[] = {
        {"--headless --scene Nowhere", 3, "unknown scene \"Nowhere\""},
        {"--headless --scene TestFlat --frames x", 2, "--frames"},
        {"--headless --scene TestFlat --input " + (dir / "bad.txt").string(), 2, "bad.txt:2"},
        {"--headless --scene TestFlat --input " + (dir / "none.txt").string(), 2, "cannot open"},
        {"--frobnicate", 2, "--frobnicate"},
        {"--headless --scene TestFlat --wall-clock 2026-02-30T10:00:00", 2, "--wall-clock"},
        // Beyond the clock's range, in either form.
        {"--headless --scene TestFlat --wall-clock 10000-01-01T00:00:00", 2, "beyond the clock's range"},
        {"--headless --scene TestFlat --wall-clock 3155378976000000000", 2, "beyond the clock's range"},
        {"--headless --scene TestFlat --ads video:outcomes=maybe", 2, "--ads: \"maybe\" in \"video:outcomes=maybe\""},
        {"--headless --scene TestFlat", 2, "HOPVAULT_ADS: \"soon\"", "HOPVAULT_ADS='*:ready=soon'"},
        {"--scene TestFlat --frames 1", 2, "HOPVAULT_ADS: unknown setting", "HOPVAULT_ADS='*:loud=1'"},
        // A folder opens as an empty stream: the run used to play with no input and exit 0.
        {"--headless --scene TestFlat --input " + dir.string(), 2, "is a folder, not an input file"},
        // An empty folder name used to fall back to the player's own progress.
        {"--headless --scene TestFlat --data-dir ''", 2, "--data-dir: the folder name is empty"},
        {"--headless --scene TestFlat --record " + (dir / "r.txt").string(), 2, "--record works in a window only"},
        {"--check-level " + dir.string(), 3, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram(c.args + Data(), c.env);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// The wall clock follows the frames, not the machine: 120 frames at 60 a second move it on by 2
// seconds in each row. The last row gives no option and expects a fixed start, so runs repeat by
// default.
TEST_F(HeadlessRun, TheWallClockStartsWhereToldOrAtAFixedTimeAndRunsWithTheFrames) {
    struct Case {
        std::string option;
        const char* atFrame120;
    };
    const Case cases[] = {
        {" --wall-clock 2026-12-24T18:30:00", "2026-12-24T18:30:02"},
        {" --wall-clock 638700000000000000", "2024-12-17T02:40:02"},
        {"", "2026-01-01T12:00:02"},
    };
    for (const auto& c : cases) {
        fs::path snap = dir / "clock.json";
        auto r = RunProgram("--headless --scene TestFlat --frames 120 --snapshot " + snap.string() + c.option + Data());
        ASSERT_EQ(r.code, 0) << r.output;
        auto shots = Snapshots(snap);
        // Without --snapshot-at a run writes a single snapshot, taken at its last frame.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]["platform"]["wallClockTime"], c.atFrame120) << c.option;
    }
}

TEST_F(HeadlessRun, TheDoubledCoinsVideoAfterAWinEndsAsScriptedAndShowsInTheSnapshot) {
    const fs::path input = dir / "win-and-ask.txt";
    {
        std::ifstream replay(std::string(HOPVAULT_SOURCE_DIR) + "/levels/SpringEasy1.replay");
        std::ofstream out(input);
        // The replay wins in frame 2795: the doubled coins are asked for on the level-complete panel after it.
        out << replay.rdbuf() << "\n3163 click DoubleCoinsButton\n";
    }
    struct Case {
        std::string ads, env;
        const char* result;
        int coinsAdded;
    };
    const Case cases[] = {
        {"", "", "finished", 1},  // no script: watched to the end (8 s with the end card)
        {" --ads 'rewardedVideo:outcomes=skip'", "", "skipped", 0},
        {"", "HOPVAULT_ADS='rewardedVideo:outcomes=fail'", "failed", 0},
        {" --ads 'rewardedVideo:outcomes=skip'", "HOPVAULT_ADS='rewardedVideo:outcomes=fail'", "skipped", 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        const fs::path snap = dir / "ads.json";
        auto r = RunProgram("--headless --scene SpringEasy1 --input " + input.string() +
                                " --frames 3763 --snapshot-at 3095,3763 --snapshot " + snap.string() + Data() + c.ads,
                            c.env);
        ASSERT_EQ(r.code, 0) << r.output;
        auto shots = Snapshots(snap);
        ASSERT_EQ(shots.size(), 2u);
        const int banked = shots[0]["store"]["Coins"];
        const auto& ads = shots[1]["ads"];
        std::vector<nlohmann::json> finished;
        for (const auto& d : ads["delivered"])
            if (d["callback"] == "didFinish") finished.push_back(d);
        ASSERT_EQ(finished.size(), 1u) << ads.dump();
        EXPECT_EQ(finished[0]["placement"], "rewardedVideo");
        EXPECT_EQ(finished[0]["result"], c.result) << c.ads << c.env;
        EXPECT_EQ(ads["calls"].back()["call"], "show");
        EXPECT_TRUE(ads["showing"].is_null());
        const int coins = shots[1]["statics"]["GameManager"]["coinsCounter"];
        EXPECT_GT(coins, 0);
        EXPECT_EQ(shots[1]["store"]["Coins"], banked + c.coinsAdded * coins) << c.ads << c.env;
        EXPECT_EQ(ads["adapter"]["coinGiven"], c.coinsAdded == 1);
    }
}

TEST_F(HeadlessRun, ListsScenesInBuildOrderAndChecksLevels) {
    auto list = RunProgram("--list-scenes");
    ASSERT_EQ(list.code, 0);
    // Searching backwards from position 0 can match only at the start, so this checks the first
    // two names and their order. The test level needs only to be somewhere in the list.
    EXPECT_EQ(list.output.rfind("Intro\nMainMenu\n", 0), 0u) << list.output;
    EXPECT_NE(list.output.find("TestFlat\n"), std::string::npos);
    // Well-formed JSON that lacks what a level needs, so the check has to look beyond the syntax.
    std::ofstream(dir / "Broken.tmj") << "{\"type\": \"map\"}";
    auto check = RunProgram(std::string("--check-level ") + HOPVAULT_SOURCE_DIR "/levels/TestFlat.tmj " +
                            (dir / "Broken.tmj").string());
    // One bad file decides the exit code, yet the good one is still reported as ok.
    EXPECT_EQ(check.code, 3);
    EXPECT_NE(check.output.find("TestFlat.tmj: ok"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("Broken.tmj"), std::string::npos) << check.output;
}

// Each of these used to end the program on an uncaught library exception.
TEST_F(HeadlessRun, AMalformedSceneListIsOneLineAndExitThree) {
    // The rows cover a wrong type for each field and an entry that is no object. 1e999 follows the
    // JSON grammar but overflows a double; the library throws for it while parsing, and that must
    // surface as the same kind of one-line message.
    const std::pair<const char*, const char*> lists[] = {
        {R"([{"name": 5, "kind": "level"}])", "entry 0 needs a text \"name\""},
        {R"([{"name": "A", "kind": "level", "file": 7}])", "entry 0 needs a text \"file\""},
        {R"([{"name": "A", "kind": "menu", "offered": "yes"}])", "\"offered\" must be true or false"},
        {R"([{"name": "A", "kind": "menu", "offered": 1e999}])", "not valid JSON"},
        {R"([7])", "entry 0 must be a JSON object"},
    };
    fs::create_directories(dir / "content" / "levels");
    for (const auto& [text, mentions] : lists) {
        std::ofstream(dir / "content" / "levels" / "scenes.json") << text;
        // Listing scenes and starting one both read the list, so both have to report the error the
        // same way.
        for (const char* run : {"--list-scenes", "--headless --scene A"}) {
            auto r = RunProgram(std::string(run) + " --content " + (dir / "content").string() + Data());
            EXPECT_EQ(r.code, 3) << text << "\n" << r.output;
            EXPECT_NE(r.output.find(mentions), std::string::npos) << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        }
    }
}

// Bytes that are not UTF-8 in a stored text used to end every later
// snapshot run on the JSON library's exception.
TEST_F(HeadlessRun, AStoredTextThatIsNotUtf8StillGivesASnapshot) {
    { engine::KeyValueStore(dir / "data" / "progress.db").SetString("playerUsername", "ana\xFF\xFE"); }
    fs::path snap = dir / "snap.json";
    auto r = RunProgram("--headless --scene TestFlat --frames 2 --snapshot " + snap.string() + Data());
    ASSERT_EQ(r.code, 0) << r.output;
    auto shots = Snapshots(snap);
    ASSERT_EQ(shots.size(), 1u);
    // Each invalid byte turns into one replacement character, U+FFFD, which is EF BF BD in UTF-8.
    // The 5 stored bytes thus come out as 9: "ana" and two times three.
    EXPECT_EQ(shots[0]["store"]["playerUsername"], "ana\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(HeadlessRun, AnUnreadableStoreIsSetAsideAndTheRunGoesOn) {
    fs::create_directories(dir / "data");
    // Plain text where the store expects its database, so opening it as one must fail.
    std::ofstream(dir / "data" / "progress.db") << "this is not a database, but somebody's progress";
    auto r = RunProgram("--headless --scene TestFlat --frames 2" + Data());
    // A damaged store costs a message but not the run: the exit code stays 0.
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("could not be read"), std::string::npos) << r.output;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().find("unreadable") != std::string::npos) ++aside;
    // The old file is kept under a new name and not deleted, so its content can still be
    // recovered. One run must set aside exactly one file.
    EXPECT_EQ(aside, 1);
}
