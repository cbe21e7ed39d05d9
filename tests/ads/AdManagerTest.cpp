// The ad adapter against a recording ad service: what each reward pays and
// what the player is told for each way a video can end, the doubled coins
// paid once per level, one adapter for the whole run, and a button that
// becomes clickable exactly when the rewarded placement is ready.
#include "ads/AdManager.h"
#include "engine/store.h"
#include "engine/platform.h"
#include "engine/ads.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "progress/ProgressKeys.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ads::AdManager;
using engine::AdResult;

namespace {

// Two scenes that each make an adapter, as the menu and the levels do; the
// menu's adapter carries a button.
class AdManagerTest : public ::testing::Test {
protected:
    // Both scenes are built by the same callback, so loading either one makes another adapter;
    // only the menu's object gets a button.
    AdManagerTest()
        : game_({"Menu", "Level"}, [](engine::Scene& s) {
              engine::Object& o = ads::CreateAdManagerObject(s);
              // Added once the adapter's object exists but before its first frame; myButton still
              // ends up pointing at it, as the button tests check.
              if (s.name() == "Menu") o.AddComponent<engine::Button>();
          }) {}
    // The store and the service must be installed before the frame runs, because the adapter
    // initialises the service and starts listening during it.
    void SetUp() override {
        engine::SetStore(&store_);
        engine::SetAds(&service_);
        level::GameManager::coinsCounter = 0;
        // The callback reads the counter when it is called, not now, so a test may set
        // coinsCounter later and still have that value paid.
        ads::SetLevelCoins([] { return level::GameManager::coinsCounter; });  // as the level registers it
        game_.Frames(1);  // the adapter starts: listener and initialise
    }
    void TearDown() override {
        // gtest makes a new fixture for each test, so the global pointer must not outlast store_;
        // the counter is static and would carry its value into the next test.
        engine::SetStore(nullptr);
        level::GameManager::coinsCounter = 0;
        ads::SetLevelCoins(nullptr);
    }

    AdManager& Adapter() { return *AdManager::Instance(); }
    // Asks for a video of `reward` and ends it with `result`.
    void Watch(const std::string& reward, AdResult result) {
        // The placement has to be ready and the reward chosen before the show is asked for. The
        // frame after EndShow lets the result's callback arrive, so callers can check balances at
        // once.
        service_.MakeReady(ads::kRewardedPlacement);
        Adapter().SelectTypeOfReward(reward);
        Adapter().ShowRewardedVideo();
        game_.Frames(1);
        service_.EndShow(result);
        game_.Frames(1);
    }
    // A missing key reads as the default here, so tests that must tell "never written" from
    // "default" use HasKey or a fallback of -1 instead.
    int Coins() { return store_.GetInt(progress::kCoins, progress::kCoinsDefault); }
    // What the platform was asked to show and write: short toasts, and log
    // lines as "level: message".
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (auto& t : engine::platform::Record().toasts) {
            // A non-fatal check inside the collector: a toast of another length fails the test,
            // yet the texts are still gathered for comparison.
            EXPECT_EQ(t.length, engine::ToastLength::Short) << t.text;
            out.push_back(t.text);
        }
        return out;
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        for (auto& l : engine::platform::Record().log)
            out.push_back(std::string(engine::LogLevelName(l.level)) + ": " + l.message);
        return out;
    }

    // Members are destroyed in reverse order, so game_, declared last, goes while the store and
    // the service still exist.
    engine::KeyValueStore store_;
    engine::RecordingAdService service_;
    testing_support::TestGame game_;
};

// One row of the table. `name` becomes part of the gtest name, so it must be unique and made of
// letters and digits only.
struct RewardCase {
    const char* name;
    std::string reward;
    AdResult result;
    std::optional<int> coins, diamonds;  // stored after; nullopt: still absent
    std::vector<std::string> toasts, log;
};

// Adds GetParam to the common fixture, so the table's rows get the same SetUp and TearDown as the
// plain tests.
class RewardCases : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

const std::string kNotReady = ads::kNotReadyToast, kWatch = ads::kWatchToTheEndToast;
const std::string kWarning = std::string("warning: ") + ads::kFailedWarning;

}  // namespace

TEST_P(RewardCases, PaysOnlyAFinishedVideoAndTellsThePlayerOtherwise) {
    const RewardCase& c = GetParam();
    // Set for every row, though only the doubled reward may use it: FreeCoins must leave 1000, not
    // 1037.
    level::GameManager::coinsCounter = 37;
    Watch(c.reward, c.result);
    // The fallback of -1 makes a missing key fail against any expected balance instead of passing
    // as a default.
    if (c.coins) EXPECT_EQ(store_.GetInt(progress::kCoins, -1), *c.coins);
    else EXPECT_FALSE(store_.HasKey(progress::kCoins));
    if (c.diamonds) EXPECT_EQ(store_.GetInt(progress::kDiamonds, -1), *c.diamonds);
    else EXPECT_FALSE(store_.HasKey(progress::kDiamonds));
    EXPECT_EQ(Toasts(), c.toasts);
    EXPECT_EQ(Log(), c.log);
}

// A fresh device starts from 500 coins: FreeCoins adds 500 for 1000, and the doubled reward adds
// the level's 37 for 537. Reward names are case-sensitive, so "freecoins" pays nothing. Each
// finished row logs its reward name, even an unknown or empty one; skipped rows log nothing.
INSTANTIATE_TEST_SUITE_P(
    AdManager, RewardCases,
    ::testing::Values(
        RewardCase{
            "FreeCoinsOnAFreshDeviceLeaves1000", "FreeCoins", AdResult::Finished, 1000, {}, {}, {"info: FreeCoins"}},
        RewardCase{"FreeDiamondsOnAFreshDeviceLeaves11",
                   "FreeDiamonds",
                   AdResult::Finished,
                   {},
                   11,
                   {},
                   {"info: FreeDiamonds"}},
        RewardCase{"DoubledCoinsAddTheLevelsCoinsAgain",
                   "LevelCompleteCoinsx2",
                   AdResult::Finished,
                   537,
                   {},
                   {},
                   {"info: LevelCompleteCoinsx2"}},
        RewardCase{"AnUnknownRewardPaysNothing", "freecoins", AdResult::Finished, {}, {}, {}, {"info: freecoins"}},
        RewardCase{"NoRewardTypePaysNothing", "", AdResult::Finished, {}, {}, {}, {"info: "}},
        RewardCase{"ASkippedFreeCoinsVideoPaysNothing", "FreeCoins", AdResult::Skipped, {}, {}, {kWatch}, {}},
        RewardCase{
            "ASkippedDoubledCoinsVideoPaysNothing", "LevelCompleteCoinsx2", AdResult::Skipped, {}, {}, {kWatch}, {}},
        RewardCase{
            "AFailedVideoWarnsAndSaysNotReady", "FreeDiamonds", AdResult::Failed, {}, {}, {kNotReady}, {kWarning}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a video that ends as Failed, a service error gives the toast without the warning in the
// log, and its own text appears in neither.
TEST_F(AdManagerTest, AnErrorOfTheServiceSaysNotReadyAndLogsNothing) {
    service_.ReportError("no fill");
    game_.Frames(1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{kNotReady});
    EXPECT_TRUE(Log().empty());
}

TEST_F(AdManagerTest, AFinishedLevelEndInterstitialChangesNoBalanceAndShowsNoToast) {
    service_.MakeReady(ads::kLevelEndPlacement);
    level::GameManager::coinsCounter = 20;
    Adapter().TypeOfReward = ads::kFreeCoins;  // left over from the menu
    game_.Frames(1);
    // Shown straight through the service, since the adapter's own show call is for the rewarded
    // placement. With FreeCoins still selected, paying without regard to the placement would store
    // coins here.
    engine::Ads().Show(ads::kLevelEndPlacement);
    game_.Frames(1);
    service_.EndShow(AdResult::Finished);
    game_.Frames(1);
    EXPECT_FALSE(store_.HasKey(progress::kCoins));
    EXPECT_FALSE(store_.HasKey(progress::kDiamonds));
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(Log().empty());
}

// Coins start 100 below the largest int, so adding 500 would overflow by 400, which is undefined
// for a signed int; diamonds start at the limit itself.
TEST_F(AdManagerTest, RewardsNearTheTopOfTheCounterStopThere) {
    store_.SetInt(progress::kCoins, 2147483647 - 100);
    store_.SetInt(progress::kDiamonds, 2147483647);
    Watch(ads::kFreeCoins, AdResult::Finished);
    Watch(ads::kFreeDiamonds, AdResult::Finished);
    EXPECT_EQ(store_.GetInt(progress::kCoins), 2147483647);
    EXPECT_EQ(store_.GetInt(progress::kDiamonds), 2147483647);
}

TEST_F(AdManagerTest, TheDoubledCoinsArePaidOnceAndNoVideoIsShownUntilTheFlagIsCleared) {
    level::GameManager::coinsCounter = 30;
    Watch(ads::kLevelCompleteCoinsx2, AdResult::Finished);
    EXPECT_EQ(Coins(), 530);
    EXPECT_TRUE(AdManager::coinGiven);

    // Doubling has already shown one video, so the count is compared with this value rather than
    // with zero. The flag blocks all three rewards, not just the doubled one.
    const int showsBefore = service_.shows();
    for (const char* reward : {ads::kLevelCompleteCoinsx2, ads::kFreeCoins, ads::kFreeDiamonds}) {
        Adapter().SelectTypeOfReward(reward);
        Adapter().ShowRewardedVideo();
        game_.Frames(1);
    }
    EXPECT_EQ(service_.shows(), showsBefore);
    EXPECT_TRUE(service_.showing().empty());
    EXPECT_EQ(Coins(), 530);

    level::GameManager::ResetSession();  // what the pause menu's reload, menu and next-level actions do
    EXPECT_FALSE(AdManager::coinGiven);
    Watch(ads::kFreeCoins, AdResult::Finished);
    // With the flag cleared, the ordinary reward pays again: 530 + 500 = 1030.
    EXPECT_EQ(Coins(), 1030);
}

TEST_F(AdManagerTest, ASecondAdapterInALaterSceneRemovesItselfAndTheFirstKeepsItsRewardAndListener) {
    AdManager* first = &Adapter();
    first->SelectTypeOfReward(ads::kFreeDiamonds);
    game_.game().LoadScene("Level");
    game_.Frames(2);
    ASSERT_EQ(AdManager::Instance(), first);
    std::vector<engine::Object*> adapters;
    // A destroyed object may still be listed in the scene, so it is filtered out before counting.
    for (engine::Object* o : game_.scene().objects())
        if (o->name() == "AdManager" && !o->destroyed()) adapters.push_back(o);
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0], &first->object());
    EXPECT_EQ(game_.scene().FindComponentOn<AdManager>("AdManager"), first);
    EXPECT_EQ(first->TypeOfReward, ads::kFreeDiamonds);
    EXPECT_EQ(service_.listenerCount(), 1u);

    // The reward chosen in the menu must survive the scene change: no new selection is made before
    // this show.
    service_.MakeReady(ads::kRewardedPlacement);
    first->ShowRewardedVideo();
    game_.Frames(1);
    service_.EndShow(AdResult::Finished);
    game_.Frames(1);
    EXPECT_EQ(store_.GetInt(progress::kDiamonds, -1), 11);
}

TEST_F(AdManagerTest, TheButtonBecomesClickableInTheFrameTheReadyCallbackArrivesAndStaysSo) {
    engine::Button& button = *Adapter().myButton;
    ASSERT_EQ(&button.object(), &Adapter().object());
    // Passing time alone must not enable the button; only the rewarded placement's ready callback
    // does.
    game_.Frames(30);
    EXPECT_FALSE(button.interactable);
    EXPECT_FALSE(button.Click());

    service_.MakeReady(ads::kLevelEndPlacement);  // another placement: no change
    game_.Frames(1);
    EXPECT_FALSE(button.interactable);

    service_.MakeReady(ads::kRewardedPlacement);
    EXPECT_FALSE(button.interactable);  // the callback comes with the next frame
    game_.Frames(1);
    EXPECT_TRUE(button.interactable);

    Adapter().SelectTypeOfReward(ads::kFreeCoins);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(service_.showing(), ads::kRewardedPlacement);
    // Readiness is withdrawn while the video is running; the finished video still pays, and the
    // button stays enabled.
    service_.MakeUnready(ads::kRewardedPlacement);
    service_.EndShow(AdResult::Finished);
    game_.Frames(1);
    EXPECT_TRUE(button.interactable);  // never made unclickable again
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(AdManagerTest, TheAdapterInitialisesTheServiceInTestModeWithItsGameIdAndListens) {
    EXPECT_TRUE(service_.initialized());
    EXPECT_TRUE(service_.testMode());
    EXPECT_EQ(service_.gameId(), AdManager::kDefaultGameId);
    EXPECT_EQ(service_.listenerCount(), 1u);
}

// Uses no fixture, because AdManagerTest's SetUp already runs the adapter's first frame, and here
// the placement must be ready before that frame.
TEST(AdManagerStart, AButtonStartsClickableWhenThePlacementIsAlreadyReady) {
    engine::RecordingAdService service;
    engine::SetAds(&service);
    service.Initialize("earlier", true);
    service.MakeReady(ads::kRewardedPlacement);
    testing_support::TestGame game(
        {"Menu"}, [](engine::Scene& s) { ads::CreateAdManagerObject(s).AddComponent<engine::Button>(); });
    game.Frames(1);
    EXPECT_TRUE(AdManager::Instance()->myButton->interactable);
    // The service is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    engine::SetAds(nullptr);
}
