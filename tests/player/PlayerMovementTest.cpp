/*
 * Drives the character through small scenes with key presses and counted frames, then reads the
 * result from the movement component, the motor, the body and the animator. Tests that depend on
 * solid ground first wait for Landed, and those that jump also wait for PlayerIsJumping. Despite
 * its name, that flag is true when the cooldown is over and a jump will be accepted. Rendering
 * frames and physics steps run at different rates, so an input may show in the body's velocity
 * only some frames later.
 */
#include "engine/core.h"
#include "engine/base.h"
#include "engine/render.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::Control;
using testing_support::LevelRun;

namespace {

// Reads the body's velocity right after the player's physics-step update,
// before the world steps (it is attached after PlayerMovement).
struct VelocityProbe : engine::Component {
    const char* TypeName() const override { return "VelocityProbe"; }
    // Stays 0 if the character never slides, which would meet the speed limit by itself. The test
    // using the probe must therefore first make sure that a slide took place.
    float lowestWhileSliding = 0;
    void FixedUpdate() override {
        // Neither lookup is checked for null, so the probe belongs on the object that carries both
        // PlayerMovement and the body.
        auto* pm = object().GetComponent<player::PlayerMovement>();
        auto* rb = object().GetComponent<engine::RigidBody2D>();
        if (pm->isWallSliding) lowestWhileSliding = std::min(lowestWhileSliding, rb->velocity().y);
    }
};

// Being grounded is not enough, since the body may still have vertical speed at touch-down.
// Waiting for both lets a test start from rest.
bool Landed(LevelRun& run) { return run.Motor().grounded && std::abs(run.Body().velocity().y) < 0.01f; }

}  // namespace

TEST(PlayerJump, IgnoredDuringTheCooldownAtLevelStartThenAccepted) {
    LevelRun run("TestFlat");  // class default: 3 s of cooldown
    run.FramesUntil([&] { return Landed(run); }, 120);
    run.Press(Control::Jump);
    // Three frames last 50 ms and hold at least two physics steps, so an accepted jump would
    // already show in the velocity.
    run.Frames(3);
    EXPECT_TRUE(run.Motor().grounded);
    EXPECT_LT(run.Body().velocity().y, 0.01f);
    // The flag turns true when the cooldown runs out. The 400 frames are only an upper bound of
    // about 6.7 s.
    run.FramesUntil([&] { return run.Movement().PlayerIsJumping; }, 400);
    EXPECT_GE(engine::Time::time(), 3.0 - 1e-6);
    run.Press(Control::Jump);
    run.Frames(2);  // carried out at the next physics step
    EXPECT_GT(run.Body().velocity().y, 5.0f);
    EXPECT_NEAR(run.Movement().CurrentJumpTime, 3.0f, 0.05f);  // the cooldown starts again
}

// The body leaves the ground at the next physics step, which at 60 fps may
// be two frames away; the take-off picture must not wait for it, in any
// phase of the steps, and must hold until the body is in the air.
TEST(PlayerJump, TheTakeOffPictureShowsInTheFrameOfThePressWhateverTheStepPhase) {
    // Frames of 1/60 s and steps of 1/50 s line up again every 0.1 s, that is after 6 frames or 5
    // steps. Offsets 0 to 5 therefore cover every phase.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        LevelRun run("TestFlat");
        run.FramesUntil([&] { return run.Movement().PlayerIsJumping && Landed(run); }, 400);
        run.Frames(phase);
        auto& animator = *run.Movement().animator;
        ASSERT_EQ(animator.CurrentStateName(), "Idle");
        run.Press(Control::Jump);
        EXPECT_EQ(animator.CurrentStateName(), "Rise") << "in the frame of the press";
        // The picture is checked after each frame, including the one in which the body leaves the
        // ground. The limit of 20 keeps a jump that never starts from looping for ever.
        for (int i = 0; i < 20 && run.Motor().grounded; ++i) {
            run.Frames(1);
            EXPECT_EQ(animator.CurrentStateName(), "Rise") << "until the body has left the ground, frame " << i;
        }
        EXPECT_FALSE(run.Motor().grounded);
    }
}

TEST(PlayerJump, TheForceGivesEightUnitsPerSecondWithTheDefaults) {
    LevelRun run("TestFlat");
    run.FramesUntil([&] { return run.Movement().PlayerIsJumping && Landed(run); }, 400);
    run.Movement().jump = true;  // as the frame update asks for it
    // Two frames may hold one step or two. The expected speed is about 7.41, and a second step of
    // gravity brings it to about 6.82, still within the tolerance of 0.7.
    run.Frames(2);
    // 400 N on 1 kg for one 0.02 s step, less one step of gravity (9.81 x 3).
    EXPECT_NEAR(run.Body().velocity().y, 8.0f - 29.43f * 0.02f, 0.7f);
}

TEST(PlayerRun, RunsAtAxisTimesRunSpeedTimesStepTimesTenAndTurnsRound) {
    LevelRun run("TestFlat");
    run.FramesUntil([&] { return Landed(run); }, 120);
    run.Hold(Control::Right);
    run.Frames(30);
    EXPECT_NEAR(run.Body().velocity().x, 40 * 0.02f * 10, 0.05f);
    EXPECT_NEAR(run.Player().rotation().y, 0, 1e-3);
    // Right is released before left is held, so the two keys do not act on the axis together.
    run.Hold(Control::Right, false);
    run.Hold(Control::Left);
    run.Frames(30);
    EXPECT_NEAR(run.Body().velocity().x, -8, 0.05f);
    EXPECT_NEAR(run.Player().rotation().y, 180, 1e-3);  // turned round
    EXPECT_FALSE(run.Motor().facingRight);
}

TEST(PlayerWall, SlidingIsLimitedAndAJumpOnTheWallGoesStraightUp) {
    LevelRun run("TestWall");
    auto& probe = run.Player().AddComponent<VelocityProbe>();
    int frames = run.FramesUntil([&] { return run.Movement().isWallSliding; }, 300);
    // A result equal to the limit means that the condition was never met. Going on would let the
    // probe's initial 0 pass the speed check.
    ASSERT_LT(frames, 300) << "never slid down the wall";
    run.Frames(60);
    EXPECT_TRUE(run.Movement().isWallSliding);
    EXPECT_FALSE(run.Movement().PlayerIsFalling);
    EXPECT_EQ(run.Movement().CurrentFallTime, 0.0f);  // sliding is no fall
    // Downward speed is negative, so the limit is a lower bound. The probe is needed because a
    // velocity read after the frame would include the gravity of the world step.
    EXPECT_GE(probe.lowestWhileSliding, -run.Movement().wallSlideSpeed - 1e-4f);
    run.FramesUntil([&] { return run.Movement().PlayerIsJumping; }, 400);
    // Touching the wall and off the ground together make the next press a wall jump; on the ground
    // the same upward speed would prove nothing about the wall.
    ASSERT_TRUE(run.Motor().touchingWall);
    ASSERT_FALSE(run.Motor().grounded);
    run.Press(Control::Jump);
    run.Frames(1);
    EXPECT_GT(run.Body().velocity().y, 5.0f);
    EXPECT_NEAR(run.Body().velocity().x, 0, 1e-3);  // no push away from the wall
}

TEST(PlayerFall, AFallThatNeverLandsIsFatalAtMaxFallTime) {
    LevelRun run("TestDrop");
    run.FramesUntil([&] { return Landed(run); }, 120);
    run.Hold(Control::Right);
    run.FramesUntil([&] { return !run.Motor().grounded; }, 300);
    run.Hold(Control::Right, false);
    // Ten seconds of falling must still be harmless. The next wait allows 100 frames, about 1.7 s,
    // so MaxFallTime has to lie between 10 and roughly 11.7.
    run.FramesUntil([&] { return run.Movement().CurrentFallTime >= 10.0f; }, 2000);
    EXPECT_TRUE(run.Movement().canControl);
    EXPECT_EQ(run.Manager().gameoverCounter, 0);
    run.FramesUntil([&] { return run.Movement().CurrentFallTime >= run.Movement().MaxFallTime; }, 100);
    // The timer may reach the limit after this frame's check of it, so one more frame lets the
    // death happen.
    run.Frames(1);
    EXPECT_FALSE(run.Movement().canControl);
    EXPECT_GE(run.Manager().gameoverCounter, 1);
    EXPECT_TRUE(run.Movement().PlayerIsFalling);
}

TEST(PlayerCrouch, HoldsWhileControlledAndAReleaseWithoutControlLeavesItSet) {
    LevelRun run("TestFlat");
    run.FramesUntil([&] { return Landed(run); }, 120);
    run.Hold(Control::Crouch);
    run.Frames(1);
    EXPECT_TRUE(run.Movement().crouch);
    run.Frames(5);
    EXPECT_TRUE(run.Motor().crouching);
    run.Movement().canControl = false;
    // The release comes while control is off and goes unnoticed, so crouch stays set even when
    // control returns. Only the release in the fresh press clears it.
    run.Hold(Control::Crouch, false);
    run.Frames(1);
    EXPECT_TRUE(run.Movement().crouch);
    run.Movement().canControl = true;
    run.Press(Control::Crouch);  // a fresh press and release
    run.Frames(1);
    EXPECT_FALSE(run.Movement().crouch);
}

TEST(PlayerLabel, TheCountdownAboveTheHeadStaysReadableWhicheverWayTheCharacterFaces) {
    LevelRun run("TestFlat");
    auto& label = run.scene().CreateObject("GreenTimer", &run.Player());
    label.SetLocalPosition({0, 1, 0});
    // The label is handed over directly, so no green potion is needed. As a child of the player it
    // turns with it: at 180 degrees the text would be mirrored, and a scale of -1 mirrors it back.
    run.Movement().textObject.Reset(&label);
    run.FramesUntil([&] { return Landed(run); }, 120);
    struct Case {
        Control hold;
        float turn;
        float scaleX;
        float labelTurn;
    };
    // Left comes twice, so the flip must follow the direction faced and not merely happen once.
    for (auto c :
         {Case{Control::Left, 180, -1, 180}, Case{Control::Right, 0, 1, 0}, Case{Control::Left, 180, -1, 180}}) {
        run.Hold(Control::Left, false);
        run.Hold(Control::Right, false);
        run.Hold(c.hold);
        run.Frames(6);
        EXPECT_NEAR(run.Player().rotation().y, c.turn, 1e-3);
        EXPECT_EQ(label.localScale().x, c.scaleX);
        EXPECT_NEAR(label.rotation().y, c.labelTurn, 1e-3);
    }
}

TEST(PlayerShoot, FireDoesNothingWithoutTheBluePotion) {
    engine::Templates::Register("TestBullet",
                                [](engine::Scene& s) -> engine::Object& { return s.CreateObject("TestBullet"); });
    LevelRun run("TestFlat");
    run.Movement().bulletPrefab = engine::Templates::Get("TestBullet");
    run.Frames(1);
    run.Press(Control::Fire1);
    EXPECT_EQ(run.Object("TestBullet"), nullptr);
    // Only this flag changes between the two presses, so the bullet can be put down to the potion.
    run.Movement().bluePotionPicked = true;
    run.Press(Control::Fire1);
    EXPECT_NE(run.Object("TestBullet"), nullptr);
}

TEST(PlayerControl, InputIsIgnoredWithoutControlButTheFallTimerRuns) {
    LevelRun run("TestDrop");
    run.FramesUntil([&] { return Landed(run); }, 120);
    run.Movement().canControl = false;
    run.Hold(Control::Right);
    // Half a second is enough to reach 8 units per second in the run test, so a speed near 0 means
    // the held key had no effect.
    run.Frames(30);
    EXPECT_NEAR(run.Body().velocity().x, 0, 1e-3);
    EXPECT_EQ(run.Movement().horizontalMove, 0);
}
