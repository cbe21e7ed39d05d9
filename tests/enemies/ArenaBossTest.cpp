// The arena boss and its state behaviours: the calls for the second phase
// and for death at their thresholds, the one countdown before it can hurt,
// a dead boss that no longer hurts, and what each behaviour does to the
// animated object.
#include "enemies/Boss.h"
#include "enemies/BossArenaTemplates.h"
#include "enemies/BossBehaviours.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "player/Player.h"
#include "tests/support/TestGame.h"

#include <gtest/gtest.h>

#include <memory>

using enemies::Boss;
using engine::Animator;
using engine::AnimatorController;
using engine::Object;
using testing_support::TestGame;

namespace {

// The boss's four triggers on one state: nothing takes them, so what a
// frame asked for stays readable after it.
std::shared_ptr<AnimatorController> Calls() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* t : {"jump", "idle", "stageTwo", "death"}) c->AddTrigger(t);
    c->AddState("Any");
    return c;
}

// Members are built in the order they are declared, and later ones use earlier ones: the game must
// come first because the camera and the hero live in its scene.
struct ArenaBossTest : ::testing::Test {
    TestGame game;
    Object& camera = game.scene().CreateObject("Main Camera");
    // No transition takes the shake trigger, so once a hurt sets it, it stays readable until a
    // test resets it.
    Animator& shake = camera.AddComponent<Animator>([] {
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("shake");
        c->AddState("Still");
        return c;
    }());
    Object& hero = game.scene().CreateObject("Hero");
    player::Player& player = hero.AddComponent<player::Player>();
    engine::CircleCollider2D& heroBody = hero.AddComponent<engine::CircleCollider2D>();

    ArenaBossTest() {
        // A hurt needs both the tag and the Player component, so the hero gets the two of them
        // here.
        hero.SetTag("Player");
        player.health = 100;
    }
    // The default controller has no transitions and keeps the triggers readable. Tests that need
    // real states, such as Death or Rage, pass the shipped animations instead.
    Boss& MakeBoss(int health, std::shared_ptr<const AnimatorController> c = Calls()) {
        Object& o = game.scene().CreateObject("Boss");
        o.SetTag("Boss");
        o.AddComponent<Animator>(std::move(c));
        Boss& b = o.AddComponent<Boss>();
        b.health = health;
        b.damage = 10;
        b.camAnim.Reset(&shake);
        return b;
    }
    // The character's collider enters the boss's trigger area.
    void Touch(Boss& b) { b.OnTriggerEnter2D(heroBody); }
    // Adding a half rounds to the nearest frame, so 1.45 s is 87 frames even if the product comes
    // out slightly below 87.
    void Seconds(double s) { game.Frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace

TEST_F(ArenaBossTest, SecondPhaseAndDeathAreAskedForAtTheirThresholdsOnEveryFrame) {
    struct Case {
        int health;
        bool stageTwo, death;
    };
    // The values sit on both sides of each threshold: 26 and 25 for the second phase, 1 and 0 for
    // death. At 0 and below both triggers are expected together.
    for (Case c : {Case{100, false, false}, Case{26, false, false}, Case{25, true, false}, Case{1, true, false},
                   Case{0, true, true}, Case{-7, true, true}}) {
        Boss& b = MakeBoss(c.health);
        Animator& a = *b.object().GetComponent<Animator>();
        for (int frame = 1; frame <= 2; ++frame) {
            // Clearing both triggers before the frame proves that the boss asks again in frame 2,
            // rather than leaving the request of frame 1 standing.
            a.ResetTrigger("stageTwo");
            a.ResetTrigger("death");
            game.Frames(1);
            EXPECT_EQ(a.GetBool("stageTwo"), c.stageTwo) << "health " << c.health << ", frame " << frame;
            EXPECT_EQ(a.GetBool("death"), c.death) << "health " << c.health << ", frame " << frame;
        }
        // The boss of this case goes before the next one is made, so bosses do not pile up in the
        // scene.
        game.scene().Destroy(&b.object());
    }
}

TEST_F(ArenaBossTest, TimeBtwDamageCountsDownOnceThenEveryEntryHurts) {
    Boss& b = MakeBoss(100);
    Touch(b);
    // 87 frames stay just short of the 90 that make 1.5 s. The 6 frames added further down bring
    // the total to 93, just past it.
    Seconds(1.45);
    Touch(b);
    EXPECT_EQ(player.health, 100) << "no hurt within the first 1.5 s";
    EXPECT_FALSE(shake.GetBool("shake"));
    Seconds(0.1);
    Touch(b);
    EXPECT_EQ(player.health, 90);
    EXPECT_TRUE(shake.GetBool("shake"));
    Touch(b);  // in the same frame: no pause between two hurts
    EXPECT_EQ(player.health, 80);
    const float after = b.timeBtwDamage;
    EXPECT_LE(after, 0) << "a hurt does not start the countdown again";
    game.Frames(1);
    EXPECT_FLOAT_EQ(b.timeBtwDamage, after) << "once run out it is left alone";
    Touch(b);
    EXPECT_EQ(player.health, 70);
}

TEST_F(ArenaBossTest, OnlyTheCharacterIsHurtAndOnlyThroughItsPlayer) {
    Boss& b = MakeBoss(100);
    // With the countdown already run out, a missing hurt can only come from the tag or the missing
    // Player.
    b.timeBtwDamage = 0;
    Object& stone = game.scene().CreateObject("Stone");
    auto& stoneBody = stone.AddComponent<engine::BoxCollider2D>();
    b.OnTriggerEnter2D(stoneBody);
    EXPECT_FALSE(shake.GetBool("shake")) << "an untagged collider is not hurt";
    stone.SetTag("Player");  // tagged, but no Player to take the hurt
    b.OnTriggerEnter2D(stoneBody);
    EXPECT_EQ(player.health, 100);
}

TEST_F(ArenaBossTest, ADeadBossNoLongerHurtsButOneAtZeroNotYetInDeathStillDoes) {
    // The real animations are needed here, because entering their Death state is what sets isDead.
    // The plain trigger controller has no such state.
    Boss& b = MakeBoss(0, enemies::ArenaBossAnimations());
    b.timeBtwDamage = 0;
    Touch(b);
    EXPECT_EQ(player.health, 90) << "0 hit points, but the death state is not entered yet";
    // One frame is enough for the whole chain: the boss asks for death, the animator enters Death
    // and the state marks the boss dead.
    game.Frames(1);
    Animator& a = *b.object().GetComponent<Animator>();
    EXPECT_TRUE(a.IsInState("Death"));
    EXPECT_TRUE(b.isDead) << "entering the death state marks it dead";
    // The first touch left this trigger set, and it would otherwise look like a shake from the
    // touches below.
    shake.ResetTrigger("shake");
    Touch(b);
    Touch(b);
    EXPECT_EQ(player.health, 90);
    EXPECT_FALSE(shake.GetBool("shake"));
}

TEST_F(ArenaBossTest, TheSecondPhaseFollowsTheFirstFromEitherMoveAndDeathFromAnyPhase) {
    for (const char* from : {"Idle", "Jump"}) {
        Boss& b = MakeBoss(100, enemies::ArenaBossAnimations());
        Animator& a = *b.object().GetComponent<Animator>();
        game.Frames(1);
        a.Play(from);
        // 25 is the highest health that asks for the second phase, so the move being played must
        // give way to Rage.
        b.health = 25;
        game.Frames(2);
        EXPECT_TRUE(a.IsInState("Rage")) << from;
        Seconds(1.2);  // the roar plays out, then a move of the second phase
        // Either move may follow the roar, so both are accepted.
        EXPECT_TRUE(a.IsInState("Idle2") || a.IsInState("Jump2")) << from << ": " << a.CurrentStateName();
        b.health = 0;
        game.Frames(1);
        EXPECT_TRUE(a.IsInState("Death")) << from;
        game.scene().Destroy(&b.object());
    }
}

// ---- the state behaviours ----

namespace {

// One state running one behaviour, with the boss's triggers, on an object
// of its own.
template <class B, class... Args>
Animator& Running(engine::Scene& scene, Args... args) {
    // Run is made the default state, so the behaviour is entered without any trigger. The triggers
    // have no transitions, so Run is not left and what the behaviour asks for can be read from the
    // animator.
    auto c = Calls();
    c->AddState("Run").AddBehaviour<B>(args...);
    c->SetDefaultState("Run");
    return scene.CreateObject("Animated").AddComponent<Animator>(c);
}

}  // namespace

TEST_F(ArenaBossTest, IdleWaitsItsTimeThenAsksForJumpOnEveryFrameUntilLeft) {
    // Equal bounds take the chance out of the draw: the wait is exactly 0.5 s.
    Animator& a = Running<enemies::IdleBehavior>(game.scene(), 0.5f, 0.5f);
    game.Frames(1);
    auto* idle = a.FindBehaviour<enemies::IdleBehavior>();
    ASSERT_NE(idle, nullptr);
    EXPECT_NEAR(idle->timer, 0.5f - 1 / 60.0f, 1e-5) << "its time was drawn on entering";
    // With the frame above this makes 28 frames, or 0.467 s, still short of 0.5 s. The next 6
    // bring it to 34 frames, or 0.567 s.
    Seconds(0.45);
    EXPECT_FALSE(a.GetBool("jump"));
    Seconds(0.1);
    EXPECT_TRUE(a.GetBool("jump"));
    for (int i = 0; i < 3; ++i) {
        a.ResetTrigger("jump");
        game.Frames(1);
        EXPECT_TRUE(a.GetBool("jump")) << "asked again on frame " << i;
    }
}

TEST_F(ArenaBossTest, IdleAndJumpTimesAreDrawnWithBothEndsIncluded) {
    engine::Random::Seed(7);
    float low = 1e9f, high = -1e9f;
    // Of 20000 even draws over a range of 1, about 20 fall within 0.001 of each end, so the two
    // limits below are reached with a wide margin. The fixed seed makes the run repeatable.
    for (int i = 0; i < 20000; ++i) {
        float t = enemies::RandomInclusive(1, 2);
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 2);
        low = std::min(low, t);
        high = std::max(high, t);
    }
    EXPECT_LT(low, 1.001f);
    EXPECT_GT(high, 1.999f);
    EXPECT_EQ(enemies::RandomInclusive(3, 3), 3);
}

TEST_F(ArenaBossTest, JumpChasesAlongItsOwnHeightWithoutOvershootingAndGoesOnWhileAskingForIdle) {
    hero.SetPosition({2, 0, 0});
    // The state lasts 0.1 s, or 6 frames, and the speed of 6 units a second gives 0.1 units a
    // frame.
    Animator& a = Running<enemies::JumpBehavior>(game.scene(), 0.1f, 0.1f, 6.0f);
    Object& boss = a.object();
    boss.SetPosition({0, 3, 5});
    game.Frames(1);
    EXPECT_NEAR(boss.position().x, 0.1f, 1e-4) << "speed x the frame's length";
    EXPECT_EQ(boss.position().y, 3) << "its own height, not the character's";
    // The depth of 5 it started with is not kept, unlike the height.
    EXPECT_EQ(boss.position().z, 0);
    game.Frames(9);
    EXPECT_TRUE(a.GetBool("idle")) << "0.1 s are over";
    const float before = boss.position().x;
    game.Frames(1);
    EXPECT_GT(boss.position().x, before) << "still chasing while it asks for idle";
    // 31 frames at 0.1 would reach 3.1, well past the hero at 2, so an overshoot would show here.
    game.Frames(20);
    EXPECT_FLOAT_EQ(boss.position().x, 2) << "stops at the character";
    hero.SetPosition({-1, 0, 0});
    game.Frames(1);
    EXPECT_NEAR(boss.position().x, 1.9f, 1e-4) << "turns back toward it";
    EXPECT_EQ(a.FindBehaviour<enemies::JumpBehavior>()->playerPos.get(), &hero);
}

TEST_F(ArenaBossTest, IntroPicksJumpOrIdleHalfAndHalfAndAsksForWhatItPicked) {
    engine::Random::Seed(11);
    Animator& a = Running<enemies::introBehavior>(game.scene());
    game.Frames(1);
    auto* intro = a.FindBehaviour<enemies::introBehavior>();
    int jumps = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        // A trigger from the previous entry would still be set, since nothing takes it, and both
        // could then read true.
        a.ResetTrigger("jump");
        a.ResetTrigger("idle");
        // Play enters the state at once: the pick and its trigger are checked without running a
        // frame.
        a.Play("Run");  // entered again: a new pick
        ASSERT_TRUE(intro->rand == 0 || intro->rand == 1);
        EXPECT_EQ(a.GetBool("jump"), intro->rand == 1);
        EXPECT_EQ(a.GetBool("idle"), intro->rand == 0);
        jumps += intro->rand;
    }
    // 2000 jumps are expected, give or take 200. The standard deviation is about 32, so a fair
    // pick stays far inside that.
    EXPECT_NEAR(jumps, n / 2, n / 20) << "each with probability one half";
}
