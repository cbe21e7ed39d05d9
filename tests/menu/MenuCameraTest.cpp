// The menu camera: its pan, the jump back every 10 s and the choice of the
// next background, never the same twice in a row and never entry 0 first.
#include "engine/render.h"
#include "menu/MenuCameraController.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Object;
using menu::MenuCameraController;
using testing_support::LevelRun;

namespace {

// Runs the menu scene and reads the camera controller's public state to check its pan, its reset
// and its choice of background. One test follows a whole cycle frame by frame; the other calls
// GenerateRandomNumber directly, setting lastRandomNumber by hand where the case needs a known
// previous pick.
class MenuCameraTest : public ::testing::Test {
protected:
    // draw is static, so whatever a test put there would carry over into the next one.
    void TearDown() override {
        MenuCameraController::draw = [](int32_t min, int32_t max) { return engine::Random::Range(min, max); };
    }
};

MenuCameraController& Camera(LevelRun& run) { return *run.Object("Main Camera")->GetComponent<MenuCameraController>(); }

int IndexOf(const MenuCameraController& c) {
    for (size_t i = 0; i < c.ObjectsList.size(); ++i)
        if (c.ObjectsList[i] == c.selectedBackground) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(MenuCameraTest, PansElevenUnitsInTenSecondsThenJumpsBackWithAFade) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& cam = Camera(run);
    const int first = IndexOf(cam);
    EXPECT_GT(first, 0) << "entry 0 is never first";
    EXPECT_TRUE(cam.selectedBackground->activeSelf());
    const float startX = cam.object().position().x;
    // At 11 units in 10 s the camera moves 1.1 units a second, so stopping with just under 0.05 s
    // left falls about 0.055 short, inside the 0.1 allowed.
    run.FramesUntil([&] { return cam.timeLeft < 0.05f; }, 700);
    EXPECT_NEAR(cam.object().position().x - startX, 11.0f, 0.1f);
    auto& fade = *run.Object("FadingImage")->GetComponent<engine::Animator>();
    // timeLeft rising above 5 again is the sign that the cycle has started over.
    run.FramesUntil([&] { return cam.timeLeft > 5; }, 10);
    EXPECT_LT(cam.object().position().x, 0.1f) << "back at x = 0";
    EXPECT_NE(IndexOf(cam), first);
    EXPECT_FALSE(cam.ObjectsList[first]->activeSelf());
    EXPECT_TRUE(cam.selectedBackground->activeSelf());
    run.Frames(1);
    EXPECT_EQ(fade.CurrentStateName(), "Flash");
}

TEST_F(MenuCameraTest, TwoBackgroundsAlternateAndNoneRepeats) {
    LevelRun run("MainMenu");
    auto& cam = Camera(run);
    cam.ObjectsList.resize(2);
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) seen.push_back(cam.GenerateRandomNumber(0, 2));
    // With two entries each pick leaves only the other, and the row starts at 1 because entry 0 is
    // never first.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0, 1}));
    cam.lastRandomNumber = 0;
    // Many draws, because a repeat among five entries would show only now and then.
    for (int i = 0; i < 200; ++i) {
        const int32_t last = cam.lastRandomNumber;
        EXPECT_NE(cam.GenerateRandomNumber(0, 5), last);
    }
    cam.lastRandomNumber = 0;
    EXPECT_EQ(cam.GenerateRandomNumber(0, 1), 0) << "a single entry is shown again rather than drawing for ever";
}
