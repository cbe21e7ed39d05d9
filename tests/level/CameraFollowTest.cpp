/*
 * Runs whole levels and compares where the main camera ends up with the boundary box and the
 * character. A small view struct computes the visible rectangle, the boundary and the point for a
 * cut from the live objects, so each check uses the state after the latest frame. Later tests
 * build tiny scenes or load a level to see which world marker is made a child of the camera. The
 * controllers do their wiring while frames run, so a test has to run at least one before it reads
 * the links.
 */
#include "engine/render.h"
#include "engine/physics.h"
#include "level/CameraController.h"
#include "support/LevelRun.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Vec2;
using testing_support::LevelRun;

namespace {

// Looks up its objects by name and dereferences them at once, so it needs a level that has them
// all, and it must not outlive that run. The order of the members matters: rig is taken from
// rigObject, which therefore has to be declared first.
struct Views {
    LevelRun& run;
    engine::Object& main = *run.Object("Main Camera");
    engine::Object& rigObject = *run.Object("FollowCamera");
    engine::FollowCamera& rig = *rigObject.GetComponent<engine::FollowCamera>();
    engine::BoxCollider2D& boundary = *run.Object("Boundary Box for Camera")->GetComponent<engine::BoxCollider2D>();

    engine::WorldRect View() const {
        Vec2 c = main.position().xy(), half = rig.HalfView();
        return {c - half, c + half};
    }
    // The box is the object's position plus the collider's offset, with half the size to each
    // side; a scale or turn of the object is not taken into account.
    engine::WorldRect Boundary() const {
        Vec2 c = boundary.object().position().xy() + boundary.offset(), half = boundary.size() * 0.5f;
        return {c - half, c + half};
    }
    // Where the view goes when it cuts to the character.
    Vec2 CutPoint() const {
        Vec2 p = run.Player().position().xy();
        // The rig's sideways offset is mirrored when the character faces left, so the view leads
        // to the side it looks to. Confine then keeps the point within the boundary.
        float side = run.Player().right().x < 0 ? -1.0f : 1.0f;
        return rig.Confine(p + Vec2{rig.offset.x * side, rig.offset.y});
    }
};

}  // namespace

TEST(CameraController, WiresTheRigToTheCharacterAndTheBoundary) {
    LevelRun run("TestCamera");
    run.Frames(1);
    auto& controller = *run.Object("FollowCamera")->GetComponent<level::CameraController>();
    Views v{run};
    EXPECT_EQ(controller.player.get(), &run.Player());
    EXPECT_EQ(controller.vcam.get(), &v.rig);
    EXPECT_EQ(controller.boundary.get(), &v.boundary);
    EXPECT_EQ(controller.confiner.get(), &v.boundary);
    EXPECT_EQ(v.rig.follow.get(), &run.Player());
    EXPECT_EQ(v.rig.confiner.get(), &v.boundary);
}

// The character runs right across the room, jumping over its steps and onto
// its platforms, then back left; at every frame, and for windows of several
// shapes, the view stays within the camera boundary.
TEST(CameraFollow, TheViewNeverShowsPastTheBoundary) {
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 21.0f / 9.0f, 1.0f}) {
        LevelRun run("TestCamera");
        Views v{run};
        v.rig.aspect = aspect;
        const engine::WorldRect box = v.Boundary();
        float leftmost = 1e9f, rightmost = -1e9f, lowest = 1e9f, highest = -1e9f;
        // ASSERT returns only from this lambda, so both loops ask HasFatalFailure after each call
        // and leave the test at the first bad frame.
        auto check = [&](int frame) {
            engine::WorldRect view = v.View();
            ASSERT_GE(view.min.x, box.min.x - 1e-3f) << "aspect " << aspect << " frame " << frame;
            ASSERT_LE(view.max.x, box.max.x + 1e-3f) << "aspect " << aspect << " frame " << frame;
            ASSERT_GE(view.min.y, box.min.y - 1e-3f) << "aspect " << aspect << " frame " << frame;
            ASSERT_LE(view.max.y, box.max.y + 1e-3f) << "aspect " << aspect << " frame " << frame;
            leftmost = std::min(leftmost, view.min.x);
            rightmost = std::max(rightmost, view.max.x);
            lowest = std::min(lowest, view.min.y);
            highest = std::max(highest, view.max.y);
        };
        run.Hold(engine::Control::Right);
        for (int frame = 0; frame < 900; ++frame) {
            // Jump is held for 20 frames and released for 20, so that a new press comes every 40
            // frames; a button held all the time would give only one.
            run.Hold(engine::Control::Jump, frame % 40 < 20);
            run.Frames(1);
            check(frame);
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(run.Player().position().x, 80) << "the character crossed the room";
        run.Hold(engine::Control::Right, false);
        run.Hold(engine::Control::Left);
        // The numbering goes on from the first loop, so the frame in a failure message also tells
        // the direction of the run.
        for (int frame = 900; frame < 1800; ++frame) {
            run.Hold(engine::Control::Jump, frame % 40 < 20);
            run.Frames(1);
            check(frame);
            if (HasFatalFailure()) return;
        }
        EXPECT_LT(run.Player().position().x, 10) << "and came back";
        // The view went to both ends of the boundary: it follows, it is not just parked.
        EXPECT_NEAR(leftmost, box.min.x, 0.05f) << "aspect " << aspect;
        // The tolerance is wider than in the per-frame check, because the view only has to come
        // close to the edge here, while there it must not cross it.
        EXPECT_NEAR(rightmost, box.max.x, 0.05f) << "aspect " << aspect;
        EXPECT_NEAR(lowest, box.min.y, 0.05f) << "aspect " << aspect;
    }
}

TEST(CameraFollow, AViewWiderThanTheBoundarySitsOnItsMiddle) {
    LevelRun run("TestCamera");
    Views v{run};
    // The size is half the height of the view. With 24 units against 18 no position fits inside,
    // so y has to rest on the middle although the character moves.
    v.rig.orthographicSize = 12;  // 24 units high, the boundary is 18
    run.Hold(engine::Control::Right);
    run.Frames(60);
    Vec2 middle = v.boundary.object().position().xy();
    EXPECT_NEAR(v.main.position().y, middle.y, 1e-3f);
    v.rig.aspect = 8;  // 192 units wide, the boundary is 84
    run.Frames(2);
    EXPECT_NEAR(v.main.position().x, middle.x, 1e-3f);
}

TEST(CameraFollow, MovingTheCharacterGlidesTheViewButSwitchingTheRigOffAndOnCuts) {
    LevelRun run("TestCamera");
    Views v{run};
    run.Frames(30);
    // Keeps y at 6 and clears the velocity, so only the jump in x sets the view apart from the
    // character.
    auto teleport = [&](float x) {
        run.Player().SetPosition({x, 6, 0});
        run.Body().SetVelocity({0, 0});
    };

    // Moved with the rig on: the view glides, it is not there after a frame.
    teleport(60);
    run.Frames(1);
    // More than 3 units are still missing after one frame, which rules out a cut; 120 frames later
    // the gap has closed.
    EXPECT_GT(std::fabs(v.main.position().x - v.CutPoint().x), 3.0f);
    run.Frames(120);
    EXPECT_NEAR(v.main.position().x, v.CutPoint().x, 0.05f);

    // Rig off: the view stands still while the character moves away.
    v.rigObject.SetActive(false);
    // Read after the rig is switched off, so it holds the very last place that the rig gave the
    // camera.
    Vec2 frozen = v.main.position().xy();
    teleport(20);
    run.Frames(10);
    EXPECT_EQ(v.main.position().xy(), frozen);

    // Rig on: the next frame shows the character, no glide.
    v.rigObject.SetActive(true);
    run.Frames(1);
    // Worked out after the frame, so it starts from where the character is now and not from where
    // it was put.
    Vec2 cut = v.CutPoint();
    // The teleport left no sideways speed, so x can be held to a much tighter tolerance than y.
    EXPECT_NEAR(v.main.position().x, cut.x, 1e-3f);
    EXPECT_NEAR(v.main.position().y, cut.y, 0.1f);  // the rig follows the drawn, in-between body
}

TEST(CameraController2, TheLevelsWorldMarkerTravelsWithTheMainCamera) {
    LevelRun run("WinterEasy4");
    engine::Object& main = *run.Object("Main Camera");
    engine::Object* marker = run.Object("LevelTypeWinter");
    ASSERT_NE(marker, nullptr);
    // Taken before the first frame, while the marker still stands where the level put it and has
    // not become a child of the camera.
    Vec2 before = marker->position().xy();
    run.Frames(1);
    EXPECT_EQ(marker->parent(), &main);
    Vec2 gap = marker->position().xy() - main.position().xy();
    EXPECT_NEAR(gap.x, before.x - 12, 0.5f);  // where it stood, beside the camera's first place
    run.Player().SetPosition({60, 6, 0});
    run.Frames(120);
    // Makes sure that the camera has really travelled; with a camera at rest, the equal gaps below
    // would prove nothing.
    EXPECT_GT(main.position().x, 50);
    Vec2 now = marker->position().xy() - main.position().xy();
    EXPECT_NEAR(now.x, gap.x, 1e-3f);
    EXPECT_NEAR(now.y, gap.y, 1e-3f);
}

TEST(CameraController2, TakesTheFirstMarkerInWorldOrderOrNone) {
    struct Case {
        std::vector<std::string> worlds;
        const char* taken;
    };
    // The order of creation does not decide: Graveyard is made first in two cases and Winter in
    // one, yet Desert, Factory and Spring are taken. With no marker at all, the camera gets no
    // child.
    const std::vector<Case> cases = {{{"Graveyard", "Factory", "Desert"}, "LevelTypeDesert"},
                                     {{"Graveyard", "Factory"}, "LevelTypeFactory"},
                                     {{"Winter", "Spring"}, "LevelTypeSpring"},
                                     {{}, nullptr}};
    for (const Case& c : cases) {
        testing_support::TestGame game;
        for (const auto& w : c.worlds) game.scene().CreateObject("LevelType" + w).SetPosition({4, 1, 0});
        auto& camera = game.scene().CreateObject("Camera");
        camera.SetPosition({10, 2, -10});
        auto& controller = camera.AddComponent<level::CameraController2>();
        game.Frames(1);
        for (auto* o : game.scene().objects()) {
            bool taken = c.taken && o->name() == c.taken;
            // Checked for every object in the scene, so a second marker attached by mistake fails
            // as well as a missing one.
            EXPECT_EQ(o->parent() == &camera, taken) << o->name();
            if (taken) {
                // The camera stands at (10, 2, -10), so keeping the world place makes the marker's
                // place relative to it (-6, -1, 10). Keeping the local numbers instead would move
                // the marker.
                EXPECT_EQ(o->position(), (engine::Vec3{4, 1, 0}));  // kept its world place
            }
        }
        // The fields are filled for markers that were not taken too, such as Graveyard next to
        // Desert. Where a world is absent, both sides are null.
        EXPECT_EQ(controller.levelTypeSpring.get(), game.scene().Find("LevelTypeSpring"));
        EXPECT_EQ(controller.levelTypeGraveyard.get(), game.scene().Find("LevelTypeGraveyard"));
    }
}
