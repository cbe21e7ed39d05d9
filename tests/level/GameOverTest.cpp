// The end of an attempt: the reload with no checkpoint, the respawn that puts
// the level back as it was at the checkpoint, and repeated reports of a death.
#include "enemies/BossGiant.h"
#include "enemies/BossZombie.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "hazards/HomingMissile.h"
#include "level/CheckpointController.h"
#include "level/SoundManager.h"
#include "player/Collectibles.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Vec3;
using level::CheckpointController;
using level::GameManager;
using testing_support::Label;
using testing_support::LevelRun;
using testing_support::Place;
using testing_support::Seconds;
using testing_support::Touch;

namespace {

// Scene names of the controls that a death hides and a respawn has to show again.
const char* const kTouchButtons[] = {"RightButton", "LeftButton", "JumpButton", "ShootButton", "PauseButton"};

// Game-over runs leave the global audio pause as they found it.
class GameOverTest : public ::testing::Test {
protected:
    // The pause is global and outlives the level, so a test that ends between a death and its
    // reload or respawn would otherwise hand a silenced game to the next test.
    void TearDown() override { engine::AudioSource::SetGlobalPause(false); }
};

// Looked up again at each call because a reload replaces the scene, and a reference kept from
// before would point into the old one.
engine::Animator& Fade(LevelRun& run) { return *run.Object("LevelChanger")->GetComponent<engine::Animator>(); }

// A stand-in for a red homing missile: the controller only needs the component.
engine::Template TestMissile() {
    // The template registry outlives a single test, so the name is registered on first use and
    // reused after that.
    if (!engine::Templates::Has("TestMissileRed"))
        engine::Templates::Register("TestMissileRed", [](engine::Scene& s) -> Object& {
            Object& o = s.CreateObject("TestMissileRed");
            o.AddComponent<hazards::HomingMissile>();
            return o;
        });
    return engine::Templates::Get("TestMissileRed");
}

// Live, active objects of that name in scene order. Callers rely on the order: back() is taken as
// the most recently created one.
std::vector<Object*> Named(LevelRun& run, const std::string& name) {
    std::vector<Object*> out;
    for (Object* o : run.scene().objects())
        if (o->name() == name && !o->destroyed() && o->activeInHierarchy()) out.push_back(o);
    return out;
}

}  // namespace

TEST_F(GameOverTest, FirstCallFreezesTheCharacterSilencesTheLevelAndShowsTheText) {
    LevelRun run("TestFlat");
    // Five frames in, the banner is still being typed, so there is a running routine for the game
    // over to stop.
    run.Frames(5);
    GameManager& gm = run.Manager();
    // No frame runs before the checks below, so all of this has to happen inside the call itself.
    gm.GameOver();
    // Object() finds nothing for a hidden object, so a null result is what "hidden" looks like
    // here.
    for (const char* b : kTouchButtons) EXPECT_FALSE(run.Object(b)) << b << " hidden";
    EXPECT_FALSE(run.Movement().canControl);
    EXPECT_EQ(run.Movement().horizontalMove, 0);
    EXPECT_TRUE(run.Movement().animator->GetBool("IsDead"));
    EXPECT_TRUE(engine::AudioSource::GlobalPause());
    EXPECT_TRUE(gm.soundManager->gameoverSound->isPlaying()) << "it ignores the pause";
    EXPECT_EQ(Label(run, "TextGameOver").text, gm.GameOverSentence);
    EXPECT_EQ(Label(run, "TextTips").text, "");
    EXPECT_EQ(Label(run, "TextLevelNumber").text, "");
    auto c = run.Body().constraints();
    EXPECT_TRUE(c.freezePositionX);
    EXPECT_FALSE(c.freezePositionY) << "the dead character may still fall";
    EXPECT_TRUE(c.freezeRotation);
    EXPECT_FALSE(run.Player().GetComponent<engine::CircleCollider2D>()->enabled);
    // The manager owns one routine after the call. A count of 2 would mean that the banner's
    // typing still runs beside the death sequence and could write its label again.
    EXPECT_EQ(run.scene().routines().CountOf(&gm), 1u) << "typing stopped, the sequence alone runs";
}

// Both paths fade out 3 s after the death and end 1 s later.
TEST_F(GameOverTest, BothPathsFadeAtThreeSecondsAndEndAtFour) {
    struct Case {
        const char* path;
        int checkpoints;
    };
    // The checkpoint count picks the path: 0 reloads the scene, and a positive count respawns in
    // the same scene at ReachedPoint.
    for (Case c : {Case{"reload", 0}, Case{"respawn", 1}}) {
        SCOPED_TRACE(c.path);
        LevelRun run("TestFlat");
        run.Frames(5);
        GameManager::checkPointCounter = c.checkpoints;
        CheckpointController::ReachedPoint = {12, 1, 0};
        // Kept for comparing addresses only. After a reload the object behind it is gone and must
        // not be read.
        GameManager* first = &run.Manager();
        first->GameOver();
        int toFade = run.FramesUntil([&] { return Fade(run).GetBool("FadeOut"); }, 400);
        EXPECT_NEAR(toFade, Seconds(3), 2);
        auto ended = [&] {
            // The two paths end in different ways: a reload brings a new manager, while a respawn
            // keeps the manager and gives control back to the character.
            if (c.checkpoints == 0) return &run.Manager() != first;
            return run.Movement().canControl;
        };
        // The second wait starts where the first stopped, so the sum counts from the death: about
        // 180 frames to the fade and 240 to the end.
        int toEnd = toFade + run.FramesUntil(ended, 400);
        EXPECT_NEAR(toEnd, Seconds(4), 2);
        if (c.checkpoints == 0) {
            EXPECT_EQ(run.scene().name(), "TestFlat");
            EXPECT_EQ(run.Manager().gameoverCounter, 0);
        } else {
            EXPECT_EQ(run.Player().position(), (Vec3{12, 1, 0}));
        }
        EXPECT_FALSE(engine::AudioSource::GlobalPause());
        EXPECT_EQ(Label(run, "TextGameOver").text, "");
    }
}

TEST_F(GameOverTest, ReloadStartsAgainWithNoCoinsOrKeysAndLeavesTheBankAlone) {
    LevelRun run("TestFlat");
    run.store().SetInt("Coins", 120);
    run.Frames(5);
    // Coins of the attempt and coins in the bank are separate. These 9 were never banked, so the
    // reload drops them and the stored 120 stays.
    GameManager::coinsCounter = 9;
    GameManager::keysCounter = 3;
    run.Manager().GameOver();
    // Two frames past the 4 s reload, to cover the tolerance of two frames that the timing test
    // allows.
    run.Frames(Seconds(4) + 2);
    EXPECT_EQ(GameManager::coinsCounter, 0);
    EXPECT_EQ(GameManager::keysCounter, 0);
    EXPECT_EQ(run.store().GetInt("Coins"), 120);
    EXPECT_TRUE(run.Movement().canControl);
    // The new scene's countdown has run for only a few frames since 180, whatever was left on the
    // old one.
    EXPECT_GT(run.Manager().timeLeft, 179);
}

TEST_F(GameOverTest, RepeatedCallsOnlyRepeatTheFreezeAndCount) {
    LevelRun run("TestFlat");
    run.Frames(5);
    GameManager* gm = &run.Manager();
    gm->GameOver();
    run.Frames(30);
    // Two calls within one frame stand for two things reporting the same death. With the first
    // call this makes 1 + 3 * 2 = 7.
    for (int i = 0; i < 3; ++i) {
        gm->GameOver();
        gm->GameOver();
        run.Frames(1);
    }
    EXPECT_EQ(gm->gameoverCounter, 7);
    EXPECT_EQ(run.scene().routines().CountOf(gm), 1u);
    // Still the first call's timeline: the reload comes 4 s after it.
    int more = run.FramesUntil([&] { return &run.Manager() != gm; }, 400);
    // 30 + 3 frames have already passed, so about 207 more are expected. A sequence started over
    // by the last call would end near frame 273 instead of 240.
    EXPECT_NEAR(30 + 3 + more, Seconds(4), 2);
}

TEST_F(GameOverTest, CountdownRunningOutWhileDyingStartsNoSecondSequence) {
    LevelRun run("TestFlat");
    run.Frames(5);
    GameManager* gm = &run.Manager();
    // Half a second is 30 frames, so the countdown reaches zero well inside the 4 s death
    // sequence.
    gm->timeLeft = 0.5f;
    gm->GameOver();
    run.Frames(Seconds(1.5));
    EXPECT_EQ(Label(run, "TextTimer").text, "0");
    // Of the 90 frames run, about 60 come after zero, and each adds a call; 30 is a loose lower
    // bound.
    EXPECT_GT(gm->gameoverCounter, 30) << "the countdown keeps reporting the death";
    EXPECT_EQ(run.scene().routines().CountOf(gm), 1u);
    int more = run.FramesUntil([&] { return &run.Manager() != gm; }, 400);
    EXPECT_NEAR(Seconds(1.5) + more, Seconds(4), 2);
}

// The level at a checkpoint: coin A and key 1 before it, coin B and key 2
// after it, an enemy taken out after it, a missile that exploded before it.
TEST_F(GameOverTest, RespawnPutsTheLevelBackAsItWasAtTheCheckpoint) {
    LevelRun run("TestExit");
    run.Frames(2);
    GameManager& gm = run.Manager();
    // Stands in for the record an exploding missile leaves. Both lists get an entry, since the
    // respawn needs a place and a template for each missile.
    gm.missilesLocations.push_back({20, 3});
    gm.missilesTypes.push_back(TestMissile());
    Object* coinA = &Place(run, "Coin", {-14, 0.5f, 0});
    Object* key1 = &Place(run, "Key", {-12, 0.5f, 0});
    Touch(run, coinA->position());
    Touch(run, key1->position());
    Object* flag = &Place(run, "Checkpoint", {-20, 1.25f, 0});
    Touch(run, flag->position());
    // Stops the test here if the flag was missed. With no checkpoint the death would reload the
    // scene, and the object pointers used further down would be dead.
    ASSERT_EQ(GameManager::checkPointCounter, 1);
    Vec3 respawnAt = CheckpointController::ReachedPoint;

    // Collected after the checkpoint, so the respawn has to take this coin and key off the counts
    // (2 back to 1) and lay them out again.
    Object* coinB = &Place(run, "Coin", {-24, 0.5f, 0});
    Object* key2 = &Place(run, "Key", {-26, 0.5f, 0});
    Touch(run, coinB->position());
    Touch(run, key2->position());
    ASSERT_EQ(GameManager::coinsCounter, 2);
    ASSERT_EQ(GameManager::keysCounter, 2);
    Object& enemy = run.scene().CreateObject("Crusher");
    // An inactive enemy on the list is how a defeated one is recorded. The respawn switches it on
    // again and empties the list, so a later death does not handle it twice.
    enemy.SetActive(false);
    GameManager::enemiesToInstantiate.emplace_back(&enemy);
    Object& trap = run.scene().CreateObject("Saw");
    // Starts as a trigger so that the respawn's change back to a solid collider can be seen.
    trap.AddComponent<engine::CircleCollider2D>().SetTrigger(true);  // the trap that killed
    gm.traps.emplace_back(&trap);
    // A missile still flying at the moment of death. It must go, or the level would hold it in
    // addition to the one rebuilt from the record.
    Object* liveMissile = run.scene().Instantiate(TestMissile(), {30, 3, 0}, {}, run.Object("Traps"));
    run.Frames(1);

    // Far enough from 180 that the refill on respawn cannot be mistaken for time simply left over.
    gm.timeLeft = 60;
    run.Player().SetPosition({-30, 0.5f, 0});
    run.Frames(1);
    gm.GameOver();
    // The missiles are counted one frame after the call, long before the respawn at 4 s could have
    // rebuilt any.
    run.Frames(1);
    EXPECT_EQ(Named(run, "TestMissileRed").size(), 0u) << "missiles leave with the death";
    (void)liveMissile;
    // The respawn is due 4 s after the death; 5 s is just the limit for waiting.
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(5));

    EXPECT_EQ(GameManager::coinsCounter, 1);
    EXPECT_EQ(GameManager::keysCounter, 1);
    EXPECT_EQ(run.Player().position(), respawnAt);
    EXPECT_GT(gm.timeLeft, 178) << "the countdown starts from 180 again, whatever the level began with";
    auto coins = Named(run, "Coin");
    // Collected coins stay in the scene as active objects, so they are counted too. The position
    // and the scale of 1 then identify the last one as the fresh copy.
    ASSERT_EQ(coins.size(), 3u) << "A and B collected, plus B's fresh copy";
    Object* fresh = coins.back();
    EXPECT_EQ(fresh->position(), coinB->position());
    EXPECT_EQ(fresh->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(coinB->tag(), "Untagged") << "a collected coin is put back once only";
    EXPECT_EQ(coinA->tag(), "Untagged");
    EXPECT_EQ(Named(run, "Key").back()->position(), key2->position());
    EXPECT_TRUE(enemy.activeSelf());
    EXPECT_TRUE(GameManager::enemiesToInstantiate.empty());
    auto missiles = Named(run, "TestMissileRed");
    ASSERT_EQ(missiles.size(), 1u) << "every recorded missile is back";
    EXPECT_EQ(missiles[0]->position(), (Vec3{20, 3, 0}));
    EXPECT_EQ(missiles[0]->parent(), run.Object("Traps"));
    // One key is still held, so the first icon stays at full size and the second is shrunk to
    // nothing.
    EXPECT_EQ(player::KeyController::keysImages[0]->object().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(player::KeyController::keysImages[1]->object().localScale(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(trap.GetComponent<engine::CircleCollider2D>()->isTrigger());

    auto& body = run.Body();
    auto c = body.constraints();
    // The freeze of the death is lifted on X, while rotation stays frozen, as it must during
    // normal play to keep the character upright.
    EXPECT_FALSE(c.freezePositionX);
    EXPECT_FALSE(c.freezePositionY);
    EXPECT_TRUE(c.freezeRotation);
    EXPECT_FLOAT_EQ(body.mass(), 1);
    EXPECT_FLOAT_EQ(body.gravityScale(), 3);
    EXPECT_FLOAT_EQ(body.drag(), 0);
    EXPECT_TRUE(run.Player().GetComponent<engine::CircleCollider2D>()->enabled);
    EXPECT_FALSE(run.Movement().animator->GetBool("IsDead"));
    // Back to zero so that the next death counts as a first call again and starts a full sequence;
    // the second death below depends on it.
    EXPECT_EQ(gm.gameoverCounter, 0);
    for (const char* b : kTouchButtons) EXPECT_TRUE(run.Object(b)) << b;
    EXPECT_TRUE(run.Object("FollowCamera"));
    EXPECT_FALSE(engine::AudioSource::GlobalPause());
    ASSERT_TRUE(gm.soundManager->CurrentTrack());
    EXPECT_TRUE(gm.soundManager->CurrentTrack()->isPlaying()) << "the world's track from its start";

    // A second death after the same checkpoint restores the same state, and
    // the coin collected after the first respawn comes back again.
    Touch(run, fresh->position());
    // One coin kept from the checkpoint plus the fresh copy. The second respawn takes the count
    // back to 1.
    EXPECT_EQ(GameManager::coinsCounter, 2);
    gm.GameOver();
    run.Frames(Seconds(4) + 2);
    EXPECT_EQ(GameManager::coinsCounter, 1);
    // A, B, the first copy (now collected) and the second copy.
    EXPECT_EQ(Named(run, "Coin").size(), 4u);
    EXPECT_EQ(Named(run, "Coin").back()->position(), coinB->position());
    // The missile from the first respawn leaves with the second death, and the record stays in the
    // lists, so rebuilding gives one again.
    EXPECT_EQ(Named(run, "TestMissileRed").size(), 1u) << "the missile is rebuilt again, not twice";
}

TEST_F(GameOverTest, RespawnTakesAwayTheRedAndBluePotions) {
    LevelRun run("TestFlat");
    run.Frames(2);
    // Setting the count by hand chooses the respawn path without touching a flag.
    GameManager::checkPointCounter = 1;
    CheckpointController::ReachedPoint = {-7, 1, 0};
    auto& move = run.Movement();
    move.redPotionPicked = true;
    move.bluePotionPicked = true;
    run.Player().SetLocalScale({1.5f, 1.5f, 1});
    run.Manager().GameOver();
    // Checked one frame after the death, so the potions and the enlarged size go at once and not
    // at the respawn 4 s later.
    run.Frames(1);
    EXPECT_FALSE(move.redPotionPicked);
    EXPECT_FALSE(move.bluePotionPicked);
    EXPECT_EQ(run.Player().localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(run.Object("FollowCamera")) << "the camera rig waits for the respawn";
}

TEST_F(GameOverTest, DeathStopsARunningWinSequence) {
    LevelRun run("TestExit");
    run.Frames(2);
    GameManager& gm = run.Manager();
    GameManager::checkPointCounter = 1;
    CheckpointController::ReachedPoint = {-7, 1, 0};
    gm.WinLevel();
    // Half a second into the win, whose panel would open 5 s after it, so the death falls inside
    // that wait.
    run.Frames(Seconds(0.5));
    gm.GameOver();
    // Long enough for both: the respawn is due after 4 s and the cancelled panel would have come
    // after 4.5 s.
    run.Frames(Seconds(6));
    EXPECT_FALSE(run.Object("LevelCompleteContent")) << "the panel never comes";
    EXPECT_FALSE(gm.starOneAnimator);
    // Neither sequence is left: the win was stopped and the death ran to its end.
    EXPECT_EQ(run.scene().routines().CountOf(&gm), 0u);
}

// Every death calls the giant off; only the respawn must also take back the
// keys the bosses dropped, since the reload builds a new scene anyway and a
// key kept across a respawn would open the exit twice.
TEST_F(GameOverTest, EveryDeathCalmsTheGiantAndARespawnTakesBackTheBossKeys) {
    for (bool respawn : {false, true}) {
        SCOPED_TRACE(respawn ? "respawn" : "reload");
        LevelRun run("TestFlat");
        run.Frames(2);
        if (respawn) {
            GameManager::checkPointCounter = 1;
            CheckpointController::ReachedPoint = {-7, 1, 0};
        }
        // Rouses the giant first, so the calm flags checked below are the work of the game over
        // and not just their starting values.
        enemies::BossGiant::Alarm();
        Object* giantKey = &Place(run, "Key", {20, 0.5f, 0});
        Object* zombieKey = &Place(run, "Key", {24, 0.5f, 0});
        // An inactive key is not found by name, so it can be removed only through the boss's own
        // record of it.
        zombieKey->SetActive(false);  // already collected
        enemies::BossGiant::keyGeneratedBoss = giantKey;
        enemies::BossZombie::keyGeneratedZombie = zombieKey;
        // A Ref turns empty when its object is destroyed, which a plain pointer could not show.
        engine::Ref<Object> giantRef(giantKey), zombieRef(zombieKey);
        run.Manager().GameOver();
        run.Frames(1);
        EXPECT_TRUE(enemies::BossGiant::bossIsPatrolling);
        EXPECT_FALSE(enemies::BossGiant::bossIsAttacking);
        // Only one frame has passed, so in the reload case the old scene is still there and both
        // keys must still exist. In the respawn case both must be gone.
        EXPECT_EQ(!giantRef, respawn);
        EXPECT_EQ(!zombieRef, respawn);
    }
}

// The death as it looks: the character's death pose hops up from where it
// died and drops out of the view, fading, while the view rests on that spot
// (with a checkpoint the game over switches the view off anyway); a respawn
// brings the character's own picture and the view back to it.
TEST_F(GameOverTest, TheDeathPoseHopsAndDropsWhileTheViewRestsAndARespawnBringsTheCharacterBack) {
    for (int checkpoints : {0, 1}) {
        SCOPED_TRACE(checkpoints ? "respawn" : "reload");
        LevelRun run("TestFlat");
        run.Frames(5);
        GameManager::checkPointCounter = checkpoints;
        CheckpointController::ReachedPoint = {12, 1, 0};
        // Copied before the death, since the body moves afterwards and the figure's path is
        // measured from here.
        const Vec3 spot = run.Player().position();
        // Fetched before the death because with a checkpoint the rig is switched off and Object()
        // would no longer find it. The respawn keeps the scene, so the reference holds until the
        // end.
        auto& rig = *run.Object("FollowCamera")->GetComponent<engine::FollowCamera>();
        run.Manager().GameOver();
        run.Frames(1);
        auto figures = [&] { return Named(run, "DeathFigure"); };
        ASSERT_EQ(figures().size(), 1u);
        Object* figure = figures().front();
        auto& picture = *figure->GetComponent<engine::SpriteRenderer>();
        // The character's own renderer is switched off while the separate figure is drawn; with
        // both on there would be two of them.
        EXPECT_FALSE(run.Player().GetComponent<engine::SpriteRenderer>()->enabled) << "one picture of the character";
        EXPECT_NE(picture.sprite.image.find("/dead_"), std::string::npos) << picture.sprite.image;
        // With a checkpoint the rig is off, so what it follows during the death does not matter.
        if (!checkpoints) {
            ASSERT_NE(rig.follow.get(), &run.Player()) << "the view does not chase the falling body";
            EXPECT_NEAR(rig.follow->position().x, spot.x, 1e-3);
        }
        float highest = spot.y, lowest = spot.y;
        // About 2.5 s after the death, which stays short of the 4 s mark, so the figure pointer is
        // still good in both cases.
        for (int i = 0; i < Seconds(2.5); ++i) {
            run.Frames(1);
            highest = std::max(highest, figure->position().y);
            lowest = std::min(lowest, figure->position().y);
        }
        EXPECT_GT(highest, spot.y + 1.5f) << "a hop up first";
        EXPECT_LT(lowest, spot.y - 10) << "then out of the level's view";
        EXPECT_FLOAT_EQ(picture.color.a, 0) << "faded out";
        if (!checkpoints) continue;  // the reload makes a new level, tested above
        run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(3));  // the respawn, at 4 s as ever
        run.Frames(1);
        EXPECT_TRUE(figures().empty());
        EXPECT_TRUE(run.Player().GetComponent<engine::SpriteRenderer>()->enabled);
        EXPECT_EQ(rig.follow.get(), &run.Player());
    }
}
