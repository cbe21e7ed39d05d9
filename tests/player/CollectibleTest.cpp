// Coins, keys and their HUD icons, chests and the potions they hand out.
// Played on the TestPickups fixture.
#include "engine/render.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "player/Collectibles.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <string>

using engine::Object;
using level::GameManager;
using player::ChestController;
using player::KeyController;
using testing_support::LevelRun;
using testing_support::Place;
using testing_support::Seconds;
using testing_support::Touch;

namespace {

// Icons are named from 1, "Key1" to "Key4", while keysImages is indexed from 0.
engine::Object& Icon(LevelRun& run, int n) { return *run.Object("Key" + std::to_string(n)); }

// Replaces the chest's draw for one test.
struct FixedDraw {
    // The body runs after the member initialisers, so saved already holds the original draw when
    // it is replaced here.
    explicit FixedDraw(float r) {
        ChestController::drawSide = [r] { return r; };
    }
    // Runs even when a failed ASSERT leaves the test early, so the fixed draw can't leak into the
    // next test.
    ~FixedDraw() { ChestController::drawSide = saved; }
    std::function<float()> saved = ChestController::drawSide;
};

}  // namespace

// A collected coin is not destroyed: it stays in the scene at scale zero under a new tag, so the
// test can still read it and its position afterwards.
TEST(CollectibleCoins, ACoinCountsOnceShrinksIsRetaggedAndPulsesTheLabel) {
    LevelRun run("TestPickups");
    Object* coin = run.Object("CoinA");
    auto* label = run.Object("TextCoin")->GetComponent<engine::Animator>();
    Touch(run, "CoinA");
    EXPECT_EQ(GameManager::coinsCounter, 1);
    EXPECT_EQ(coin->localScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(coin->tag(), "PickupCoin");
    EXPECT_TRUE(label->GetBool("Action"));
    run.Frames(Seconds(0.8));
    EXPECT_FALSE(label->GetBool("Action"));
    EXPECT_EQ(run.Object("TextCoin")->GetComponent<engine::TextLabel>()->text, "x1");

    Touch(run, coin->position());  // collected already
    EXPECT_EQ(GameManager::coinsCounter, 1);
    Touch(run, "CoinB");
    EXPECT_EQ(GameManager::coinsCounter, 2);
    // Both coins are still found, under the tag for collected ones.
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("PickupCoin").size(), 2u);
}

TEST(CollectibleCoins, OnlyThePlayerCollects) {
    LevelRun run("TestPickups");
    Object& box = run.scene().CreateObject("Crate");
    // Starts one unit above the coin with a body and a collider, so it really passes through the
    // coin and only the missing player can explain the count of 0.
    box.SetPosition(run.Object("CoinA")->position() + engine::Vec3{0, 1, 0});
    box.AddComponent<engine::RigidBody2D>();
    box.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
    run.Frames(Seconds(1));  // falls through the coin onto the ground
    EXPECT_EQ(GameManager::coinsCounter, 0);
    EXPECT_EQ(run.Object("CoinA")->tag(), "Untagged");
}

TEST(CollectibleKeys, IconsFillInTheOrderKeysAreCollectedAndAFifthKeyHasNone) {
    LevelRun run("TestPickups");
    run.Frames(1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Icon(run, n).localScale(), (engine::Vec3{0, 0, 0})) << "icon " << n << " hidden at first";
        // Icon n belongs in slot n - 1. ASSERT, because the rest of the test relies on this order.
        ASSERT_EQ(KeyController::keysImages[n - 1].get(), Icon(run, n).GetComponent<engine::Image>());
    }
    // A purple key first: it still fills the first icon.
    Object* purple = &Place(run, "KeyPurple", {-15, 0.5f, 0});
    run.Frames(1);
    Touch(run, purple->position());
    EXPECT_EQ(GameManager::keysCounter, 1);
    EXPECT_EQ(purple->tag(), "PickupKey");
    EXPECT_EQ(purple->localScale(), (engine::Vec3{0, 0, 0}));
    // A lower bound only, as the pulse is changing the scale at this moment; the exact value of 1
    // is checked once it has ended.
    EXPECT_GE(Icon(run, 1).localScale().x, 1.0f) << "shown, and swelling";
    EXPECT_FLOAT_EQ(Icon(run, 1).GetComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(Icon(run, 2).localScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(Icon(run, 1).GetComponent<engine::Animator>()->GetBool("Action"));
    run.Frames(Seconds(0.8));
    EXPECT_FALSE(Icon(run, 1).GetComponent<engine::Animator>()->GetBool("Action"));
    EXPECT_EQ(Icon(run, 1).localScale(), (engine::Vec3{1, 1, 1})) << "the pulse gives the scale back";

    // With the purple key this makes five: KeyA and the three placed here fill icons 2 to 4 and
    // leave one key without an icon.
    Touch(run, "KeyA");
    for (float x : {-12.0f, -10.0f, -8.0f}) {
        Object* key = &Place(run, "Key", {x, 0.5f, 0});
        run.Frames(1);
        Touch(run, key->position());
    }
    EXPECT_EQ(GameManager::keysCounter, 5) << "the fifth key still counts";
    run.Frames(Seconds(0.8));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Icon(run, n).localScale(), (engine::Vec3{1, 1, 1})) << n;
}

TEST(CollectibleKeys, SpinsTwoDegreesPerFrameAndCountsOnce) {
    LevelRun run("TestPickups");
    Object* key = run.Object("KeyA");
    run.Frames(2);
    float before = key->localRotation().y;
    // Ten frames at 2 degrees each give 20, with the second argument set to 30 to show that the
    // step goes by frames.
    run.Frames(10, 30);
    // Wrapped because the angle may pass a full turn: from 350 to 10 the plain difference is -340,
    // not 20.
    EXPECT_NEAR(engine::WrapDegrees(key->localRotation().y - before), 20, 1e-3);
    Touch(run, "KeyA");
    Touch(run, key->position());
    EXPECT_EQ(GameManager::keysCounter, 1);
}

TEST(CollectibleChest, ASingleShotChestGivesOnePotionToTheDrawnSide) {
    struct Case {
        float r;
        float dx;
        int side;
    };
    // The draw splits at 0.5. A 0.2 means right: the chest at x -40 puts its potion at -38 and the
    // animator gets 1. A 0.7 means left: -42 and 2.
    for (Case c : {Case{0.2f, 2, 1}, Case{0.7f, -2, 2}}) {
        SCOPED_TRACE(c.r);
        // Declared before the run, so it is destroyed after it and the fixed draw holds for the
        // whole life of the level.
        FixedDraw draw(c.r);
        LevelRun run("TestPickups");
        Object* chest = &Place(run, "ChestBlue", {-40, 0.625f, 0});
        run.Frames(1);
        Touch(run, chest->position());
        auto potions = run.scene().FindGameObjectsWithTag("BluePotion");
        ASSERT_EQ(potions.size(), 1u);
        EXPECT_EQ(potions[0]->parent(), chest);
        EXPECT_NEAR(potions[0]->position().x, chest->position().x + c.dx, 1e-4);
        auto* anim = potions[0]->GetComponent<engine::Animator>();
        EXPECT_EQ(anim->GetInteger("Right"), c.side);
        EXPECT_EQ(anim->GetInteger("ActionRight"), c.side);
        EXPECT_TRUE(chest->GetComponent<engine::Animator>()->GetBool("Action"));
        EXPECT_EQ(ChestController::potionRight, c.r < 0.5f);

        Touch(run, chest->position());
        EXPECT_EQ(run.scene().FindGameObjectsWithTag("BluePotion").size(), 1u) << "one potion per chest";
        // Reads 2 after the second touch although only one potion was made, so it can't be taken
        // as the number of potions.
        EXPECT_EQ(chest->GetComponent<ChestController>()->generateCounter, 2);
        // Slightly more than the ten seconds a blue potion lasts.
        run.Frames(Seconds(10.2));
        EXPECT_TRUE(run.scene().FindGameObjectsWithTag("BluePotion").empty()) << "untaken, gone after 10 s";
        // The potion's disappearance does not reopen this chest, unlike the refill chest in the
        // next test.
        Touch(run, chest->position());
        EXPECT_TRUE(run.scene().FindGameObjectsWithTag("BluePotion").empty());
    }
}

TEST(CollectibleChest, ARefillChestGivesANewPotionOnlyWhileNoneOfItsColourExists) {
    FixedDraw draw(0.2f);  // to the right, away from where the character stands
    LevelRun run("TestPickups");
    Object* chest = run.Object("ChestRefill");
    // Searches the scene anew at each call, so it counts the red potions present at that moment.
    auto reds = [&] { return run.scene().FindGameObjectsWithTag("RedPotion").size(); };
    Touch(run, "ChestRefill");
    ASSERT_EQ(reds(), 1u);
    Touch(run, "ChestRefill");
    EXPECT_EQ(reds(), 1u) << "a red potion lies in the scene";

    // Taking the potion empties the scene of red ones, which is the condition for the refill
    // checked next.
    Touch(run, run.scene().FindWithTag("RedPotion")->position());
    EXPECT_EQ(reds(), 0u) << "taken";
    EXPECT_TRUE(run.Movement().redPotionPicked);
    Touch(run, "ChestRefill");
    EXPECT_EQ(reds(), 1u) << "a new one";

    // The second way to clear the scene: a potion that expires untaken lets the chest refill just
    // as a taken one does.
    run.Frames(Seconds(10.2));
    EXPECT_EQ(reds(), 0u) << "expired";
    Touch(run, chest->position());
    EXPECT_EQ(reds(), 1u);

    // A red potion anywhere else in the scene blocks the refill too.
    Touch(run, run.scene().FindWithTag("RedPotion")->position());
    // Without a zero here, the count of 1 below would prove nothing about the blocking.
    ASSERT_EQ(reds(), 0u);
    Place(run, "RedPotion", {-60, 0.5f, 0});
    Touch(run, chest->position());
    // The one counted is the potion placed by hand; a refill would have made it two.
    EXPECT_EQ(reds(), 1u);
}

TEST(CollectibleChest, AYellowPotionStaysAndARefillYellowChestGivesNothing) {
    FixedDraw draw(0.2f);
    LevelRun run("TestPickups");
    Touch(run, "ChestOnce");
    ASSERT_EQ(run.scene().FindGameObjectsWithTag("YellowPotion").size(), 1u);
    // Two seconds beyond the point where blue and red potions are gone.
    run.Frames(Seconds(12));
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("YellowPotion").size(), 1u) << "a yellow potion waits";

    Object* chest = &Place(run, "ChestYellow", {-60, 0.625f, 0});
    // Set before the chest's first frame and first touch, so it acts as a refill chest from the
    // start.
    chest->GetComponent<ChestController>()->infinitePotions = true;
    run.Frames(1);
    Touch(run, chest->position());
    // Still the potion from ChestOnce, which was never taken; the second chest added none.
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("YellowPotion").size(), 1u);
}
