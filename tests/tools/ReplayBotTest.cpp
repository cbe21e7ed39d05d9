// The replay bot's route hints, its plays and the tightness it reports.
#include "tools/replaybot/BotRun.h"
#include "tools/replaybot/RouteHints.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using replaybot::Leg;
using replaybot::ParseRouteHints;
using replaybot::RouteHintError;

TEST(RouteHints, ReadsLegsAndLevelWideLines) {
    auto h = ParseRouteHints(
        "# a comment line\n"
        "right until x>=40   # words may touch the sign\n"
        "wait 1.5\n"
        "left crouch until y >= 12\n"
        "right fire nojump for 2\n"
        "wait until Lift y>=11.5\n"
        "left until Shuttle1 x <= 3\n"
        "pit -3\n"
        "stall 3\n"
        "right\n",
        "hints");
    ASSERT_EQ(h.legs.size(), 7u);
    const char* described[] = {"right until x >= 40",
                               "wait 1.5",
                               "left crouch until y >= 12",
                               "right fire nojump for 2",
                               "wait until Lift y >= 11.5",
                               "left until Shuttle1 x <= 3",
                               "right"};
    for (size_t i = 0; i < h.legs.size(); ++i) EXPECT_EQ(h.legs[i].Describe(), described[i]) << i;
    EXPECT_EQ(h.legs[1].end, Leg::End::Seconds);
    EXPECT_TRUE(h.legs[1].held.empty());
    EXPECT_FALSE(h.legs[3].jumps);
    EXPECT_TRUE(h.legs[3].fires);
    EXPECT_FALSE(h.legs[0].fires);
    EXPECT_EQ(h.legs[2].line, 4);
    EXPECT_EQ(h.legs[4].object, "Lift");
    EXPECT_EQ(h.legs[4].end, Leg::End::YAtLeast);
    EXPECT_TRUE(h.legs[4].held.empty());
    EXPECT_EQ(h.legs[5].object, "Shuttle1");
    EXPECT_TRUE(h.legs[0].object.empty());
    EXPECT_EQ(h.pitY, -3.0f);
    EXPECT_EQ(h.stallSeconds, 3.0f);
    // The command line's form: ";" between lines.
    auto c = ParseRouteHints("right until x <= 5; left", "--route");
    ASSERT_EQ(c.legs.size(), 2u);
    EXPECT_EQ(c.legs[0].end, Leg::End::XAtMost);
}

TEST(RouteHints, AMalformedLineIsNamedWithWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"right\nleft", "hints:2: the leg on line 1 has no end"},
        {"jump until x >= 3", "hints:1: unknown word \"jump\""},
        {"right right", "hints:1: \"right\" twice"},
        {"right fire fire", "hints:1: \"fire\" twice"},
        {"right until z >= 3", "hints:1: \"until\" takes an object's name or none, x or y"},
        {"right until x > 3", "hints:1: \"until\" takes an object's name or none, x or y"},
        {"right until Lift z >= 3", "hints:1: \"until\" takes an object's name or none, x or y"},
        {"wait until Lift", "hints:1: \"until\" takes an object's name or none, x or y"},
        {"right until x >= far", "hints:1: the position must be a number, not \"far\""},
        {"right until x >= 3 now", "hints:1: \"until\" takes an object's name or none, x or y"},
        {"right for -1", "hints:1: the seconds must be more than 0"},
        {"wait", "hints:1: \"wait\" takes the seconds or an end"},
        {"wait 2s", "hints:1: the seconds must be a number, not \"2s\""},
        {"pit", "hints:1: \"pit\" takes one number"},
        {"stall 0\nright", "hints:1: the stall's seconds must be more than 0"},
        {"# nothing but a comment\n", "hints: no legs"},
    };
    for (const auto& c : cases) {
        try {
            ParseRouteHints(std::string(c.text), "hints");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RouteHintError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << " gave: " << e.what();
        }
    }
}

// TestExitKeys: flat ground, the four keys and the exit a few units right of the character.
const replaybot::PlaySettings kExitLevel{"TestExitKeys", HOPVAULT_SOURCE_DIR, 1200};

// The replay the bot writes must play as the bot played it: the legs begin
// in the frames it saw them begin, so the win comes in the same frame.
TEST(ReplayBot, WrittenReplayWinsInTheFrameTheRouteWon) {
    struct Case {
        const char* route;
        const char* line;  // that the replay must hold
    };
    const Case cases[] = {
        {"right", "1 down Right"},
        {"wait 1; right", "61 down Right"},
        {"left for 0.5; right", "31 up Left"},
        {"right crouch until x >= -5; right", "up Crouch"},
        {"right fire for 0.5; right", "25 press Fire1"},  // frames 1, 9, 17 and 25 of the leg
    };
    for (const auto& c : cases) {
        auto hints = ParseRouteHints(std::string(c.route), "--route");
        auto route = replaybot::PlayRoute(kExitLevel, hints, {});
        ASSERT_TRUE(route.won) << c.route;
        std::string text = replaybot::WriteReplay("TestExitKeys", hints, {}, route);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.route << "\n" << text;
        std::istringstream in(text);
        auto replay = replaybot::PlayReplay(kExitLevel, app::InputScript::Parse(in, "written"));
        EXPECT_TRUE(replay.won) << c.route;
        EXPECT_EQ(replay.frame, route.frame) << c.route << "\n" << text;
    }
}

// A leg that waits for an object ends after the frame the object is there
// (the level's GameManager object stands at x 0: a wait for x >= -1000 ends
// after the first frame, one for x >= 1000 never); a name the level lacks
// is a mistake, named with its line.
TEST(ReplayBot, ALegEndsWhereItsObjectIsAndAMissingObjectIsNamed) {
    auto stays = ParseRouteHints(std::string("wait until GameManager x >= -1000; right"), "--route");
    auto o = replaybot::PlayRoute(kExitLevel, stays, {});
    ASSERT_TRUE(o.won);
    ASSERT_EQ(o.legStarts.size(), 2u);
    EXPECT_EQ(o.legStarts[1], 2);  // reached after the first frame
    auto never = ParseRouteHints(std::string("wait until GameManager x >= 1000; right"), "--route");
    auto stuck = replaybot::PlayRoute({"TestExitKeys", HOPVAULT_SOURCE_DIR, 200}, never, {});
    EXPECT_FALSE(stuck.won);
    EXPECT_EQ(stuck.legStarts.size(), 1u);
    EXPECT_EQ(stuck.why, "out of frames");
    auto missing = ParseRouteHints(std::string("right until x >= 1; wait until Shuttle9 x >= 3; right"), "hints");
    try {
        replaybot::PlayRoute(kExitLevel, missing, {});
        ADD_FAILURE() << "played with an object the level lacks";
    } catch (const RouteHintError& e) {
        EXPECT_STREQ(e.what(), "hints:2: TestExitKeys has no object named \"Shuttle9\"");
    }
}

TEST(ReplayBot, ReportsTheCountdownLeftAtTheWin) {
    std::istringstream in("1 down Right\n");
    auto o = replaybot::PlayReplay(kExitLevel, app::InputScript::Parse(in, "run"));
    ASSERT_TRUE(o.won);
    const auto& t = o.tightness;
    EXPECT_FLOAT_EQ(t.timeLimit, 180);  // the class default: TestExitKeys sets none
    // The countdown runs from the first frame to the win.
    EXPECT_NEAR(t.spareSeconds, 180 - o.frame / 60.0, 1.5 / 60);
    EXPECT_EQ(t.nearMisses, 0);
    EXPECT_EQ(t.deaths, 0);
}

TEST(ReplayBot, AReplayThatNeverGetsThereIsNotWon) {
    std::istringstream in("1 down Left\n");
    auto o = replaybot::PlayReplay({"TestExitKeys", HOPVAULT_SOURCE_DIR, 300}, app::InputScript::Parse(in, "run"));
    EXPECT_FALSE(o.won);
    EXPECT_EQ(o.frame, 300);
}

// A content folder holding the fixture level tests/tools/fixtures/<name>.tmj
// (made from its sketch beside it) with the game's assets and tilesets.
class FixtureContent {
public:
    explicit FixtureContent(const std::string& name) {
        dir_ = fs::temp_directory_path() / ("hopvault-bot-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels");
        const fs::path source = HOPVAULT_SOURCE_DIR;
        fs::create_directory_symlink(source / "assets", dir_ / "assets");
        fs::create_directory_symlink(source / "levels" / "tilesets", dir_ / "levels" / "tilesets");
        fs::copy_file(source / "tests" / "tools" / "fixtures" / (name + ".tmj"), dir_ / "levels" / (name + ".tmj"));
        std::ofstream(dir_ / "levels" / "scenes.json")
            << R"([{"name": "Intro", "kind": "intro"}, {"name": "MainMenu", "kind": "menu"}, {"name": ")" << name
            << R"(", "kind": "level", "file": ")" << name << R"(.tmj"}])";
    }
    ~FixtureContent() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// The climb: only jumps off the shaft's wall, each from the wall slide of
// the last, get the character up; a search that rewarded a longer life over
// height kept putting off the next jump and never got there.
TEST(ReplayBot, SearchFindsTheWallJumpsUpAShaft) {
    FixtureContent content("Shaft");
    const replaybot::PlaySettings shaft{"Shaft", content.dir(), 3000};
    auto hints = ParseRouteHints(std::string("left until y >= 17; right"), "--route");
    auto found = replaybot::SearchReplay(shaft, hints, {}, 20);
    ASSERT_TRUE(found.outcome.won);
    EXPECT_GE(found.attempt.jumps.size(), 3u);  // one jump from the floor cannot reach
    std::istringstream in(replaybot::WriteReplay("Shaft", hints, found.attempt, found.outcome));
    auto replay = replaybot::PlayReplay(shaft, app::InputScript::Parse(in, "found"));
    EXPECT_TRUE(replay.won);
    EXPECT_EQ(replay.frame, found.outcome.frame);
    // Worker processes play the tries of a round side by side, to the same end.
    auto together = replaybot::SearchReplay(shaft, hints, {}, 20, {}, 3);
    EXPECT_EQ(together.attempt.jumps, found.attempt.jumps);
    EXPECT_EQ(together.outcome.frame, found.outcome.frame);
    EXPECT_EQ(together.outcome.legStarts, found.outcome.legStarts);
    // A mistake in the hints comes back from a worker as it would from here.
    EXPECT_THROW(replaybot::SearchReplay(shaft, ParseRouteHints(std::string("wait until Lift y >= 3; right"), "h"), {},
                                         5, {}, 2),
                 RouteHintError);
    // Right held runs into the shaft's right wall at its foot: the search
    // says where it stalled and gives up when no press helps.
    auto right = replaybot::SearchReplay(shaft, ParseRouteHints(std::string("right nojump"), "--route"), {}, 5);
    EXPECT_FALSE(right.outcome.won);
    EXPECT_EQ(right.outcome.why, "stalled");
    EXPECT_TRUE(right.attempt.jumps.empty());
    EXPECT_NEAR(right.outcome.where.y, 1.6, 0.5);
}

// Hazards: the four keys at the start, an idler at x 12 the first jump
// stomps, spikes at x 20 the second jump clears from frame 102 to 110.
TEST(ReplayBot, NearMissesCountCloseClearsButNotStompsAndTheSpareTimeIsTheCountdownLeft) {
    FixtureContent content("Hazards");
    const replaybot::PlaySettings level{"Hazards", content.dir(), 2000};
    struct Case {
        int jumpOverSpikes;
        int nearMisses;
        float closest;  // 0: none
    };
    const Case cases[] = {{103, 0, 0}, {106, 1, 0.46f}, {108, 1, 0.18f}, {110, 1, 0.04f}};
    for (const auto& c : cases) {
        std::istringstream in("1 down Right\n52 press Jump\n" + std::to_string(c.jumpOverSpikes) + " press Jump\n");
        auto o = replaybot::PlayReplay(level, app::InputScript::Parse(in, "run"));
        ASSERT_TRUE(o.won) << c.jumpOverSpikes;
        const auto& t = o.tightness;
        EXPECT_EQ(t.nearMisses, c.nearMisses) << c.jumpOverSpikes;  // the stomped idler never counts
        if (c.closest > 0) EXPECT_NEAR(t.closestGap, c.closest, 0.02) << c.jumpOverSpikes;
        else EXPECT_FALSE(std::isfinite(t.closestGap)) << c.jumpOverSpikes;
        EXPECT_FLOAT_EQ(t.timeLimit, 60);  // the fixture's own countdown
        EXPECT_NEAR(t.spareSeconds, 60 - o.frame / 60.0, 1.5 / 60);
        EXPECT_EQ(t.deaths, 0);
    }
    // A jump too late for the spikes: the death is counted, and the level
    // restarts (no checkpoint), so the run is not won in its frames.
    std::istringstream late("1 down Right\n52 press Jump\n112 press Jump\n");
    auto o = replaybot::PlayReplay(level, app::InputScript::Parse(late, "late"));
    EXPECT_FALSE(o.won);
    EXPECT_GE(o.tightness.deaths, 1);
}

}  // namespace
