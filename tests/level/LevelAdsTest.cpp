// The adverts of a won level: the level-complete panel's doubled-coins
// button pays the level's coins once more through a rewarded video, once per
// level, and the level-end interstitial is shown only when the level asks.
#include "ads/AdManager.h"
#include "engine/ads.h"
#include "level/LevelScene.h"
#include "level/NextLevel.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::AdResult;
using level::GameManager;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

class LevelAdsTest : public ::testing::Test {
protected:
    // The service belongs to the fixture, so it outlives the LevelRun in the test body. TearDown
    // takes the global pointer back before the service is destroyed.
    void SetUp() override { engine::SetAds(&service_); }
    void TearDown() override { engine::SetAds(nullptr); }
    // Wins TestExit with `coins` collected and waits for the panel.
    void Win(LevelRun& run, int coins, bool showAdAfterLevel = false) {
        run.Frames(2);
        run.Object("NextLevel")->GetComponent<level::NextLevel>()->showAdAfterLevel = showAdAfterLevel;
        GameManager::coinsCounter = coins;
        run.Manager().WinLevel();
        // The panel opens 5 s after the win, so the extra half second makes its buttons available
        // for a click.
        run.Frames(Seconds(5.5));
    }
    bool Click(LevelRun& run, const char* button) { return level::ClickButton(run.game(), button); }

    engine::RecordingAdService service_;
};

}  // namespace

TEST_F(LevelAdsTest, TheDoubledCoinsButtonPaysTheLevelsCoinsOnceUntilTheLevelIsLeft) {
    LevelRun run("TestExit");
    Win(run, 25);
    // An empty bank counts as 500, so 25 coins make 525 at the win and 550 after the doubled
    // reward.
    EXPECT_EQ(run.store().GetInt("Coins"), 525);
    service_.MakeReady(ads::kRewardedPlacement);
    run.Frames(1);
    ASSERT_TRUE(Click(run, "DoubleCoinsButton"));
    EXPECT_EQ(service_.showing(), ads::kRewardedPlacement);
    service_.EndShow(AdResult::Finished);
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("Coins"), 550);
    EXPECT_TRUE(ads::AdManager::coinGiven);

    ASSERT_TRUE(Click(run, "DoubleCoinsButton"));
    // The click still reaches the button, but coinGiven is set, so the count of shows stays at
    // one.
    EXPECT_EQ(service_.shows(), 1) << "no second video once paid";
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("Coins"), 550);

    // coinGiven is static and would otherwise carry over, leaving the next level's reward unpaid.
    ASSERT_TRUE(Click(run, "CompleteMenuButton"));
    EXPECT_FALSE(ads::AdManager::coinGiven) << "leaving the level clears it";
}

TEST_F(LevelAdsTest, ASkippedDoubledCoinsVideoPaysNothingAndMayBeWatchedAgain) {
    LevelRun run("TestExit");
    Win(run, 25);
    service_.MakeReady(ads::kRewardedPlacement);
    run.Frames(1);
    ASSERT_TRUE(Click(run, "DoubleCoinsButton"));
    service_.EndShow(AdResult::Skipped);
    run.Frames(1);
    // A skipped video leaves the bank at the win's own 525 and does not use up the reward, so the
    // next click starts a second show.
    EXPECT_EQ(run.store().GetInt("Coins"), 525);
    ASSERT_TRUE(Click(run, "DoubleCoinsButton"));
    EXPECT_EQ(service_.shows(), 2);
}

TEST_F(LevelAdsTest, TheLevelEndInterstitialIsShownWithThePanelOnlyWhenTheLevelAsks) {
    for (bool asks : {false, true}) {
        // Made ready in both rounds, so that a missing advert in the first can only come from the
        // level not asking for one.
        service_.MakeReady(ads::kLevelEndPlacement);
        LevelRun run("TestExit");
        run.Frames(2);
        run.Object("NextLevel")->GetComponent<level::NextLevel>()->showAdAfterLevel = asks;
        run.Manager().WinLevel();
        // Stops two frames short of the panel; the four frames after it cross the 5 s mark.
        run.Frames(Seconds(5) - 2);
        EXPECT_TRUE(service_.showing().empty());
        run.Frames(4);
        EXPECT_EQ(service_.showing(), asks ? ads::kLevelEndPlacement : "") << "showAdAfterLevel " << asks;
        // The service is shared by both rounds, so the show is closed before the next level
        // begins.
        service_.EndShow(AdResult::Finished);
        run.Frames(1);
    }
}
