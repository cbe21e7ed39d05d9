// Checkpoints: paying a diamond, the failure message, single use, the commit
// of collected pickups, the respawn point and the wall-clock ticks. Played on
// the TestPickups fixture (checkpoints CheckA at x 10 and CheckB at x 20).
#include "engine/store.h"
#include "engine/render.h"
#include "engine/platform.h"
#include "level/CheckpointController.h"
#include "level/GameManager.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using level::CheckpointController;
using level::GameManager;
using testing_support::Label;
using testing_support::LevelRun;
using testing_support::Seconds;
using testing_support::Touch;

namespace {

// A level run with "Diamonds" stored (or absent) and a fresh respawn point.
std::unique_ptr<LevelRun> StartLevel(std::optional<int> diamonds) {
    // The respawn point is static and would otherwise carry over from the previous level.
    CheckpointController::ReachedPoint = {};
    // An absent key is a different case from a stored 0: the checkpoint then counts from ten
    // diamonds, while 0 means it cannot be paid for.
    return std::make_unique<LevelRun>("TestPickups", [diamonds](engine::KeyValueStore& s) {
        if (diamonds) s.SetInt("Diamonds", *diamonds);
    });
}

engine::TextLabel& CheckpointLabel(LevelRun& run) { return Label(run, "TextCheckPoint"); }

// The label's colour after a refused checkpoint, which also sets the font size to 40.
const engine::Color kWarning{1.0f, 0.38431373f, 0.3254902f, 1.0f};

}  // namespace

TEST(Checkpoint, WithDiamondsAbsentActivationCostsOneAndRecordsTheGamesClock) {
    auto run = StartLevel(std::nullopt);
    // Ten years before the store's own default clock: never the system's time.
    engine::platform::SetWallClock(engine::TicksFromLocalTime(2016, 1, 1, 12, 0, 0));
    // The set clock keeps running, so the stored time cannot be compared with one value. Reading
    // it on both sides of the touch gives the range it must fall in.
    const uint64_t before = engine::platform::WallClockTicks();
    Touch(*run, "CheckA");
    const uint64_t after = engine::platform::WallClockTicks();
    auto& store = run->store();
    // The fallback of -1 tells a key that was never written from a real count. Ten diamonds by
    // default less the one paid leaves 9.
    EXPECT_EQ(store.GetInt("Diamonds", -1), 9);
    EXPECT_EQ(store.GetInt("DiamondsToGenerate", -1), 1);
    std::string ticks = store.GetString("LastChestOpen");
    EXPECT_EQ(ticks.size(), 18u) << ticks;
    // The ticks are stored as decimal text, so they are parsed back to a number before being
    // compared.
    uint64_t stored = std::stoull(ticks);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);
    // Keeps the range narrow: a clock that jumped between the two readings would let almost any
    // stored value pass.
    EXPECT_LT(after - before, 10 * engine::kTicksPerSecond);
    // The checkpoint component must hold the same value as the store, not a second reading of the
    // clock.
    EXPECT_EQ(run->Object("CheckA")->GetComponent<CheckpointController>()->lastChestOpen, stored);
    EXPECT_EQ(GameManager::checkPointCounter, 1);
    EXPECT_EQ(CheckpointController::ReachedPoint, run->Object("CheckA")->position());
    run->Frames(Seconds(1));
    EXPECT_EQ(CheckpointLabel(*run).text, "Checkpoint Reached");
    run->Frames(Seconds(1));
    EXPECT_EQ(run->Object("CheckA")->GetComponent<engine::SpriteRenderer>()->sprite.image, "pickups/checkpoint_on.svg");
}

// One diamond pays for CheckA and leaves 0. CheckB must then change nothing: not the count, not
// DiamondsToGenerate, not the counter, not the respawn point.
TEST(Checkpoint, TheLastDiamondActivatesThenTheNextFlagRefusesInTheWarningColour) {
    auto run = StartLevel(1);
    Touch(*run, "CheckA");
    EXPECT_EQ(run->store().GetInt("Diamonds", -1), 0);
    run->Frames(Seconds(4));  // the success sentence has come and gone
    Touch(*run, "CheckB");
    EXPECT_EQ(run->store().GetInt("Diamonds", -1), 0);
    EXPECT_EQ(run->store().GetInt("DiamondsToGenerate", -1), 1);
    EXPECT_EQ(GameManager::checkPointCounter, 1);
    EXPECT_EQ(CheckpointController::ReachedPoint, run->Object("CheckA")->position()) << "the respawn point stays";
    auto& label = CheckpointLabel(*run);
    // The refusal sets colour and size at the touch itself, so they are checked before any further
    // frame; the sentence needs time to appear and is read 1.8 seconds later.
    EXPECT_EQ(label.color, kWarning);
    EXPECT_FLOAT_EQ(label.fontSize, 40);
    run->Frames(Seconds(1.8));
    EXPECT_EQ(label.text, "You don't have enough diamonds to activate checkpoint");
}

TEST(Checkpoint, OnlyTheFirstTouchCountsEvenIfDiamondsArriveLater) {
    struct Case {
        const char* name;
        int diamonds;
        int afterFirst;
    };
    // A refused flag is used up just as an activated one is: having diamonds later does not give
    // it a second chance.
    for (Case c : {Case{"activated", 5, 4}, Case{"refused", 0, 0}}) {
        SCOPED_TRACE(c.name);
        auto run = StartLevel(c.diamonds);
        Touch(*run, "CheckA");
        EXPECT_EQ(run->store().GetInt("Diamonds", -1), c.afterFirst);
        // Enough to pay with, so a second touch that still worked would lower this to 2.
        run->store().SetInt("Diamonds", 3);
        Touch(*run, "CheckA");
        EXPECT_EQ(run->store().GetInt("Diamonds", -1), 3) << "a second touch costs nothing";
        EXPECT_EQ(GameManager::checkPointCounter, c.diamonds > 0 ? 1 : 0);
        // Both touches are counted even though only the first has an effect.
        EXPECT_EQ(run->Object("CheckA")->GetComponent<CheckpointController>()->checkpointCollision, 2);
    }
}

// A refusal changes the label's colour and size, and a success writes only its text. The refusal
// must therefore come first, on another flag, since CheckA is used up by it.
TEST(Checkpoint, ASuccessAfterAFailureKeepsTheLabelsWarningLook) {
    auto run = StartLevel(0);
    Touch(*run, "CheckA");
    run->Frames(Seconds(5));  // the long failure sentence has come and gone
    // The store is changed while the level runs, and CheckB has to see it: the count is read at
    // the touch and not remembered from the start.
    run->store().SetInt("Diamonds", 2);
    Touch(*run, "CheckB");
    EXPECT_EQ(GameManager::checkPointCounter, 1);
    auto& label = CheckpointLabel(*run);
    run->Frames(Seconds(1));
    EXPECT_EQ(label.text, "Checkpoint Reached");
    EXPECT_EQ(label.color, kWarning);
    EXPECT_FLOAT_EQ(label.fontSize, 40);
}

TEST(Checkpoint, CommitsCountersAndCollectedPickupsAndForgetsTakenOutEnemies) {
    auto run = StartLevel(std::nullopt);
    Touch(*run, "CoinA");
    Touch(*run, "KeyA");
    // A plain object is enough, as the test only looks at whether the checkpoint empties the list.
    engine::Object& enemy = run->scene().CreateObject("Taken out");
    GameManager::enemiesToInstantiate.emplace_back(&enemy);
    Touch(*run, "CheckA");
    // The old counters are the values a respawn goes back to. The checkpoint copies the current
    // counts into them.
    EXPECT_EQ(GameManager::oldCoinsCounter, 1);
    EXPECT_EQ(GameManager::oldKeysCounter, 1);
    // Losing the pickup tag marks a coin or key as kept for good. CoinB, taken later, still has
    // its tag below.
    EXPECT_EQ(run->Object("CoinA")->tag(), "Untagged");
    EXPECT_EQ(run->Object("KeyA")->tag(), "Untagged");
    EXPECT_TRUE(GameManager::enemiesToInstantiate.empty());
    auto* flag = run->Object("CheckA")->GetComponent<CheckpointController>();
    // The flag keeps its own list of what it committed: one coin and one key, the same objects
    // that were touched.
    ASSERT_EQ(flag->coinsToResetTag.size(), 1u);
    EXPECT_EQ(flag->coinsToResetTag[0].get(), run->Object("CoinA"));
    ASSERT_EQ(flag->keysToResetTag.size(), 1u);

    Touch(*run, "CoinB");  // after the checkpoint: still to be put back by a respawn
    EXPECT_EQ(run->Object("CoinB")->tag(), "PickupCoin");
    // The two counters now differ by one, which is the coin a death would take away again.
    EXPECT_EQ(GameManager::coinsCounter, 2);
    EXPECT_EQ(GameManager::oldCoinsCounter, 1);
}

TEST(CheckpointRespawn, ADeathAfterTheFlagPutsTheCharacterBackThereWithWhatWasCollectedAfterIt) {
    auto run = StartLevel(std::nullopt);
    // The character must have landed first, so that the touches do not happen during the opening
    // fall.
    run->FramesUntil([&] { return run->Motor().grounded; }, 120);
    Touch(*run, "CoinA");
    Touch(*run, "CheckA");
    Touch(*run, "CoinB");
    Touch(*run, "KeyA");
    // Remembered now, because the coin that comes back is looked for by its place.
    engine::Vec3 coinB = run->Object("CoinB")->position();
    ASSERT_EQ(GameManager::coinsCounter, 2);

    // Slightly above the spikes, so the character drops onto them and dies through the ordinary
    // contact.
    run->Player().SetPosition(run->Object("SpikesA")->position() + engine::Vec3{0, 0.9f, 0});
    // The result is the number of frames used; reaching the limit of 60 would mean the character
    // never lost control.
    ASSERT_LT(run->FramesUntil([&] { return !run->Movement().canControl; }, 60), 60) << "the spikes kill";
    run->FramesUntil([&] { return run->Movement().canControl; }, Seconds(6));
    ASSERT_TRUE(run->Movement().canControl) << "respawned";
    EXPECT_NEAR(run->Player().position().x, CheckpointController::ReachedPoint.x, 1e-3);
    EXPECT_NEAR(run->Player().position().y, CheckpointController::ReachedPoint.y, 0.1);
    // CoinA was collected before the flag and still counts. CoinB and KeyA came after it and are
    // taken back, so 2 coins become 1 and 1 key becomes 0.
    EXPECT_EQ(GameManager::coinsCounter, 1);
    EXPECT_EQ(GameManager::keysCounter, 0);
    // The returned coin is a new object named "Coin", so it is searched for by name and place,
    // leaving out destroyed ones. Exactly one must be there: none means it was lost, two that it
    // was put back twice.
    int freshCoinsAtB = 0;
    for (auto* o : run->scene().objects())
        if (o->name() == "Coin" && !o->destroyed() && engine::Vec2::Distance(o->position().xy(), coinB.xy()) < 1e-3)
            ++freshCoinsAtB;
    EXPECT_EQ(freshCoinsAtB, 1) << "the coin taken after the flag is back";
    EXPECT_EQ(run->Object("KeyA")->tag(), "Untagged");
    EXPECT_EQ(run->Object("Key1")->localScale(), (engine::Vec3{0, 0, 0})) << "its icon is hidden again";
    EXPECT_EQ(run->store().GetInt("Diamonds", -1), 9) << "the flag is not paid for again";

    // A death by falling: the fall goes on through the game over, and none of
    // it may count against the new life, which starts in the air above the
    // flag's foot (a timer left running killed it again at once, for ever).
    run->Movement().MaxFallTime = 1.5f;  // short, as the shipped levels set it
    // Each round first checks the life that began before it and then ends it with a fall. The
    // first round therefore tests the respawn after the spikes, the second the respawn after a
    // fall.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "after the spikes" : "after a fall");
        // Six seconds are four times MaxFallTime, ample time for a leftover fall timer to kill the
        // new life.
        run->Frames(Seconds(6));
        EXPECT_TRUE(run->Movement().canControl) << "the respawned character lives on";
        EXPECT_EQ(run->Manager().gameoverCounter, 0);
        // Moved far below the place where it stood, so nothing is left to land on and only the
        // fall timer can end the life.
        run->Player().SetPosition(run->Player().position() + engine::Vec3{0, -40, 0});
        ASSERT_LT(run->FramesUntil([&] { return !run->Movement().canControl; }, Seconds(4)), Seconds(4))
            << "the fall kills";
        run->FramesUntil([&] { return run->Movement().canControl; }, Seconds(6));
        ASSERT_TRUE(run->Movement().canControl) << "respawned after the fall";
    }
}
