/*
 * These tests step a game frame by frame and compare where the camera stands with where it would
 * stand unshaken. TraumaInducer waits out a delay, then adds trauma to receivers by distance;
 * StressReceiver turns trauma into position and rotation offsets and drains it, but only while the
 * static HomingMissile::doShake is set. Cases on a bare camera measure from a fixed home point,
 * and cases in a loaded level measure from the follow rig's point. Upper limits are paired with
 * lower ones, so a camera that stays still cannot pass as one that shakes within bounds.
 */
#include "engine/render.h"
#include "engine/base.h"
#include "hazards/HomingMissile.h"
#include "level/CameraShake.h"
#include "support/LevelRun.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::Vec2;
using engine::Vec3;
using level::StressReceiver;
using level::TraumaInducer;
using testing_support::LevelRun;
using testing_support::TestGame;

namespace {

// The shake flag outlives scenes: every test starts and ends with it clear.
class CameraShake : public ::testing::Test {
protected:
    void SetUp() override { hazards::HomingMissile::doShake = false; }
    void TearDown() override {
        hazards::HomingMissile::doShake = false;
        // The time scale is global as well. The drain test ends with it at 0, and without this
        // line the next test's frames would bring no game time.
        engine::Time::SetTimeScale(1);
    }
};

// A camera with no follow rig, so the receiver alone moves it. The game is declared first because
// the two references point into its scene. Home is away from the origin on each axis, so an offset
// written as an absolute position would show up.
struct BareCamera {
    TestGame game;
    engine::Object& camera = game.scene().CreateObject("Camera");
    StressReceiver& receiver = camera.AddComponent<StressReceiver>();
    Vec3 home{3, -2, -10};
    BareCamera() { camera.SetLocalPosition(home); }
};

// The limits hold for each axis on its own, so this takes the biggest component and not the
// length, which could exceed the limit legitimately.
float Largest(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// How far angles (kept in 0..360) are from no turn at all, on the worst axis.
float LargestTurn(Vec3 degrees) {
    // A small negative turn reads as nearly 360: for 359 this gives min(359, 1) = 1 degree.
    auto off = [](float a) { return std::min(std::fabs(a), std::fabs(360 - a)); };
    return std::max({off(degrees.x), off(degrees.y), off(degrees.z)});
}

}  // namespace

// At trauma 0.6 the limits are 0.75 * 0.6 = 0.45 units and 5 * 0.6 = 3 degrees.
TEST_F(CameraShake, OffsetsStayWithinTheMaximumTimesTheShakeAndUseIt) {
    BareCamera c;
    hazards::HomingMissile::doShake = true;
    Vec3 widest{};
    for (int frame = 0; frame < 600; ++frame) {
        c.receiver._trauma = 0.6f;  // held, so the noise is swept for ten seconds
        c.game.Frames(1);
        Vec3 moved = c.camera.localPosition() - c.home;
        ASSERT_LE(Largest(moved), 0.45f + 1e-4f) << "frame " << frame;
        ASSERT_LE(LargestTurn(c.camera.localRotation()), 3.0f + 1e-3f) << "frame " << frame;
        // Each axis keeps its own maximum, so an axis that never moves is caught even when the
        // other two shake widely.
        widest = {std::max(widest.x, std::fabs(moved.x)), std::max(widest.y, std::fabs(moved.y)),
                  std::max(widest.z, std::fabs(moved.z))};
    }
    EXPECT_GT(widest.x, 0.2f);
    EXPECT_GT(widest.y, 0.2f);
    EXPECT_GT(widest.z, 0.2f);
}

TEST_F(CameraShake, EachFrameReplacesTheLastOffsetAndTheCameraComesHome) {
    BareCamera c;
    // At one per second, 0.5 lasts about 30 frames, so the 40-frame loop covers both the shake and
    // the return to rest.
    c.receiver.InduceStress(0.5f);
    hazards::HomingMissile::doShake = true;
    bool moved = false;
    for (int frame = 0; frame < 40; ++frame) {
        c.game.Frames(1);
        // The camera must stand at home plus the latest offset alone. If a frame added its offset
        // without first removing the previous one, the sum would drift away from this within a few
        // frames.
        Vec3 p = c.camera.localPosition(), expected = c.home + c.receiver._lastPosition;
        ASSERT_NEAR(p.x, expected.x, 1e-4f);
        ASSERT_NEAR(p.y, expected.y, 1e-4f);
        ASSERT_NEAR(p.z, expected.z, 1e-4f);
        moved = moved || Largest(c.receiver._lastPosition) > 0.05f;
    }
    EXPECT_TRUE(moved);
    c.game.Frames(2);  // the trauma has drained: the offsets are taken away
    // Trauma and both remembered offsets must be exactly zero, while the camera itself gets a
    // tolerance, since adding and subtracting float offsets may leave a rounding remainder.
    EXPECT_EQ(c.receiver._trauma, 0.0f);
    EXPECT_EQ(c.receiver._lastPosition, Vec3{});
    EXPECT_EQ(c.receiver._lastRotation, Vec3{});
    EXPECT_LT(Largest(c.camera.localPosition() - c.home), 1e-4f);
    EXPECT_LT(LargestTurn(c.camera.localRotation()), 1e-3f);
}

TEST_F(CameraShake, WithTheFlagClearNothingMovesAndNothingDrains) {
    BareCamera c;
    c.receiver.InduceStress(1);
    // Two seconds would drain a trauma of 1 twice over if the clear flag did not stop it.
    for (int frame = 0; frame < 120; ++frame) {
        c.game.Frames(1);
        ASSERT_EQ(c.camera.localPosition(), c.home);
        ASSERT_EQ(c.camera.localRotation(), Vec3{});
    }
    EXPECT_EQ(c.receiver._trauma, 1.0f);
}

TEST_F(CameraShake, TraumaDrainsAtOnePerSecondOnlyWhileTheFlagIsSet) {
    BareCamera c;
    c.receiver.InduceStress(1);
    hazards::HomingMissile::doShake = true;
    // Thirty frames are half a second, so 1 falls to 0.5.
    c.game.Frames(30);
    EXPECT_NEAR(c.receiver._trauma, 0.5f, 1e-3f);
    hazards::HomingMissile::doShake = false;
    // Taken after the flag is cleared but with the last offset still applied: the camera is
    // expected to stay displaced, not to go home.
    Vec3 held = c.camera.localPosition();
    c.game.Frames(30);
    EXPECT_NEAR(c.receiver._trauma, 0.5f, 1e-3f);
    EXPECT_EQ(c.camera.localPosition(), held);  // a stopped shake holds its place
    hazards::HomingMissile::doShake = true;
    // Sixty frames are twice what the remaining 0.5 needs, so the drain has to stop at zero and
    // not go negative.
    c.game.Frames(60);
    EXPECT_EQ(c.receiver._trauma, 0.0f);
    engine::Time::SetTimeScale(0);  // paused: no game time, no drain
    // The flag is still set here, so the stopped game time is the only thing that can keep this
    // 0.3 from draining.
    c.receiver.InduceStress(0.3f);
    c.game.Frames(30);
    EXPECT_FLOAT_EQ(c.receiver._trauma, 0.3f);
}

// The shake is trauma raised to the exponent, held to at most 1, times 0.75 units. Zero trauma
// must give zero whatever the exponent, although 0 to the power 0 is 1 and 0 to the power -1 is
// infinite.
TEST_F(CameraShake, TheExponentShapesTheShakeAndNoTraumaNeverShakes) {
    struct Case {
        float exponent, trauma, widest;
    };
    // For example 0.6 squared is 0.36, a limit of 0.27 units, and 0.25 to the power 0.5 is 0.5, a
    // limit of 0.375. With exponent -1, a trauma of 0.5 would give 2, which is cut to 1 and so to
    // the full 0.75.
    const Case cases[] = {{2, 0.6f, 0.75f * 0.36f}, {0.5f, 0.25f, 0.75f * 0.5f}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0},
                          {-1, 0.5f, 0.75f}};
    for (const Case& k : cases) {
        BareCamera c;
        c.receiver.TraumaExponent = k.exponent;
        hazards::HomingMissile::doShake = true;
        float widest = 0;
        for (int frame = 0; frame < 300; ++frame) {
            // Set again before each frame, because the receiver drains it during the frame and the
            // limit is worked out for this exact trauma.
            c.receiver._trauma = k.trauma;
            c.game.Frames(1);
            float moved = Largest(c.camera.localPosition() - c.home);
            ASSERT_TRUE(std::isfinite(moved));
            ASSERT_LE(moved, k.widest + 1e-4f) << "exponent " << k.exponent << ", trauma " << k.trauma;
            widest = std::max(widest, moved);
        }
        // The still cases have a limit of 0, which the strict comparison below could never pass.
        if (k.widest > 0) {
            EXPECT_GT(widest, k.widest * 0.5f) << "exponent " << k.exponent;
        }
    }
}

// Both ends clamp: 0.7 + 0.7 = 1.4 is kept as 1, and 1 - 2.5 = -1.5 is kept as 0.
TEST_F(CameraShake, StressAddsUpWithinZeroToOne) {
    BareCamera c;
    c.receiver.InduceStress(0.7f);
    c.receiver.InduceStress(0.7f);
    EXPECT_EQ(c.receiver._trauma, 1.0f);
    c.receiver.InduceStress(-2.5f);
    EXPECT_EQ(c.receiver._trauma, 0.0f);
}

TEST_F(CameraShake, AnInducerStressesByDistanceAfterItsDelayThenClearsTheFlag) {
    struct Case {
        float distance;
        float stress;
    };
    // Stress is 0.6 * (1 - (distance / 45) squared). At 22.5 that is 0.6 * (1 - 0.25) = 0.45, and
    // from 45 outwards it is 0, where the bare formula would turn negative.
    const Case cases[] = {{0, 0.6f}, {22.5f, 0.45f}, {44.9f, 0.6f * (1 - (44.9f / 45) * (44.9f / 45))},
                          {45, 0},   {45.01f, 0},    {300, 0}};
    TestGame game;
    std::vector<StressReceiver*> receivers;
    for (const Case& c : cases) {
        auto& o = game.scene().CreateObject("Receiver");
        // The factors 0.6 and 0.8 make a unit direction, so the straight-line distance is exactly
        // the case's: 22.5 becomes an offset of 13.5 by 18.
        o.SetPosition({10 + c.distance * 0.6f, -4 + c.distance * 0.8f, 0});  // off the axes on purpose
        receivers.push_back(&o.AddComponent<StressReceiver>());
    }
    auto& effect = game.scene().CreateObject("Explosion");
    effect.SetPosition({10, -4, 0});
    effect.AddComponent<TraumaInducer>();
    hazards::HomingMissile::doShake = true;

    game.Frames(55);  // within the one-second delay: nothing yet
    for (auto* r : receivers) EXPECT_EQ(r->_trauma, 0.0f);
    EXPECT_TRUE(hazards::HomingMissile::doShake);
    // This takes the run to 65 frames, just past the one-second delay. The frames after the stress
    // would drain up to 0.08 if the flag were still set, far outside the tolerance, so the values
    // also show that it was cleared in time.
    game.Frames(10);
    for (size_t i = 0; i < receivers.size(); ++i)
        EXPECT_NEAR(receivers[i]->_trauma, cases[i].stress, 1e-4f) << "at " << cases[i].distance << " units";
    EXPECT_FALSE(hazards::HomingMissile::doShake);
}

TEST_F(CameraShake, AnInducerWithNoRangeStressesNobody) {
    TestGame game;
    auto& receiver = game.scene().CreateObject("Receiver").AddComponent<StressReceiver>();
    auto& inducer = game.scene().CreateObject("Explosion").AddComponent<TraumaInducer>();
    inducer.Range = 0;  // the receiver stands right on it
    // Seventy frames go past the default one-second delay. Distance and range are both 0 here, so
    // the falloff's division would be 0 / 0; the expected result is no stress at all.
    game.Frames(70);
    EXPECT_EQ(receiver._trauma, 0.0f);
    EXPECT_FALSE(hazards::HomingMissile::doShake);
}

TEST_F(CameraShake, AnInducersDelayWaitsInGameTime) {
    TestGame game;
    auto& receiver = game.scene().CreateObject("Receiver").AddComponent<StressReceiver>();
    auto& inducer = game.scene().CreateObject("Explosion").AddComponent<TraumaInducer>();
    // Delay and stress are changed before the first frame runs, so the whole wait uses these
    // values.
    inducer.Delay = 0.5f;
    inducer.MaximumStress = 0.25f;
    engine::Time::SetTimeScale(0);
    // Two seconds of frames at time scale 0, four times the delay, must not use up any of it.
    game.Frames(120);
    EXPECT_EQ(receiver._trauma, 0.0f);
    engine::Time::SetTimeScale(1);
    // Thirty-two frames are 0.53 seconds, just over the delay. The receiver is at distance 0 and
    // gets the full 0.25, and the flag has been clear since SetUp, so nothing drains before the
    // check.
    game.Frames(32);
    EXPECT_FLOAT_EQ(receiver._trauma, 0.25f);
}

// In a level the follow rig places the main camera every frame; the shake
// must survive that, on top of where the rig puts the view.
TEST_F(CameraShake, InALevelTheMainCameraShakesAroundTheRigsPoint) {
    LevelRun run("TestFlat");
    auto* receiver = run.Object("Main Camera")->GetComponent<StressReceiver>();
    ASSERT_NE(receiver, nullptr);
    engine::Object& main = *run.Object("Main Camera");
    engine::Object& rig = *run.Object("FollowCamera");
    // Right stays held to the end, so the shake is measured while the rig has a running character
    // to follow.
    run.Hold(engine::Control::Right);
    run.Frames(30);
    EXPECT_EQ(main.position().xy(), rig.position().xy());
    // A trauma of 0.8 lasts 48 frames: the 40 measured frames all fall within the shake, and the
    // 20 after them run past its end.
    receiver->InduceStress(0.8f);
    hazards::HomingMissile::doShake = true;
    float widest = 0, rolled = 0;
    for (int frame = 0; frame < 40; ++frame) {
        run.Frames(1);
        // Taken from the rig's current position, so the rig's own travel cancels out and only the
        // shake is left.
        Vec2 off = main.position().xy() - rig.position().xy();
        ASSERT_NEAR(off.x, receiver->_lastPosition.x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(off.y, receiver->_lastPosition.y, 1e-4f) << "frame " << frame;
        // The view rolls too, by at most the receiver's angle.
        ASSERT_LE(LargestTurn(main.localRotation()), receiver->MaximumAngularShake.z + 1e-3f) << "frame " << frame;
        rolled = std::max(rolled, LargestTurn(main.localRotation()));
        widest = std::max({widest, std::fabs(off.x), std::fabs(off.y)});
    }
    EXPECT_GT(widest, 0.1f);
    EXPECT_GT(rolled, 0.1f);
    run.Frames(20);  // drained: back on the rig's point, upright
    EXPECT_EQ(main.position().xy(), rig.position().xy());
    EXPECT_LT(LargestTurn(main.localRotation()), 1e-3f);
}

// This wobble is set off by the rig's animator bools. The missile flag stays clear throughout, so
// the trauma shake adds nothing to the offsets. With both bools set, the big amplitude applies.
TEST_F(CameraShake, TheFollowCamerasShakeBoolsWobbleTheViewByTheirAmplitude) {
    struct Case {
        bool small, big;
        float amplitude;
    };
    const Case cases[] = {{true, false, level::kSmallShakeAmplitude},
                          {false, true, level::kBigShakeAmplitude},
                          {true, true, level::kBigShakeAmplitude}};
    for (const Case& c : cases) {
        LevelRun run("TestFlat");
        auto* animator = run.Object("FollowCamera")->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        engine::Object& main = *run.Object("Main Camera");
        engine::Object& rig = *run.Object("FollowCamera");
        run.Frames(5);
        animator->SetBool("SmallShake", c.small);
        animator->SetBool("BigShake", c.big);
        float widest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            run.Frames(1);
            Vec2 off = main.position().xy() - rig.position().xy();
            ASSERT_LE(std::max(std::fabs(off.x), std::fabs(off.y)), c.amplitude + 1e-4f);
            widest = std::max({widest, std::fabs(off.x), std::fabs(off.y)});
        }
        EXPECT_GT(widest, c.amplitude * 0.4f) << "small " << c.small << ", big " << c.big;
        animator->SetBool("SmallShake", false);
        animator->SetBool("BigShake", false);
        // Two frames after the bools are cleared the view must be exactly on the rig's point
        // again, with no leftover offset.
        run.Frames(2);
        EXPECT_EQ(main.position().xy(), rig.position().xy());
    }
}

// A boss falls while the view stands in a corner of the boundary: the wobble
// goes inwards only, and no frame shows past the level.
TEST_F(CameraShake, TheWobbleStaysInsideTheBoundaryAtItsEdge) {
    LevelRun run("TestCamera");
    engine::Object& main = *run.Object("Main Camera");
    auto& rig = *run.Object("FollowCamera")->GetComponent<engine::FollowCamera>();
    auto& box = *run.Object("Boundary Box for Camera")->GetComponent<engine::BoxCollider2D>();
    run.Frames(30);
    // The box's position plus its offset is its centre, so half the size leads to the lower left
    // corner.
    const Vec2 boxMin = box.object().position().xy() + box.offset() - box.size() * 0.5f;
    const Vec2 boxMax = boxMin + box.size();
    const Vec2 half = rig.HalfView();
    Vec2 still = main.position().xy();
    // Without this starting point the wobble would have room on both sides, and the checks below
    // would prove nothing about the edge.
    ASSERT_NEAR(still.x - half.x, boxMin.x, 1e-3f) << "the view starts in the boundary's left edge";
    run.Object("FollowCamera")->GetComponent<engine::Animator>()->SetBool("BigShake", true);
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        run.Frames(1);
        // The view's edges lie half a view from its centre, so each side is checked against the
        // box separately.
        Vec2 c = main.position().xy();
        ASSERT_GE(c.x - half.x, boxMin.x - 1e-3f) << "frame " << frame;
        ASSERT_LE(c.x + half.x, boxMax.x + 1e-3f) << "frame " << frame;
        ASSERT_GE(c.y - half.y, boxMin.y - 1e-3f) << "frame " << frame;
        ASSERT_LE(c.y + half.y, boxMax.y + 1e-3f) << "frame " << frame;
        // The camera's still position was read before the bool was set, so this measures the
        // wobble alone. A view frozen at the edge would pass the limits above but not the final
        // check.
        widest = std::max(widest, (c - still).Length());
    }
    EXPECT_GT(widest, 0.1f) << "it still shakes";
}
