// A shipped replay plays the same whether its level is started on its own
// (as CI and the bot play it) or entered from the main menu, as a player
// does: the level's frames, physics steps and input line up either way.
#include "app/InputScript.h"
#include "engine/base.h"
#include "level/LevelScene.h"
#include "menu/MainMenuController.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::LevelRun;

namespace {

constexpr int kMaxFrames = 20000;

// Plays the replay from the scene's next frame on (its frame 1); the frame
// of the win, or 0.
int PlayToWin(LevelRun& run, const std::string& replay) {
    app::InputScriptPlayer player(app::InputScript::Load(replay));
    uint64_t frame = 0;
    run.game().pollInput = [&](engine::Game& g) {
        player.Feed(frame, g.input(), [&](const std::string& n) { return level::ClickButton(g, n); });
    };
    int won = 0;
    for (frame = 1; frame <= kMaxFrames && !won; ++frame) {
        run.Frames(1);
        if (app::LevelWon(run.game())) won = static_cast<int>(frame);
    }
    run.game().pollInput = nullptr;
    return won;
}

// The replays of the level scenes (other kinds of scene have their own checks).
std::vector<std::string> ShippedReplays() {
    std::ifstream in(fs::path(HOPVAULT_SOURCE_DIR) / "levels" / "scenes.json");
    std::vector<std::string> scenes;
    for (const auto& e : nlohmann::json::parse(in)) {
        const std::string name = e.value("name", "");
        if (e.value("kind", "") == "level" && fs::exists(fs::path(HOPVAULT_SOURCE_DIR) / "levels" / (name + ".replay")))
            scenes.push_back(name);
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

class MenuEntryReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(MenuEntryReplay, WinsInTheSameFrameAsFromAFreshStart) {
    const std::string scene = GetParam();
    const std::string replay = std::string(HOPVAULT_SOURCE_DIR) + "/levels/" + scene + ".replay";
    int fresh = 0;
    {
        LevelRun run(scene);
        fresh = PlayToWin(run, replay);
    }
    ASSERT_GT(fresh, 0) << "the replay does not win from a fresh start";
    LevelRun run("MainMenu");
    // A while on the menu, so that the physics clock has run an odd time.
    run.Frames(37);
    // The level's random draws (a chest's side) and the game clock (swing
    // platforms swing with the time since the game started) as a fresh
    // start has them: what the menu changes there is the game's design,
    // not the engine's carried state under test.
    run.game().onSceneLoaded = [](engine::Scene&) {
        engine::Random::Seed(engine::Random::kHeadlessSeed);
        engine::Time::Clock::Reset();
    };
    run.Object("MainMenuController")->GetComponent<menu::MainMenuController>()->LoadLevel(scene);
    run.FramesUntil([&] { return run.scene().name() == scene; }, 600);
    ASSERT_EQ(run.scene().name(), scene);
    EXPECT_EQ(PlayToWin(run, replay), fresh);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MenuEntryReplay, ::testing::ValuesIn(ShippedReplays()),
                         [](const auto& info) { return info.param; });

}  // namespace
