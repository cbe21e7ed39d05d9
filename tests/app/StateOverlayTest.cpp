#include "app/StateOverlay.h"
#include "engine/render.h"
#include "tests/support/LevelRun.h"

#include <gtest/gtest.h>

namespace {

// Shown for a long while, the overlay keeps one texture of its own: the
// renderer's text cache holds what it holds without the overlay (the HUD's
// changing clock included), and the text is rebuilt ten times a second,
// not every frame.
TEST(StateOverlay, AddsNothingToTheTextCacheAndRebuildsTenTimesASecond) {
    std::string previousAssets = engine::AssetsDir();
    engine::Renderer::SetAssetsDir(std::string(HOPVAULT_SOURCE_DIR) + "/assets");
    testing_support::LevelRun run("TestFlat");
    engine::Renderer plain(320, 180), withOverlay(320, 180);
    app::StateOverlay overlay;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            run.Frames(1);
            plain.Draw(run.game());
            plain.Present();
            withOverlay.Draw(run.game());
            overlay.Draw(withOverlay, run.game(), 60);
            withOverlay.Present();
        }
    };
    frames(60);
    int rebuilds = overlay.rebuilds();
    EXPECT_GE(rebuilds, 9);
    EXPECT_LE(rebuilds, 11);
    frames(300);
    EXPECT_EQ(withOverlay.text().bytes(), plain.text().bytes());
    EXPECT_EQ(withOverlay.textures().textureCount(), plain.textures().textureCount());
    EXPECT_NEAR(overlay.rebuilds() - rebuilds, 50, 1);
    engine::SetAssetsDir(previousAssets);
}

TEST(StateOverlay, ShowsTheSceneTheClockAndTheCharactersFields) {
    testing_support::LevelRun run("TestFlat");
    run.Frames(30);
    std::string text = app::StateOverlayText(run.game(), 58.7);
    EXPECT_NE(text.find("TestFlat"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 30"), std::string::npos) << text;
    EXPECT_NE(text.find("59 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("runSpeed"), std::string::npos) << text;
}

}  // namespace
