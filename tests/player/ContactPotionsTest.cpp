// The character's side of its contacts: potions absorbing hits, the
// invulnerability period, deadly traps, the yellow and green potions, the
// warning sign, the boss alarm and portals. Played on the TestPickups fixture.
#include "enemies/BossGiant.h"
#include "engine/render.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "level/GameManager.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Object;
using testing_support::LevelRun;
using testing_support::Seconds;
using testing_support::UntilGrounded;

namespace {

// A potion of the given template right where the character stands.
void Take(LevelRun& run, const char* potion) {
    // A gtest ASSERT returns only from the function it stands in, so a missing template ends this
    // helper and the calling test goes on with the failure recorded.
    ASSERT_TRUE(engine::Templates::Has(potion)) << potion;
    run.scene().Instantiate(engine::Templates::Get(potion), run.Player().position());
    // A frame is about 16.7 ms and a physics step 20 ms, so a single frame may hold no step. Two
    // frames hold at least one, in which the overlap can be noticed.
    run.Frames(2);
}

// A solid box with `tag` pushed into the character from the right; it is
// removed again a few frames later.
void Hit(LevelRun& run, const char* tag) {
    Object& o = run.scene().CreateObject(std::string("Hitter ") + tag);
    o.SetTag(tag);
    // With a width of 0.5 the box's left side lies 0.6 - 0.25 = 0.35 to the right of the
    // character's position, so the two overlap from the start and no movement is needed for a
    // contact.
    o.SetPosition(run.Player().position() + engine::Vec3{0.6f, -0.2f, 0});
    o.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
    run.Frames(3);
    run.scene().Destroy(&o);
    // One frame passes after the removal, so the caller checks what the hit left behind and not a
    // contact still going on. The reference o must not be used from here on.
    run.Frames(1);
}

}  // namespace

// Blue is taken before red on purpose: red is still used up first, so the order of use does not
// follow the order of pickup.
TEST(ContactPotions, RedThenBlueAbsorbHitsInOrderThenAHitKills) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    Take(run, "BluePotion");
    Take(run, "RedPotion");
    auto& pm = run.Movement();
    ASSERT_TRUE(pm.redPotionPicked);
    ASSERT_TRUE(pm.bluePotionPicked);
    // The scale is 1.25 with both potions held and back to 1 once red is gone, although blue is
    // still there. The growth therefore belongs to the red potion.
    EXPECT_EQ(run.Player().localScale(), (engine::Vec3{1.25f, 1.25f, 1.25f}));
    EXPECT_TRUE(run.scene().FindGameObjectsWithTag("RedPotion").empty()) << "a taken potion removes itself";

    Hit(run, "Enemies");
    EXPECT_FALSE(pm.redPotionPicked) << "the red potion goes first";
    EXPECT_TRUE(pm.bluePotionPicked);
    EXPECT_EQ(run.Player().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_FALSE(pm.affectedByTraps);

    // Just longer than the 3 s that a used potion gives, so affectedByTraps must have come back by
    // the next check.
    run.Frames(Seconds(3.1));
    EXPECT_TRUE(pm.affectedByTraps);
    Hit(run, "Traps");
    EXPECT_FALSE(pm.bluePotionPicked);
    EXPECT_TRUE(pm.canControl);
    EXPECT_EQ(run.Manager().gameoverCounter, 0);

    // This wait decides the last hit: without a potion, a hit inside the period is ignored and the
    // character would live on.
    run.Frames(Seconds(3.1));
    Hit(run, "Enemies");
    EXPECT_FALSE(pm.canControl);
    EXPECT_GE(run.Manager().gameoverCounter, 1);
}

TEST(ContactPotions, WithoutAPotionAHitDuringInvulnerabilityIsIgnoredButAHeldPotionIsStillUsed) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    auto& pm = run.Movement();
    Take(run, "BluePotion");
    Hit(run, "Traps");  // blue used: 3 s of invulnerability
    // The two hits below prove something only while the period runs, so the test stops here if it
    // does not.
    ASSERT_FALSE(pm.affectedByTraps);
    Hit(run, "Enemies");
    Hit(run, "Traps");
    EXPECT_TRUE(pm.canControl) << "hits during the period do nothing";
    EXPECT_EQ(run.Manager().gameoverCounter, 0);

    run.Frames(Seconds(1.5));
    Take(run, "RedPotion");
    Hit(run, "Enemies");  // inside the first period: still consumes the red potion
    EXPECT_FALSE(pm.redPotionPicked);
    // Counted from the blue potion's hit, the red one is used at about 1.7 s and this wait ends at
    // about 3.5 s. The first period ended at 3 s, while the second would last until about 4.7 s.
    run.Frames(Seconds(1.7));  // the first period is over, the second still runs
    EXPECT_TRUE(pm.affectedByTraps) << "the first period to end makes the traps solid again";
}

TEST(ContactInvulnerability, TrapsTurnIntoTriggersForThePeriodAndBackAfterIt) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    auto* spikes = run.Object("SpikesA")->GetComponent<engine::BoxCollider2D>();
    ASSERT_FALSE(spikes->isTrigger());
    // The routine is started directly, with 2 s instead of the usual 3. No frame runs before the
    // next two checks, so its first part must be carried out inside StartRoutine.
    run.Movement().StartRoutine(run.Movement().AffectedByTrapsCor(2));
    EXPECT_TRUE(spikes->isTrigger());
    EXPECT_TRUE(run.Movement().animator->GetBool("IsFlash"));
    // The checks at 1.9 s and 2.1 s close in on the end of the 2 s period from both sides.
    run.Frames(Seconds(1.9));
    EXPECT_TRUE(spikes->isTrigger());
    run.Frames(Seconds(0.2));
    EXPECT_FALSE(spikes->isTrigger());
    EXPECT_TRUE(run.Movement().affectedByTraps);
    EXPECT_FALSE(run.Movement().animator->GetBool("IsFlash"));
}

TEST(ContactDeath, AFatalTrapBecomesATriggerAndTheCharacterSinksHeavily) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    Object* spikes = run.Object("SpikesA");
    run.Player().SetPosition(spikes->position() + engine::Vec3{0, 0.9f, 0});
    // FramesUntil also returns when its limit of 60 frames is reached, so the loss of control is
    // checked again on the next line.
    run.FramesUntil([&] { return !run.Movement().canControl; }, 60);
    EXPECT_FALSE(run.Movement().canControl);
    EXPECT_TRUE(spikes->GetComponent<engine::BoxCollider2D>()->isTrigger());
    EXPECT_FLOAT_EQ(run.Body().mass(), 1000);
    EXPECT_FLOAT_EQ(run.Body().gravityScale(), 500);
    EXPECT_FLOAT_EQ(run.Body().drag(), 200);
    EXPECT_EQ(run.Manager().gameoverCounter, 1);
}

TEST(ContactYellowPotion, OnlyTheFirstOfASceneAddsTwoHundredFiftyCoins) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    Take(run, "YellowPotion");
    // coinsCounter is static and not tied to this run's manager object, so an exact 250 also needs
    // it to be zero when the level starts.
    EXPECT_EQ(level::GameManager::coinsCounter, 250);
    Take(run, "YellowPotion");
    EXPECT_EQ(level::GameManager::coinsCounter, 250);
    // The second potion is counted although it pays nothing: the counter tells the first from
    // later ones.
    EXPECT_EQ(run.Movement().collisionCounterYellow, 2);
}

TEST(ContactGreenPotion, CountsDownTenSecondsOverTheHeadAndASecondOneRestartsIt) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    auto& pm = run.Movement();
    Take(run, "GreenPotion");
    ASSERT_TRUE(pm.runTimer);
    ASSERT_TRUE(pm.textObject);
    ASSERT_TRUE(pm.textOverHead);
    EXPECT_TRUE(pm.textObject->IsDescendantOf(&run.Player()));
    // Two frames have passed, so about 9.97 s are left and the label still reads 10; after five
    // more seconds it reads 5. Cutting off the fraction could show 9 and 4 instead.
    EXPECT_EQ(pm.textOverHead->text, "10");
    EXPECT_FALSE(pm.affectedByTraps);
    // These plain pointers are kept for comparing addresses after the second potion. They must not
    // be followed once the countdown has ended and its objects are gone.
    Object* label = pm.textObject.get();
    Object* glow = pm.potionGreenTakeParticleTemp.get();
    ASSERT_NE(glow, nullptr);

    run.Frames(Seconds(5));
    EXPECT_EQ(pm.textOverHead->text, "5");
    Take(run, "GreenPotion");
    EXPECT_NEAR(pm.timeLeft, 10, 0.05f);
    EXPECT_EQ(pm.textObject.get(), label) << "no second label";
    EXPECT_EQ(pm.potionGreenTakeParticleTemp.get(), glow) << "no second glow";

    // This is about 14 s after the first potion, whose own 10 s have run out. Unlike the periods
    // started by hits, the earlier one must not end the invulnerability here.
    run.Frames(Seconds(9));
    EXPECT_FALSE(pm.affectedByTraps) << "the invulnerability restarted at 10 s too";
    run.Frames(Seconds(1.2));
    EXPECT_FALSE(pm.runTimer);
    EXPECT_FALSE(pm.textObject);
    EXPECT_FALSE(pm.potionGreenTakeParticleTemp);
    EXPECT_TRUE(pm.affectedByTraps);
    // The scene is searched as well, because an empty handle alone would not reveal a label left
    // behind.
    EXPECT_EQ(run.scene().Find("TimerForGreenPotion"), nullptr);

    Take(run, "GreenPotion");  // a later one builds new ones
    EXPECT_TRUE(pm.textObject);
    EXPECT_TRUE(pm.runTimer);
}

TEST(ContactWarning, OnlyTheFirstSignOfASceneTypesTheWarningInRed) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    run.Frames(Seconds(3));  // the level's own tip has come and gone from the label
    auto& pm = run.Movement();
    pm.tipSentence = "Mind the spikes!";
    run.Player().SetPosition(run.Object("WarnA")->position());
    run.Frames(2);
    EXPECT_EQ(pm.warningCounter, 1);
    EXPECT_EQ(pm.tipText->color, (engine::Color{1.0f, 0.38431373f, 0.3254902f, 1.0f}));
    // At 60 fps, 0.02 s is 1.2 frames, so each character takes two. The 16 characters need 32
    // frames, a little over half a second.
    run.Frames(Seconds(1));  // one character every 0.02 s, on whole frames
    EXPECT_EQ(pm.tipText->text, "Mind the spikes!");
    run.Frames(Seconds(3.5));  // held 3 s, hidden, cleared
    EXPECT_EQ(pm.tipText->text, "");

    run.Player().SetPosition(run.Object("WarnB")->position());
    // Thirty frames would be enough for about 15 characters, so an empty label shows that the
    // second sign types nothing, though it is counted.
    run.Frames(Seconds(0.5));
    EXPECT_EQ(pm.warningCounter, 2);
    EXPECT_EQ(pm.tipText->text, "");
}

TEST(ContactWarning, ASignDuringAnInvulnerabilityPeriodLetsThePeriodEnd) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    Take(run, "BluePotion");
    Hit(run, "Enemies");
    // The sign starts its own timed text while the period is still waiting to end. If that cut the
    // period off, the spikes would stay triggers and affectedByTraps would stay false.
    run.Player().SetPosition(run.Object("WarnA")->position());
    run.Frames(Seconds(3.2));
    EXPECT_TRUE(run.Movement().affectedByTraps);
    EXPECT_FALSE(run.Object("SpikesA")->GetComponent<engine::BoxCollider2D>()->isTrigger());
}

TEST(ContactPortal, CarriesTheCharacterAfterOneSecondWithTheCameraOffMeanwhile) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    Object* camera = run.Object("FollowCamera");
    ASSERT_NE(camera, nullptr);
    // The entry point lies off the plane at z 0.5, so that the check for z 0 after the move shows
    // the portal sets it.
    run.Player().SetPosition({60, 1, 0.5f});
    run.Frames(2);
    EXPECT_FALSE(camera->activeSelf());
    // The 70 lies halfway between the entry at 60 and the exit at 80, so only the jump itself
    // meets the condition. The tolerance of 3 below covers the two frames already run.
    int frames = run.FramesUntil([&] { return run.Player().position().x > 70; }, 120);
    EXPECT_NEAR(frames, 60, 3) << "moved about one second after entering";
    EXPECT_NEAR(run.Player().position().x, 80, 1e-3);
    EXPECT_NEAR(run.Player().position().y, 3, 0.1);
    EXPECT_EQ(run.Player().position().z, 0);
    EXPECT_TRUE(camera->activeSelf());
    auto* fade = run.Object("LevelChanger")->GetComponent<engine::Animator>();
    EXPECT_TRUE(fade->GetBool("FadeIn"));
}

TEST(ContactDangerMark, EveryEntryIntoTheArenaSetsTheGiantOnTheCharacter) {
    LevelRun run("TestPickups");
    UntilGrounded(run);
    // The boss flags are static and outlive a scene, so they are reset before the first entry and
    // after each one; otherwise an old value could pass the checks.
    enemies::BossGiant::Calm();
    engine::Vec3 home = run.Player().position();
    Object* mark = run.scene().Instantiate(engine::Templates::Get("DangerMark"), home + engine::Vec3{6, 0, 0});
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        run.Player().SetPosition(mark->position());
        run.Frames(2);
        EXPECT_TRUE(enemies::BossGiant::bossIsAttacking);
        EXPECT_FALSE(enemies::BossGiant::bossIsPatrolling);
        // Going home ends the contact, so the next move to the mark counts as a new entry. A mark
        // that works only once would fail in the second round.
        run.Player().SetPosition(home);
        run.Frames(2);
        enemies::BossGiant::Calm();  // as a death would
    }
}
