// The human-like player (tools/replaybot/HumanModel.h) and its report's
// figures, on the replay bot's Hazards fixture: the keys at the start, an
// idler at x 12 to stomp, spikes to jump over and the exit.
#include "tools/replaybot/HumanModel.h"
#include "tools/replaybot/HumanReport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class HazardsContent {
public:
    HazardsContent() {
        dir_ = fs::temp_directory_path() / ("hopvault-human-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels");
        const fs::path source = HOPVAULT_SOURCE_DIR;
        fs::create_directory_symlink(source / "assets", dir_ / "assets");
        fs::create_directory_symlink(source / "levels" / "tilesets", dir_ / "levels" / "tilesets");
        fs::copy_file(source / "tests" / "tools" / "fixtures" / "Hazards.tmj", dir_ / "levels" / "Hazards.tmj");
        std::ofstream(dir_ / "levels" / "scenes.json")
            << R"([{"name": "Intro", "kind": "intro"}, {"name": "MainMenu", "kind": "menu"},)"
               R"( {"name": "Hazards", "kind": "level", "file": "Hazards.tmj"}])";
    }
    ~HazardsContent() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

replaybot::CleanRun Record(const replaybot::PlaySettings& level, const std::string& text, bool& won) {
    std::istringstream in(text);
    return replaybot::RecordCleanRun(level, app::InputScript::Parse(in, "clean"), {}, won);
}

TEST(HumanModel, FollowsTheCleanRunByPlaceAndRepeatsForASeed) {
    HazardsContent content;
    const replaybot::PlaySettings level{"Hazards", content.dir(), 2000};
    bool won = false;
    auto run = Record(level, "1 down Right\n49 press Jump\n106 press Jump\n", won);
    ASSERT_TRUE(won);
    EXPECT_EQ(run.where.size(), static_cast<size_t>(run.winFrame) + 1);
    // Without errors and reacting at once, the player does what the clean run did.
    replaybot::HumanModel exact;
    exact.noiseFrames = 0;
    auto a = replaybot::PlayHuman(level, run, 7, exact);
    EXPECT_TRUE(a.won);
    EXPECT_EQ(a.deaths, 0);
    EXPECT_NEAR(a.frame, run.winFrame, 2);
    // With its errors: the same seed plays the same attempt; the spikes
    // allow -3 to +3 on this press, so every attempt wins.
    replaybot::HumanModel model;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        auto first = replaybot::PlayHuman(level, run, seed, model);
        auto again = replaybot::PlayHuman(level, run, seed, model);
        EXPECT_EQ(first.frame, again.frame) << seed;
        EXPECT_EQ(first.won, again.won) << seed;
        EXPECT_TRUE(first.won) << seed;
    }
}

TEST(HumanModel, TheTightestPressIsTheOneWithTheNarrowestWindow) {
    HazardsContent content;
    const replaybot::PlaySettings level{"Hazards", content.dir(), 2000};
    struct Case {
        int spikesPress;
        int window;  // the widest error every move within still wins
    };
    // The spikes are cleared by presses from 103 to 110 (frame 112 dies).
    const Case cases[] = {{106, 3}, {108, 2}, {110, 0}};
    for (const auto& c : cases) {
        bool won = false;
        auto run = Record(level, "1 down Right\n49 press Jump\n" + std::to_string(c.spikesPress) + " press Jump\n", won);
        ASSERT_TRUE(won) << c.spikesPress;
        auto w = replaybot::TightestPress(level, run, 3);
        EXPECT_EQ(w.presses, 2) << c.spikesPress;
        EXPECT_EQ(w.tight, c.window < 3 ? 1 : 0) << c.spikesPress;
        EXPECT_LE(w.window, c.window) << c.spikesPress;
        if (w.frame == c.spikesPress) {
            EXPECT_EQ(w.window, c.window) << c.spikesPress;
        }
    }
}

TEST(HumanModel, ReplaysItCannotPlayAndBrokenReportLinesAreRefused) {
    HazardsContent content;
    const replaybot::PlaySettings level{"Hazards", content.dir(), 2000};
    bool won = true;
    std::istringstream touch("1 pointer down 10 10\n");
    EXPECT_THROW(replaybot::RecordCleanRun(level, app::InputScript::Parse(touch, "touch"), {}, won),
                 std::runtime_error);
    // A level without a replay is reported, not crashed on.
    auto d = replaybot::MeasureLevel("Hazards", content.dir(), 2);
    EXPECT_NE(d.error.find("no replay"), std::string::npos) << d.error;
    // The workers' lines come back as they went, and a broken one is refused.
    replaybot::LevelDifficulty sent{"SpringEasy1", "", 30, 27, 1.5f, 3, 432, 40, 2, 12.5};
    replaybot::LevelDifficulty got;
    ASSERT_TRUE(replaybot::Decode(replaybot::Encode(sent), got));
    EXPECT_EQ(got.scene, "SpringEasy1");
    EXPECT_EQ(got.wins, 27);
    EXPECT_FLOAT_EQ(got.medianDeathsPerWin, 1.5f);
    EXPECT_EQ(got.windowFrame, 432);
    EXPECT_EQ(got.tightPresses, 2);
    EXPECT_FALSE(replaybot::Decode("SpringEasy1\tthirty\t1", got));
}

}  // namespace
