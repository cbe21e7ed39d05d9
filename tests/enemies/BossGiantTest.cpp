// The giant boss on flat ground: its patrol and facing between its marks,
// the gait chosen by the distance, the strike, hits while a hit is still
// shaking the camera, its death and key, and what a respawn gives back.
#include "enemies/BossGiant.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "level/CheckpointController.h"
#include "player/BulletController.h"
#include "tests/support/LevelRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;
using enemies::BossGiant;
using engine::Object;

namespace {

constexpr float kGiantFeet = 1.2f;  // the giant's pivot above the ground it stands on

struct Arena {
    LevelRun run{"TestFlat"};
    Object* giant = nullptr;
    Object* first = nullptr;
    Object* second = nullptr;
    BossGiant& boss() { return *giant->GetComponent<BossGiant>(); }
    engine::Animator& camera() { return *run.Object("FollowCamera")->GetComponent<engine::Animator>(); }

    explicit Arena(float x = 20, float firstX = 14, float secondX = 26) {
        BossGiant::Calm();
        first = &run.scene().CreateObject("GiantMark1");
        first->SetPosition({firstX, kGiantFeet, 0});
        second = &run.scene().CreateObject("GiantMark2");
        second->SetPosition({secondX, kGiantFeet, 0});
        giant = run.scene().Instantiate(engine::Templates::Get("BossGiantSpring"), {x, kGiantFeet, 0});
        boss().firstPlace.Reset(first);
        boss().secondPlace.Reset(second);
        run.Frames(1);
    }
    // The character at (x, y) with the giant engaged; one physics step of the giant.
    void StepWithPlayerAt(float x, float y) {
        run.Player().SetPosition({x, y, 0});
        boss().FixedUpdate();
    }
    int Keys() {
        int n = 0;
        for (Object* o : run.scene().objects())
            if (o->name() == "KeyPurple" && !o->destroyed()) ++n;
        return n;
    }
};

}  // namespace

TEST(BossGiant, PatrolFacesLeftTowardTheFirstMarkAndTurnsTwoUnitsShortOfIt) {
    Arena a;
    BossGiant& g = a.boss();
    ASSERT_TRUE(g.goToFirstMark);
    a.run.Frames(2);
    EXPECT_FALSE(g.facingRight) << "heading for the first mark (left) it faces left";
    EXPECT_LT(a.giant->localScale().x, 0) << "drawn mirrored";
    float nearest = 100;
    a.run.FramesUntil(
        [&] {
            nearest = std::min(nearest, a.giant->position().x - 14);
            return !g.goToFirstMark;
        },
        600);
    EXPECT_FALSE(g.goToFirstMark);
    EXPECT_NEAR(nearest, 2, 0.05f) << "switches within 2 units, at 2 u/s";
    a.run.Frames(3);
    EXPECT_TRUE(g.facingRight) << "now heading right for the second mark";
    EXPECT_NEAR(a.giant->position().y, kGiantFeet, 0.02f);
    EXPECT_TRUE(a.boss().giantIdlePatroling->isPlaying());
    EXPECT_FALSE(a.boss().giantFollowPlayer->isPlaying());
}

TEST(BossGiant, GaitBandsByDistanceAndTheirBoundaries) {
    struct Case {
        const char* name;
        float d;           // horizontal distance to the character, at the giant's height
        float speed;       // attackSpeed after the step (-1: unchanged)
        const char* gait;  // the bool set, or "" when nothing changes
        bool strikeArea;
        bool jumps;
    };
    const Case cases[] = {
        {"far: run", 20, 5, "Run", false, false},
        {"beyond the run band", 100, -1, "", false, false},
        {"on the jump boundary", 6, -1, "", false, false},
        {"jump band", 5, 3, "Jump", false, true},
        {"on the walk boundary", 4, -1, "", false, false},
        {"walk band", 3, 3, "Walk", false, false},
        {"on the strike boundary", 1.875f, -1, "", false, false},
        {"strike", 1, 0, "Attack", true, false},
    };
    for (const Case& c : cases) {
        // The character straight above the giant: the distance is exactly
        // the height between them and the chase step does not move it.
        Arena a(20);
        BossGiant& g = a.boss();
        BossGiant::Alarm();
        g.attackSpeed = 0.25f;                 // a value no band writes
        g.attackDistance = 1.875f;             // near the default 1.9, and exact in binary
        a.giant->SetPosition({20, 1.25f, 0});  // its probe just above the ground
        auto& anim = *a.giant->GetComponent<engine::Animator>();
        for (const char* b : {"Walk", "Run", "Jump", "Attack"}) anim.SetBool(b, false);  // the patrol walked
        a.StepWithPlayerAt(20, 1.25f + c.d);
        if (c.speed >= 0) EXPECT_FLOAT_EQ(g.attackSpeed, c.speed) << c.name;
        else EXPECT_FLOAT_EQ(g.attackSpeed, 0.25f) << c.name << ": keeps its speed";
        for (const char* b : {"Walk", "Run", "Jump", "Attack"})
            EXPECT_EQ(anim.GetBool(b), std::string(b) == c.gait) << c.name << ": " << b;
        EXPECT_EQ(g.circleCollider->enabled, c.strikeArea) << c.name;
        EXPECT_EQ(g.isJumping, c.jumps) << c.name;
    }
}

TEST(BossGiant, FirstChaseStepWithNoSpeedStandsAndJumpsAtMostOncePerFourSeconds) {
    Arena a(20);
    BossGiant& g = a.boss();
    BossGiant::Alarm();
    a.StepWithPlayerAt(40, kGiantFeet);
    EXPECT_NEAR(a.giant->position().x, 20, 1e-4) << "attackSpeed starts at 0";
    EXPECT_FALSE(BossGiant::bossIsPatrolling) << "the chase step clears the patrol";
    ASSERT_TRUE(a.run.Object("SoundManager"));

    int jumps = 0;
    bool wasJumping = false;
    for (int i = 0; i < Seconds(5); ++i) {
        // Keep the character 5 units ahead: always the jump band.
        a.run.Player().SetPosition({a.giant->position().x + 5, kGiantFeet, 0});
        a.run.Frames(1);
        if (g.isJumping && !wasJumping) ++jumps;
        wasJumping = g.isJumping;
    }
    EXPECT_EQ(jumps, 2) << "at 0 s and 4 s";
    EXPECT_TRUE(BossGiant::bossIsAttacking) << "lands within the second its ground check rests";
}

TEST(BossGiant, StrikeThatMissesAndOneThatHits) {
    {
        // The character jumps back out of reach: the strike area stays
        // empty and the character lives.
        Arena a(-3);
        BossGiant::Alarm();
        a.boss().attackSpeed = 0;
        a.run.Frames(Seconds(0.1));
        a.run.Player().SetPosition({-4.6f, 0.6f, 0});
        a.run.Frames(1);
        EXPECT_TRUE(a.boss().circleCollider->enabled) << "striking";
        a.run.Player().SetPosition({-12, 0.6f, 0});
        a.run.Frames(Seconds(0.5));
        EXPECT_TRUE(a.run.Movement().canControl) << "missed";
    }
    {
        Arena a(-3);
        BossGiant::Alarm();
        a.run.FramesUntil([&] { return !a.run.Movement().canControl; }, Seconds(3));
        EXPECT_FALSE(a.run.Movement().canControl) << "caught and struck";
        EXPECT_TRUE(a.giant->activeSelf());
    }
}

TEST(BossGiant, HitsShakeTheCameraEngageAndTheThirteenthBulletKillsWithOneKey) {
    Arena a(20);
    BossGiant& g = a.boss();
    ASSERT_TRUE(BossGiant::bossIsPatrolling);
    g.TakeDamage(40);
    EXPECT_TRUE(BossGiant::bossIsAttacking) << "a hit while patrolling engages";
    EXPECT_TRUE(a.camera().GetBool("SmallShake"));
    a.run.Frames(3);
    g.TakeDamage(40);  // a second hit while the first still waits
    EXPECT_EQ(g.health, 420) << "both hits count";
    a.run.Frames(5);  // 0.13 s after the first hit, 0.08 s after the second
    EXPECT_FALSE(a.camera().GetBool("SmallShake")) << "each hit's routine ends the shake 0.1 s after its own start";

    for (int i = 0; i < 10; ++i) g.TakeDamage(40);
    EXPECT_EQ(g.health, 20) << "500 - 12 x 40";
    a.run.Frames(1);
    engine::Vec3 at = a.giant->position();
    g.TakeDamage(40);
    EXPECT_FALSE(a.giant->activeSelf()) << "the 13th bullet kills";
    EXPECT_TRUE(a.camera().GetBool("BigShake"));
    EXPECT_FALSE(a.camera().GetBool("SmallShake"));
    EXPECT_NEAR(a.giant->position().x, 20, 1e-4) << "back at its start, inactive";
    ASSERT_TRUE(BossGiant::keyGeneratedBoss);
    EXPECT_NEAR(BossGiant::keyGeneratedBoss->position().x, at.x, 1e-4) << "the key lies where it fell";
    EXPECT_EQ(a.Keys(), 1);
    ASSERT_EQ(level::GameManager::enemiesToInstantiate.size(), 1u);

    // Bullets still in flight pass where it stood: no second key.
    for (int i = 0; i < 3; ++i)
        a.run.scene().Instantiate(engine::Templates::Get(player::kBulletTemplate), {at.x - 2, at.y, 0});
    a.run.Frames(Seconds(0.5));
    EXPECT_EQ(a.Keys(), 1) << "the key is dropped once";
    EXPECT_EQ(level::GameManager::enemiesToInstantiate.size(), 1u) << "listed once";

    auto& rig = *a.run.Object("FollowCamera")->GetComponent<engine::FollowCamera>();
    EXPECT_GT(rig.noiseAmplitude, 0) << "the fall shakes the camera hard";
    a.run.Frames(Seconds(2));
    EXPECT_TRUE(a.camera().GetBool("BigShake")) << "nothing clears the bool";
    EXPECT_EQ(rig.noiseAmplitude, 0) << "but the quake has settled";
}

TEST(BossGiant, DeathOfTheCharacterMidChaseCalmsTheGiantAndARespawnBringsItBackWeak) {
    Arena a(6);
    BossGiant& g = a.boss();
    a.run.store().SetInt("Diamonds", 5);
    Object* flag = a.run.scene().Instantiate(engine::Templates::Get("Checkpoint"), {-7, 1.25f, 0});
    a.run.Frames(30);
    ASSERT_EQ(level::GameManager::checkPointCounter, 1);
    // The character dies while the giant chases it (far away, running).
    BossGiant::Alarm();
    a.run.Frames(3);
    ASSERT_TRUE(g.giantFollowPlayer->isPlaying());
    a.run.Manager().GameOver();
    EXPECT_FALSE(BossGiant::bossIsAttacking) << "a death calms the giant";
    EXPECT_TRUE(BossGiant::bossIsPatrolling);
    a.run.Frames(Seconds(4.5));
    ASSERT_TRUE(a.run.Movement().canControl) << "respawned";
    EXPECT_TRUE(g.giantIdlePatroling->isPlaying()) << "its patrol sound again";
    EXPECT_FALSE(g.giantFollowPlayer->isPlaying()) << "the chase sound stopped";

    // Killed after the checkpoint, it comes back where it started, as weak as it died.
    for (int i = 0; i < 13; ++i) g.TakeDamage(40);
    ASSERT_FALSE(a.giant->activeSelf());
    ASSERT_TRUE(BossGiant::keyGeneratedBoss);
    a.run.Manager().GameOver();
    a.run.Frames(Seconds(4.5));
    EXPECT_TRUE(a.giant->activeSelf()) << "restored";
    EXPECT_FALSE(BossGiant::keyGeneratedBoss) << "the dropped key is taken back";
    EXPECT_LE(g.health, 0) << "no field is reset";
    g.TakeDamage(40);
    EXPECT_FALSE(a.giant->activeSelf()) << "one more hit kills it";
    (void)flag;
}

TEST(BossGiant, GroundLostWhileNotJumpingGivesUpAndPatrolsThreeSecondsLater) {
    Arena a(20);
    BossGiant::Alarm();
    a.run.Frames(1);
    a.giant->SetPosition({20, 30, 0});  // far above the ground, falling
    a.boss().dynamicRigidbody = true;
    a.run.Frames(2);
    EXPECT_FALSE(BossGiant::bossIsAttacking) << "gave up";
    EXPECT_FALSE(BossGiant::bossIsPatrolling) << "idle";
    a.run.Frames(Seconds(3.1));
    EXPECT_TRUE(BossGiant::bossIsPatrolling);
}

// The jump's sideways push is the jump's: once the giant is down again it
// closes in at its gait's speed alone, not at the gait plus what the jump left.
TEST(BossGiant, AfterAJumpItWalksAtItsGaitSpeedAlone) {
    Arena a(20);
    BossGiant& g = a.boss();
    BossGiant::Alarm();
    a.run.Player().SetPosition({25, kGiantFeet, 0});  // the jump band
    ASSERT_TRUE(a.run.FramesUntil([&] { return g.isJumping; }, 10));
    auto ahead = [&](float by) { a.run.Player().SetPosition({a.giant->position().x + by, kGiantFeet, 0}); };
    // Ahead in the walk band from here on, before and after the landing.
    ASSERT_TRUE(a.run.FramesUntil(
        [&] {
            ahead(3);
            return !g.isJumping;
        },
        Seconds(2)));
    a.run.FramesUntil(
        [&] {
            ahead(3);
            return std::fabs(a.giant->position().y - kGiantFeet) < 0.02f;
        },
        Seconds(2));
    ahead(3);
    a.run.Frames(Seconds(0.2));  // settled on the ground
    float from = a.giant->position().x;
    for (int i = 0; i < Seconds(1); ++i) {
        ahead(3);
        a.run.Frames(1);
    }
    EXPECT_NEAR(a.giant->position().x - from, 3, 0.15f) << "the walk gait's 3 units/s";
    EXPECT_NEAR(g.rb->velocity().x, 0, 1e-3) << "no sideways speed kept from the jump";
    EXPECT_NEAR(a.giant->position().y, kGiantFeet, 0.05f) << "on the ground all along";
}
