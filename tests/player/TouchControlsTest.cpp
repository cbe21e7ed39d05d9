// The on-screen buttons of a real level, pressed as a phone's fingers (or the mouse) would.
#include "engine/ui.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using testing_support::LevelRun;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

engine::Vec2 CentreOf(LevelRun& run, const char* name) {
    auto placed = engine::PlaceElement(*run.Object(name), kWidth, kHeight);
    return placed ? placed->box.center() : engine::Vec2{-1, -1};
}

}  // namespace

TEST(TouchControls, ButtonsSitWhereThumbsAreOnALandscapePhone) {
    LevelRun run("TestFlat");
    struct Case {
        const char* name;
        bool left;
        bool bottom;
    };
    for (auto c : {Case{"LeftButton", true, true}, Case{"RightButton", true, true}, Case{"JumpButton", false, true},
                   Case{"ShootButton", false, true}, Case{"PauseButton", false, false}}) {
        engine::Vec2 at = CentreOf(run, c.name);
        EXPECT_EQ(at.x < kWidth / 2, c.left) << c.name;
        EXPECT_EQ(at.y > kHeight / 2, c.bottom) << c.name;  // screen y grows downwards
    }
}

TEST(TouchControls, HoldRightWithOneFingerAndJumpWithAnother) {
    LevelRun run("TestFlat");
    engine::UISystem ui;
    ui.SetScreenSize(kWidth, kHeight);
    run.FramesUntil([&] { return run.Motor().grounded && run.Movement().PlayerIsJumping; }, 400);
    ui.PointerDown(run.game(), 1, CentreOf(run, "RightButton"));
    run.Frames(20);
    EXPECT_GT(run.Body().velocity().x, 7.5f);
    // A second finger, and the mouse counts as one, on the jump button.
    ui.PointerDown(run.game(), engine::UISystem::kMouse, CentreOf(run, "JumpButton") + engine::Vec2{40, 0});
    run.Frames(2);
    ui.PointerUp(run.game(), engine::UISystem::kMouse, CentreOf(run, "JumpButton"));
    EXPECT_GT(run.Body().velocity().y, 3.0f);
    EXPECT_GT(run.Body().velocity().x, 7.5f);  // still running
    ui.PointerUp(run.game(), 1, CentreOf(run, "RightButton"));
    run.Frames(90);  // landed (no air control by default), then stopped
    EXPECT_NEAR(run.Body().velocity().x, 0, 0.05f);
}
