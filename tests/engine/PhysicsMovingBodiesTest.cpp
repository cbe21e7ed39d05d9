// Kinematic bodies moved a little by code every step glide there by velocity:
// they push and carry what stands on them, and report their contacts.
#include "engine/physics.h"
#include "engine/base.h"
#include "tests/engine/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using namespace physics_test;

namespace {

// Puts its object where `path(t)` says, every physics step, as a level's
// moving scenery does.
class PathMover : public Component {
public:
    const char* TypeName() const override { return "PathMover"; }
    // Time moves on before the path is read, so the first step already asks for the position one
    // step along. The object therefore has to start at `path(0)`, as the rig below arranges, or
    // its first move would be a jump.
    void FixedUpdate() override {
        t += Time::fixedDeltaTime();
        Vec2 p = path(t);
        object().SetPosition({p.x, p.y, 0});
    }
    // Has to be set before the first physics step, since calling an empty `std::function` throws.
    // It gives both coordinates, so a path that only moves sideways must repeat the height it
    // wants to keep.
    std::function<Vec2(float)> path;
    float t = 0;
};

// A character standing still: the motor is asked for no move every step.
class StandStill : public Component {
public:
    const char* TypeName() const override { return "StandStill"; }
    // Looks the motor up on its own object each step and uses it unchecked, so the object needs a
    // `CharacterMotor2D` as well.
    void FixedUpdate() override { object().GetComponent<CharacterMotor2D>()->Move(move, false, false); }
    // Zero means standing still. A test may change it between steps to make the character walk,
    // and the next step picks it up.
    float move = 0;
};

// Plain pointers to objects that the scene owns, good for as long as that scene and the objects
// live.
struct Rig {
    Object* platform;
    Object* hero;
};

Rig PlatformWithHero(Scene& s, std::function<Vec2(float)> path) {
    Object& platform = s.CreateObject("Platform");
    // Read before `path` is moved into the mover further down; after that move the local function
    // can no longer be relied on.
    Vec2 start = path(0);
    platform.SetPosition({start.x, start.y, 0});
    platform.AddComponent<RigidBody2D>().SetBodyType(BodyType::Kinematic);
    platform.AddComponent<BoxCollider2D>().SetSize({4, 0.5f});
    platform.AddComponent<PathMover>().path = std::move(path);
    Object& hero = s.CreateObject("Hero");
    hero.SetLayer(test_layers::Player);  // its own collider is no ceiling over its head
    // Resting height above the platform's centre is 0.25 for half the platform plus the circle's
    // radius of 0.5, so 0.75. Starting at 1.5 leaves a short drop, and callers must give it time
    // to land before they measure.
    hero.SetPosition({start.x, start.y + 1.5f, 0});
    auto& rb = hero.AddComponent<RigidBody2D>();
    rb.SetGravityScale(3);
    rb.SetConstraints({false, false, true});
    hero.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    auto& motor = hero.AddComponent<CharacterMotor2D>();
    // The lowest point of the circle, measured from the hero's centre.
    motor.groundCheck = {0, -0.5f};
    hero.AddComponent<StandStill>();
    return {&platform, &hero};
}

}  // namespace

TEST_F(PhysicsScene, CharacterRidesAMovingPlatform) {
    struct Case {
        const char* name;
        std::function<Vec2(float)> path;
    };
    // The first path runs at 2 units a second and stops dead at x = 6 after three seconds, so it
    // has a sudden halt as well as steady motion. The swings peak at 2 x 1.5 = 3 units a second.
    // Going up and down, the platform's acceleration peaks at 2 x 1.5 x 1.5 = 4.5, which the
    // hero's tripled gravity outpaces, so it can stay in touch.
    const Case cases[] = {
        {"shuttling right",
         [](float t) {
             return Vec2{std::min(t, 3.0f) * 2.0f, 0};
         }},
        {"swinging sideways",
         [](float t) {
             return Vec2{std::sin(t * 1.5f) * 2.0f, 0};
         }},
        {"swinging up and down",
         [](float t) {
             return Vec2{0, std::sin(t * 1.5f) * 2.0f};
         }},
    };
    for (const Case& c : cases) {
        testing_support::TestGame g;
        Rig rig = PlatformWithHero(g.scene(), c.path);
        auto& motor = *rig.hero->GetComponent<CharacterMotor2D>();
        g.Frames(30);  // landed
        ASSERT_TRUE(motor.grounded) << c.name;
        // Taken after landing, so the loop measures drift from where the hero really stood and not
        // from where it was created.
        float offset = rig.hero->position().x - rig.platform->position().x;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 240; ++i) {
            g.Frames(1);
            float dx = rig.hero->position().x - rig.platform->position().x;
            float dy = rig.hero->position().y - rig.platform->position().y;
            lowest = std::min(lowest, dy);
            highest = std::max(highest, dy);
            EXPECT_NEAR(dx, offset, 0.15f) << c.name << " frame " << i << ": stays where it stood";
        }
        // Both limits lie 0.15 from the resting height of 0.75. They are checked on the extremes
        // of all 240 frames, so one bad frame is enough to fail.
        EXPECT_GT(lowest, 0.6f) << c.name << ": never sinks into the platform";
        EXPECT_LT(highest, 0.9f) << c.name << ": never flies off it";
        EXPECT_TRUE(motor.grounded) << c.name;
    }
}

TEST_F(PhysicsScene, CharacterWalksOnAMovingPlatformRelativeToIt) {
    Rig rig = PlatformWithHero(scene(), [](float t) { return Vec2{t * 2.0f, 0}; });
    Seconds(0.5);
    float before = rig.hero->position().x - rig.platform->position().x;
    rig.hero->GetComponent<StandStill>()->move = -0.1f;  // 1 unit a second, against the platform
    Seconds(1);
    float after = rig.hero->position().x - rig.platform->position().x;
    // Relative to the platform the hero covers -1 in the second, though in the world it still
    // moves forward at 2 - 1 = 1.
    EXPECT_NEAR(after - before, -1, 0.15f);
    EXPECT_NEAR(BodyOf(*rig.platform).velocity().x, 2, 1e-3) << "the platform's velocity shows its glide";
}

TEST_F(PhysicsScene, GlidingPlatformPushesAndReportsItsContacts) {
    // A platform driven sideways into a resting crate: the crate is pushed,
    // not jumped over, and both sides hear the collision.
    Ground("Floor", {0, -0.5f}, {40, 1});
    Object& crate = Crate("Crate", {3, 0.5f});
    Object& pusher = scene().CreateObject("Pusher");
    // At 0.6 the pusher's lower face is at 0.1, just clear of the floor's top at 0. Its right face
    // starts at 0.5 and the crate's left face is at 2.5, so at 3 units a second it arrives after
    // about two thirds of a second.
    pusher.SetPosition({0, 0.6f, 0});
    pusher.AddComponent<RigidBody2D>().SetBodyType(BodyType::Kinematic);
    pusher.AddComponent<BoxCollider2D>().SetSize({1, 1});
    pusher.AddComponent<PathMover>().path = [](float t) { return Vec2{t * 3.0f, 0.6f}; };
    Listen(crate);
    Listen(pusher);
    Seconds(2);
    // Two unit boxes side by side have centres 1 apart; 0.9 leaves a little room for overlap. A
    // pusher that jumped past the crate would leave it behind instead.
    EXPECT_GT(crate.position().x, pusher.position().x + 0.9f) << "pushed ahead";
    auto log = TakeLog();
    // The log is searched, not compared whole, because the crate also touches the floor and logs
    // that.
    EXPECT_NE(std::find(log.begin(), log.end(), "Crate hit Pusher"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Pusher hit Crate"), log.end());
}

TEST_F(PhysicsScene, PlatformLeftAloneStopsAndALongMoveTeleports) {
    Object& p = scene().CreateObject("Platform");
    auto& rb = p.AddComponent<RigidBody2D>();
    rb.SetBodyType(BodyType::Kinematic);
    p.AddComponent<BoxCollider2D>();
    // Two steps without a move, so the velocity measured next can only come from the single
    // `SetPosition` that follows.
    Steps(2);
    p.SetPosition({0.5f, 0, 0});
    Steps(1);
    // A step lasts 0.02 seconds: 0.5 / 0.02 = 25 units a second.
    EXPECT_NEAR(rb.velocity().x, 25, 1e-3) << "glided half a unit in one step";
    Steps(1);
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0})) << "not moved again: still";
    EXPECT_NEAR(p.position().x, 0.5f, 1e-4);
    // A glide over these 29.5 units would need 1475 units a second for one step and would sweep
    // aside whatever lay between. The body must arrive within the step with no velocity at all.
    p.SetPosition({30, 0, 0});
    Steps(1);
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0})) << "a long move is a teleport";
    EXPECT_NEAR(rb.position().x, 30, 1e-4);
}
