// The menu's rewarded videos on the simulated ad service, as a player meets
// them: the free-coins and free-diamond buttons before and after the video
// is ready, an advert that covers the menu, and a menu that starts afresh
// after a level paid its doubled coins.
#include "ads/AdManager.h"
#include "engine/ads.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "level/LevelScene.h"
#include "menu/MainMenuController.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

// Plays the main menu against a scripted ad service and checks what the player gets from it:
// coins, diamonds, toasts and buttons that answer or stay covered. Each test calls Use first, so
// the service and its two placements stand before the scene is built. It then steps frames between
// taps, because an advert opens, ends and pays over the frames that follow a press. The engine
// reaches the service through a global pointer, while the fixture owns it.
class MenuAdsTest : public ::testing::Test {
protected:
    // The engine gets a plain pointer into service_, so the service has to stay in the fixture for
    // as long as the scene runs.
    void Use(const std::string& script) {
        service_.emplace(engine::AdScript::Parse(script));
        service_->AddPlacement(ads::kRewardedPlacement);
        service_->AddPlacement(ads::kLevelEndPlacement);
        engine::SetAds(&*service_);
    }
    // Unhooks the global pointer before service_ is destroyed with the fixture.
    void TearDown() override { engine::SetAds(nullptr); }
    static bool Click(LevelRun& run, const char* name) { return level::ClickButton(run.game(), name); }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (auto& t : engine::platform::Record().toasts) out.push_back(t.text);
        return out;
    }
    std::optional<engine::SimulatedAdService> service_;
};

}  // namespace

TEST_F(MenuAdsTest, TheFreeButtonsPayAfterAWatchedVideoAndSayNotReadyBeforeIt) {
    // The outcomes are used up in order: the coin video is watched to its end, the first diamond
    // video is skipped and the second is watched.
    Use("rewardedVideo:ready=2,length=3,outcomes=finish+skip+finish");
    LevelRun run("MainMenu");
    run.Frames(1);
    ASSERT_TRUE(Click(run, "FreeCoinsButton"));  // the video is not ready yet
    run.Frames(1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{ads::kNotReadyToast});
    EXPECT_FALSE(run.store().HasKey("Coins"));

    run.Frames(Seconds(2));
    ASSERT_TRUE(Click(run, "FreeCoinsButton"));
    run.Frames(1);
    EXPECT_TRUE(engine::Ads().covering());
    EXPECT_FALSE(Click(run, "FreeDiamondsButton")) << "the advert covers the menu";
    run.Frames(Seconds(6));  // 3 s of video and 3 s of end card
    EXPECT_FALSE(engine::Ads().covering());
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(run.store().GetInt("Coins", -1), 1000);
    run.Frames(1);
    EXPECT_EQ(run.Object("coinsText")->GetComponent<engine::TextLabel>()->text, "x1000");

    run.Frames(Seconds(2));
    ASSERT_TRUE(Click(run, "FreeDiamondsButton"));  // skipped
    // 2.5 s is less than the 3 s video, so the toast can only come from the skip.
    run.Frames(Seconds(2.5));
    EXPECT_EQ(Toasts().back(), ads::kWatchToTheEndToast);
    EXPECT_FALSE(run.store().HasKey("Diamonds"));

    run.Frames(Seconds(2));
    ASSERT_TRUE(Click(run, "FreeDiamondsButton"));
    // The video's 3 s are over but its end card still stands, so this time the advert is closed by
    // its button instead of by waiting.
    run.Frames(Seconds(3) + 2);
    ASSERT_TRUE(Click(run, "AdCloseButton"));
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("Diamonds", -1), 11);
}

TEST_F(MenuAdsTest, TheMenuClearsTheDoubledCoinsFlagSoItsVideosPlayAgain) {
    Use("*:ready=0");
    LevelRun run("MainMenu");
    // The flag is static and so outlives the scene; only the menu's own start can clear it.
    ads::AdManager::coinGiven = true;  // paid in the level just left
    run.game().LoadScene("MainMenu");
    run.Frames(2);
    EXPECT_FALSE(ads::AdManager::coinGiven);
    ASSERT_TRUE(Click(run, "FreeCoinsButton"));
    run.Frames(1);
    EXPECT_EQ(engine::Ads().showing(), ads::kRewardedPlacement);
}

TEST_F(MenuAdsTest, AFingerOnTheAdvertReachesOnlyItsButtonsNeverTheMenuBeneath) {
    Use("*:ready=0,length=3");
    LevelRun run("MainMenu");
    run.Frames(2);
    constexpr int kWidth = 1280, kHeight = 720;
    engine::UISystem ui;
    ui.SetScreenSize(kWidth, kHeight);
    // Presses a point on the screen through the hit test, where Click goes by name; this is what
    // lets the shade catch the press. A failed ASSERT here leaves only the lambda, not the test.
    auto tap = [&](const char* name) {
        auto placed = engine::PlaceElement(*run.Object(name), kWidth, kHeight);
        ASSERT_TRUE(placed) << name;
        ui.PointerDown(run.game(), engine::UISystem::kMouse, placed->box.center());
        ui.PointerUp(run.game(), engine::UISystem::kMouse, placed->box.center());
    };
    tap("FreeCoinsButton");
    run.Frames(1);
    ASSERT_EQ(engine::Ads().showing(), ads::kRewardedPlacement);
    auto freeDiamonds = engine::PlaceElement(*run.Object("FreeDiamondsButton"), kWidth, kHeight);
    EXPECT_EQ(ui.HitTest(run.scene(), freeDiamonds->box.center())->name(), "AdShade");
    tap("FreeDiamondsButton");
    // 2 s into a 3 s video, so the skip comes before the end.
    run.Frames(Seconds(2));
    tap("AdSkipButton");
    run.Frames(1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{ads::kWatchToTheEndToast});
    // The service logs its calls; a press that got through to the diamond button would add a
    // second show.
    int shows = 0;
    for (const auto& c : engine::Ads().calls()) shows += c.what == "show";
    EXPECT_EQ(shows, 1) << "the diamond button was covered";
    EXPECT_FALSE(engine::Ads().covering());
}
