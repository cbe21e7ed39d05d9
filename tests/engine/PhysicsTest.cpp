// Bodies: motion under gravity, drag and constraints, mass, forces, resting
// on the ground, and the sync between bodies and their objects.
#include "engine/core.h"
#include "engine/physics.h"
#include "tests/engine/PhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

// How far a body falls in `steps` steps with linear damping, integrated the
// way the solver does it (velocity first, then position).
float DampedFall(float gravityScale, float drag, int steps) {
    // Semi-implicit Euler with implicit damping, as in Box2D: the new speed, already damped, moves
    // the body in the same step. For scale 1, drag 5 and 50 steps the divisor is 1.1, the speed
    // levels off towards 9.81 / 5 = 1.96, and the fall comes to about 1.57. Swapping the two lines
    // would make each step move at the old speed and no longer match the solver.
    float v = 0, y = 0;
    for (int i = 0; i < steps; ++i) {
        v = (v + kStep * kG * gravityScale) / (1 + kStep * drag);
        y += kStep * v;
    }
    return y;
}

struct MotionCase;
// GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as raw bytes instead of its name.
void PrintTo(const MotionCase& c, std::ostream* os);

struct MotionCase {
    const char* name;
    float gravityScale = 1, drag = 0;
    // The flags stand in the order freeze x, freeze y, freeze rotation, as the rows of the table
    // use them.
    Constraints constraints{};
    Vec2 startVelocity{};
    float startSpin = 0;     // degrees per second
    Vec2 expectedMove;       // after one second
    float expectedTurn = 0;  // degrees (of the z angle) after one second
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

// PhysicsScene derives from plain testing::Test, so the parameter interface has to be mixed in for
// TEST_P. Each row gets a fixture of its own, and with it a fresh game.
class BodyMotion : public PhysicsScene, public ::testing::WithParamInterface<MotionCase> {};

}  // namespace

TEST_P(BodyMotion, OneSecondInTheAir) {
    const MotionCase& c = GetParam();
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    rb.SetGravityScale(c.gravityScale);
    rb.SetDrag(c.drag);
    rb.SetConstraints(c.constraints);
    rb.SetVelocity(c.startVelocity);
    rb.SetAngularVelocity(c.startSpin);
    Seconds(1.0);
    Vec2 move = o.position().xy() - Vec2{0, 100};
    // Three percent of the expected distance, but at least 0.03 so that cases expecting no
    // movement keep some room. The slack is needed because stepping overshoots the exact formula:
    // fifty steps of free fall give 9.81 * 0.0004 * 1275 = 5.003 where 0.5 * g gives 4.905, and
    // the tolerance there is 0.147.
    float tolerance = 0.03f * std::max(1.0f, c.expectedMove.Length());
    EXPECT_NEAR(move.x, c.expectedMove.x, tolerance);
    EXPECT_NEAR(move.y, c.expectedMove.y, tolerance);
    // The remainder folds the difference into -180 to 180, so an angle reported as 359 counts as
    // one degree away from 0 rather than 359.
    float turn = std::remainder(o.rotation().z - c.expectedTurn, 360.0f);
    EXPECT_NEAR(turn, 0, 3.0f) << "z angle " << o.rotation().z;
    EXPECT_FLOAT_EQ(o.rotation().x, 0);
    EXPECT_FLOAT_EQ(o.rotation().y, 0);
}

// Each row lists name, gravity scale, drag, constraints, start velocity, start spin, expected move
// and expected turn. The Drag row takes its expected value from DampedFall, the others from closed
// formulas. The frozen rows start with a velocity or spin along the frozen axis, so a constraint
// that only blocked forces would show up. The lambda makes the row name part of the test name, so
// names must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Physics, BodyMotion,
    ::testing::Values(MotionCase{"Gravity", 1, 0, {}, {}, 0, {0, -0.5f * kG}},
                      MotionCase{"GravityScale3", 3, 0, {}, {}, 0, {0, -0.5f * kG * 3}},
                      MotionCase{"NoGravity", 0, 0, {}, {2, 1}, 0, {2, 1}},
                      MotionCase{"Drag", 1, 5, {}, {}, 0, {0, -DampedFall(1, 5, 50)}},
                      MotionCase{"Spins", 0, 0, {}, {}, 90, {0, 0}, 88},
                      MotionCase{"FrozenRotation", 0, 0, {false, false, true}, {}, 90, {0, 0}, 0},
                      MotionCase{"FrozenXStillFalls", 1, 0, {true, false, false}, {5, 0}, 0, {0, -0.5f * kG}},
                      MotionCase{"FrozenYStillSlides", 1, 0, {false, true, false}, {5, 0}, 0, {5, 0}},
                      MotionCase{"FrozenBoth", 1, 0, {true, true, false}, {5, 5}, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// No body moves here. DampedFall(1, 5, 50) is about 1.57, well under 2.45, half of the undamped
// 4.905. Together with the Drag row, which expects the same helper's value of the engine, this
// rules out drag without effect.
TEST_F(PhysicsScene, DragSlowsTheFallToMatchLinearDamping) {
    // The table above checks the shape of the curve; this one that drag
    // is not simply ignored.
    EXPECT_LT(DampedFall(1, 5, 50), 0.5f * 0.5f * kG);
}

TEST_F(PhysicsScene, SettingsChangedWhileFallingTakeEffect) {
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    Steps(10);
    rb.SetBodyType(BodyType::Kinematic);
    // Ten steps of falling have built up a speed of about -1.96, and a kinematic body moves on at
    // whatever velocity it has. Setting the whole vector clears the y part, so the height check
    // sees only gravity.
    rb.SetVelocity({1, 0});
    float y = Y(o);
    Steps(10);
    EXPECT_NEAR(Y(o), y, 1e-4) << "a kinematic body ignores gravity";
    EXPECT_NEAR(rb.velocity().x, 1, 1e-5);
    rb.SetBodyType(BodyType::Dynamic);
    rb.SetGravityScale(0);
    // Gravity scale 0 stops further acceleration but not existing motion, so the velocity is
    // cleared before the height is compared.
    rb.SetVelocity({});
    y = Y(o);
    Steps(10);
    EXPECT_NEAR(Y(o), y, 1e-4) << "gravity scale 0";
    rb.SetGravityScale(2);
    // At double gravity ten steps from rest fall about 0.43, so the 0.1 below is a loose bound
    // that only shows the new scale is in use.
    Steps(10);
    EXPECT_LT(Y(o), y - 0.1f);
    // The body is falling at nearly 4 units a second here. Freezing y has to cancel that speed as
    // well as later gravity, or the height would change over the next steps.
    rb.SetConstraints({false, true, false});
    y = Y(o);
    Steps(10);
    EXPECT_NEAR(Y(o), y, 1e-4) << "frozen y";
    EXPECT_FLOAT_EQ(rb.mass(), 1);
    // Box2D works out a body's mass anew from its fixtures on a change of type, so the set mass
    // has to be put back afterwards. The value is read from the Box2D body itself because
    // rb.mass() could be right while the solver uses another.
    EXPECT_NEAR(rb.body()->GetMass(), 1, 1e-5) << "a change of type keeps the mass";
}

// Box2D derives mass from shape area and density whenever a fixture is added, rotation is frozen
// or the type changes. The cases vary area, shape and number of colliders, down to none, and the
// set 2.5 must come through all three events.
TEST_F(PhysicsScene, MassIsExactWhateverTheColliders) {
    struct Case {
        const char* name;
        std::function<void(Object&)> addColliders;
    };
    const Case cases[] = {
        {"small box",
         [](Object& o) {
             o.AddComponent<BoxCollider2D>().SetSize({0.2f, 0.2f});
         }},
        {"big box",
         [](Object& o) {
             o.AddComponent<BoxCollider2D>().SetSize({8, 3});
         }},
        {"circle", [](Object& o) { o.AddComponent<CircleCollider2D>().SetRadius(2.5f); }},
        {"two shapes",
         [](Object& o) {
             o.AddComponent<BoxCollider2D>().SetSize({1, 2});
             o.AddComponent<CircleCollider2D>().SetRadius(1);
         }},
        {"no collider", [](Object&) {}},
    };
    for (const Case& c : cases) {
        // All the objects pile up at the origin, which is harmless because no step runs in this
        // test and so nothing collides.
        Object& o = scene().CreateObject(c.name);
        RigidBody2D& rb = o.AddComponent<RigidBody2D>();
        // The mass is set before any collider exists, so it has to hold while the fixtures are
        // added after it.
        rb.SetMass(2.5f);
        c.addColliders(o);
        EXPECT_NEAR(rb.body()->GetMass(), 2.5f, 1e-4) << c.name;
        rb.SetConstraints({false, false, true});
        EXPECT_NEAR(rb.body()->GetMass(), 2.5f, 1e-4) << c.name << ", rotation frozen";
        // While kinematic, a Box2D body has mass 0. The way back to dynamic therefore has to
        // restore 2.5 from the component's own setting.
        rb.SetBodyType(BodyType::Kinematic);
        rb.SetBodyType(BodyType::Dynamic);
        EXPECT_NEAR(rb.body()->GetMass(), 2.5f, 1e-4) << c.name << ", type changed back";
    }
}

TEST_F(PhysicsScene, BadMassIsRefusedAndTheOldOneKept) {
    RigidBody2D& rb = BodyOf(Crate("Body", {0, 0}));
    rb.SetMass(3);
    // NAN compares false with everything, so a guard written as mass <= 0 would let it through;
    // the condition has to be that the mass is greater than 0.
    for (float bad : {0.0f, -1.0f, NAN}) rb.SetMass(bad);
    EXPECT_FLOAT_EQ(rb.mass(), 3);
    EXPECT_NEAR(rb.body()->GetMass(), 3, 1e-5);
}

TEST_F(PhysicsScene, ForceActsOverOneStepAndImpulseAtOnce) {
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    // Without gravity x and y stay independent: the force is read from x, and y is still 0 when
    // the impulse is checked.
    rb.SetGravityScale(0);
    rb.AddForce({400, 0});
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, 8, 1e-4) << "400 N on 1 kg for 0.02 s";
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, 8, 1e-4) << "the force lasts one step only";
    rb.SetMass(2);
    // No step runs between the impulse and the check, so the velocity must change inside the call:
    // 3 / 2 = 1.5. The force above needs a step before it shows.
    rb.AddImpulse({0, 3});
    EXPECT_NEAR(rb.velocity().y, 1.5f, 1e-5) << "3 N s on 2 kg";
}

TEST_F(PhysicsScene, BodyRestsOnStaticGroundWithoutSinking) {
    struct Case {
        const char* name;
        float mass;
        bool circle;
    };
    for (const Case& c : {Case{"light box", 1, false}, Case{"heavy box", 80, false}, Case{"ball", 1, true}}) {
        // A game per case keeps the earlier bodies off the ground, where they would be in the way
        // of the next one at the same x.
        testing_support::TestGame g;
        Object& ground = g.scene().CreateObject("Ground");
        ground.AddComponent<BoxCollider2D>().SetSize({20, 1});  // top at y = 0.5
        Object& o = g.scene().CreateObject("Body");
        o.SetPosition({0, 3});
        RigidBody2D& rb = o.AddComponent<RigidBody2D>();
        rb.SetMass(c.mass);
        if (c.circle) o.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        else o.AddComponent<BoxCollider2D>();
        // Falling from y = 3 to rest at 1 takes about 0.64 s, so three seconds leave time to
        // settle. The resting height is the ground top at 0.5 plus the body's half height or
        // radius of 0.5, whatever the mass.
        g.Frames(180);
        EXPECT_NEAR(Y(o), 1.0f, 0.02f) << c.name;
        EXPECT_NEAR(rb.velocity().y, 0, 0.05f) << c.name;
        // Two more seconds reveal a slow sinking that a single look after landing could miss.
        g.Frames(120);
        EXPECT_NEAR(Y(o), 1.0f, 0.02f) << c.name << " after resting longer";
    }
}

TEST_F(PhysicsScene, ObjectFollowsItsBodyAfterEachStep) {
    Object& o = Crate("Body", {0, 100});
    // The body lives in the plane and knows no depth, so copying its position to the object must
    // write x and y and leave this z alone.
    o.SetPosition({0, 100, 7});
    Steps(1);
    EXPECT_FLOAT_EQ(o.position().y, BodyOf(o).position().y);
    EXPECT_LT(Y(o), 100);
    EXPECT_FLOAT_EQ(o.position().z, 7) << "the depth stays";
}

TEST_F(PhysicsScene, MovedByCodeTheBodyFollows) {
    struct Case {
        const char* name;
        std::function<void(Object&)> make;
    };
    const Case cases[] = {
        {"dynamic", [](Object& o) { o.AddComponent<RigidBody2D>(); }},
        {"kinematic", [](Object& o) { o.AddComponent<RigidBody2D>().SetBodyType(BodyType::Kinematic); }},
        {"static body", [](Object& o) { o.AddComponent<RigidBody2D>().SetBodyType(BodyType::Static); }},
        {"collider only", [](Object&) {}},
    };
    // The collider goes on after the body in each case. The last case has no RigidBody2D at all,
    // so its shape has to follow the object without one.
    for (const Case& c : cases) {
        testing_support::TestGame g;
        Object& o = g.scene().CreateObject(c.name);
        o.SetPosition({0, 50});
        c.make(o);
        o.AddComponent<BoxCollider2D>();
        // The dynamic body falls only about 0.14 in these ten frames, so a shape left behind would
        // still cover {0, 50} and be found by the last query.
        g.Frames(10);
        o.SetPosition({30, 60});
        g.game().Frame(0.02);
        // A query sees the shape where the object was put, not where it was.
        EXPECT_NEAR(o.position().x, 30, 1e-4) << c.name;
        // The one step after the move lets the dynamic body fall a little with the speed it kept,
        // about 0.035, hence the wider tolerance on y than on x.
        EXPECT_NEAR(o.position().y, 60, 0.05f) << c.name;
        EXPECT_NE(g.scene().physics().OverlapCircle(o.position().xy(), 0.1f), nullptr) << c.name;
        EXPECT_EQ(g.scene().physics().OverlapCircle({0, 50}, 0.1f), nullptr) << c.name;
    }
}

TEST_F(PhysicsScene, TeleportKeepsTheFallGoingAndDoesNotSmearTheDrawing) {
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    Steps(10);
    float speed = rb.velocity().y;
    o.SetPosition({10, 20});
    for (float alpha : {0.0f, 0.5f, 1.0f})  // before the next step: drawn where it was put
        EXPECT_EQ(rb.InterpolatedPosition(alpha), (Vec2{10, 20})) << alpha;
    Steps(1);
    EXPECT_NEAR(rb.position().x, 10, 1e-4);
    // Worked through: the speed is about -1.962 after ten steps, one more step makes it -2.158,
    // and times 0.02 that is a fall of 0.043, so y is near 19.957. A teleport that reset the speed
    // would end near 19.996 and fail.
    EXPECT_NEAR(rb.position().y, 20 + (speed - kG * kStep) * kStep, 1e-3);
    // Interpolation blends from the previous position to the current one. The teleport has to
    // overwrite the previous one too, or alpha 0 would still give a height near 100.
    EXPECT_NEAR(rb.InterpolatedPosition(0).y, 20, 1e-4) << "drawn from the new place, not swept from the old";
    EXPECT_NEAR(rb.InterpolatedPosition(1).y, rb.position().y, 1e-5);
    rb.MovePosition({-5, 40});
    EXPECT_NEAR(o.position().x, -5, 1e-5) << "MovePosition moves the object at once";
    EXPECT_NEAR(rb.position().y, 40, 1e-5);
}

TEST_F(PhysicsScene, InterpolatedPositionLiesBetweenTheLastTwoSteps) {
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    Steps(5);
    float before = rb.position().y;
    Steps(1);
    float after = rb.position().y;
    // Alpha 0 is the position before the last step and alpha 1 the one after it, so drawing trails
    // the simulation by up to one step and never runs ahead of it.
    EXPECT_NEAR(rb.InterpolatedPosition(0).y, before, 1e-5);
    EXPECT_NEAR(rb.InterpolatedPosition(0.5f).y, (before + after) / 2, 1e-5);
    EXPECT_NEAR(rb.InterpolatedPosition(1).y, after, 1e-5);
}

TEST_F(PhysicsScene, SettingsMadeBeforeTheBodyExistsApplyWhenItIsMade) {
    Object& o = scene().CreateObject("Body");
    o.SetActive(false);  // components on an inactive object wait to wake
    o.SetPosition({3, 4});
    RigidBody2D& rb = o.AddComponent<RigidBody2D>();
    o.AddComponent<BoxCollider2D>();
    rb.SetMass(4);
    rb.SetGravityScale(0);
    rb.SetVelocity({2, 0});
    rb.SetConstraints({false, false, true});
    // With no body yet, the setters above can only have stored their values in the component;
    // waking the object has to hand them all over. The second check is an ASSERT because the lines
    // after it dereference the body.
    ASSERT_EQ(rb.body(), nullptr);
    o.SetActive(true);
    ASSERT_NE(rb.body(), nullptr);
    EXPECT_NEAR(rb.body()->GetMass(), 4, 1e-5);
    EXPECT_FLOAT_EQ(rb.body()->GetGravityScale(), 0);
    EXPECT_TRUE(rb.body()->IsFixedRotation());
    EXPECT_NEAR(rb.body()->GetPosition().x, 3, 1e-5);
    // Fifty steps are one second: x goes from 3 to 3 + 2 * 1 = 5, and y stays at 4 because gravity
    // scale 0 was carried over.
    Steps(50);
    EXPECT_NEAR(o.position().x, 5, 1e-3);
    EXPECT_NEAR(o.position().y, 4, 1e-4);
}

TEST_F(PhysicsScene, FieldsShowAndSetTheBody) {
    using nlohmann::json;
    // The same fields go through both paths: stored on an inactive object and applied when it
    // wakes, or applied straight to a body that exists. Both must end in the same state.
    for (bool bodyExists : {false, true}) {
        Object& o = scene().CreateObject("Body");
        if (!bodyExists) o.SetActive(false);
        RigidBody2D& rb = o.AddComponent<RigidBody2D>();
        o.AddComponent<BoxCollider2D>();
        json props = {{"bodyType", "Kinematic"}, {"mass", 3},
                      {"gravityScale", 0.5},     {"drag", 2},
                      {"velocity", {1, 2}},      {"angularVelocity", 45},
                      {"freezeRotation", true},  {"freezePositionX", false}};
        PropertyFieldSetter setter(props, &scene());
        rb.Fields(setter);
        EXPECT_TRUE(setter.errors().empty());
        // Makes the body in the first round. In the second the object is already active, so the
        // checks see what the setter did to the live body.
        o.SetActive(true);
        const char* when = bodyExists ? "set on a live body" : "set before the body";
        ASSERT_NE(rb.body(), nullptr);
        EXPECT_EQ(rb.body()->GetType(), b2_kinematicBody) << when;
        EXPECT_FLOAT_EQ(rb.body()->GetGravityScale(), 0.5f) << when;
        EXPECT_FLOAT_EQ(rb.body()->GetLinearDamping(), 2) << when;
        EXPECT_TRUE(rb.body()->IsFixedRotation()) << when;
        EXPECT_NEAR(rb.body()->GetLinearVelocity().y, 2, 1e-5) << when;
        json shown = FieldsToJson(rb);
        EXPECT_EQ(shown["bodyType"], "Kinematic") << when;
        // A kinematic Box2D body reports mass 0, so the 3 shown here has to come from the
        // component's setting rather than from the body.
        EXPECT_FLOAT_EQ(shown["mass"].get<float>(), 3) << when;
        EXPECT_EQ(shown["freezeRotation"], true) << when;
        EXPECT_FLOAT_EQ(shown["velocity"][1].get<float>(), 2) << when;
        for (const char* key : {"gravityScale", "drag", "angularVelocity", "freezePositionX", "freezePositionY"})
            EXPECT_TRUE(shown.contains(key)) << key;
    }
}

// The word must be refused without touching the current type, both in the component and in Box2D.
// Falling back to some default would not be enough if the body had another type before; here it is
// dynamic from the start.
TEST_F(PhysicsScene, UnknownBodyTypeInALevelFileKeepsTheOldType) {
    RigidBody2D& rb = BodyOf(Crate("Body", {0, 0}));
    nlohmann::json props = {{"bodyType", "Floaty"}};
    PropertyFieldSetter setter(props, &scene());
    rb.Fields(setter);
    EXPECT_EQ(rb.bodyType(), BodyType::Dynamic);
    EXPECT_EQ(rb.body()->GetType(), b2_dynamicBody);
}

TEST_F(PhysicsScene, ScaleAndMirroringShapeTheCollider) {
    struct Case {
        const char* name;
        Vec3 scale, rotation;
        bool circle;
        Vec2 inside, outside;  // relative to the object, with offset (0.5, 0)
    };
    // Scale and turn apply to the offset as well as the shape. The box scaled by {2, 3} has its
    // centre at 1 and spans x 0 to 2, y -1.5 to 1.5; with -2 it spans x -2 to 0. The scaled circle
    // takes the larger absolute factor: radius 0.5 * 3 = 1.5 round {1, 0}, so {1.9, 1.1} at
    // distance 1.42 is inside, which a radius of 1 from the x factor would miss.
    const Case cases[] = {
        {"box scaled", {2, 3, 1}, {}, false, {1.9f, 1.4f}, {1.9f, 1.6f}},
        {"box scaled negative", {-2, 3, 1}, {}, false, {-1.9f, 1.4f}, {1.9f, 0}},
        {"box mirrored about y", {1, 1, 1}, {0, 180, 0}, false, {-0.9f, 0.4f}, {0.5f, 0}},
        {"circle scaled", {2, -3, 1}, {}, true, {1.9f, 1.1f}, {1, 1.6f}},
        {"circle mirrored", {1, 1, 1}, {0, 180, 0}, true, {-0.9f, 0}, {0.5f, 0}},
    };
    for (const Case& c : cases) {
        for (bool withBody : {false, true}) {
            Object& o = scene().CreateObject(c.name);
            o.SetPosition({10, 10});
            o.SetLocalScale(c.scale);
            o.SetRotation(c.rotation);
            if (withBody) o.AddComponent<RigidBody2D>().SetBodyType(BodyType::Kinematic);
            Collider2D* col;
            if (c.circle) {
                auto& circle = o.AddComponent<CircleCollider2D>();
                circle.SetRadius(0.5f);
                col = &circle;
            } else {
                col = &o.AddComponent<BoxCollider2D>();
            }
            col->SetOffset({0.5f, 0});
            const char* how = withBody ? " on a body" : " alone";
            // No step has run since the offset was set, so the shape has to be up to date as soon
            // as it is queried.
            EXPECT_TRUE(col->OverlapPoint(Vec2{10, 10} + c.inside)) << c.name << how;
            EXPECT_FALSE(col->OverlapPoint(Vec2{10, 10} + c.outside)) << c.name << how;
            scene().Destroy(&o);
        }
    }
}

TEST_F(PhysicsScene, TurningTheBodyAroundKeepsTheColliderOnItsSide) {
    // A character turns by a half turn about y; its off-centre collider
    // must swap sides with it, and the turn must survive the steps.
    Object& o = scene().CreateObject("Hero");
    o.SetPosition({0, 0});
    RigidBody2D& rb = o.AddComponent<RigidBody2D>();
    rb.SetGravityScale(0);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetOffset({1, 0});
    // The box spans x 0.5 to 1.5 before the turn and -1.5 to -0.5 after it, so 1.2 and -1.2 tell
    // the two sides apart.
    EXPECT_TRUE(box.OverlapPoint({1.2f, 0}));
    o.SetRotation({0, 180, 0});
    Steps(1);
    EXPECT_TRUE(box.OverlapPoint({-1.2f, 0}));
    EXPECT_FALSE(box.OverlapPoint({1.2f, 0}));
    // Each step copies the body's single angle back to the object. More steps would show that copy
    // wiping out the half turn about y or leaking into z.
    Steps(5);
    EXPECT_FLOAT_EQ(o.rotation().y, 180);
    EXPECT_FLOAT_EQ(o.rotation().z, 0);
}

TEST_F(PhysicsScene, MirroredBodySpinsTheWayItIsDrawn) {
    // Mirrored, a positive spin of the body shows as a falling z angle.
    Object& o = scene().CreateObject("Wheel");
    o.SetRotation({0, 180, 0});
    RigidBody2D& rb = o.AddComponent<RigidBody2D>();
    rb.SetGravityScale(0);
    // Without angular drag, 90 degrees a second over fifty steps makes a full quarter turn.
    rb.SetAngularDrag(0);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({2, 0.2f});
    box.SetOffset({1, 0});  // sticks out to the left on screen
    rb.SetAngularVelocity(90);
    Steps(50);  // a quarter turn, counter-clockwise on screen
    EXPECT_NEAR(o.rotation().y, 180, 1e-3);
    // Adding 90 and folding accepts -90 and 270 alike, as both name the same angle.
    EXPECT_NEAR(std::remainder(o.rotation().z + 90, 360.0f), 0, 1) << o.rotation().z;
    // Counter-clockwise from pointing left is pointing down.
    Vec3 axis = o.TransformPoint({1, 0, 0}) - o.position();
    EXPECT_NEAR(axis.x, 0, 0.02f);
    EXPECT_NEAR(axis.y, -1, 0.02f);
    // The bar covers local x from 0 to 2. The points go through the object's transform and are
    // tested against the physics shape, so a turn in opposite directions would separate the two.
    for (float along : {0.1f, 1.0f, 1.9f})
        EXPECT_TRUE(box.OverlapPoint(o.TransformPoint({along, 0, 0}).xy())) << "the drawing agrees with the shape";
    EXPECT_FALSE(box.OverlapPoint(o.TransformPoint({-0.5f, 0, 0}).xy()));
}

TEST_F(PhysicsScene, RigidBodyAddedAfterItsColliderTakesItOver) {
    Object& o = scene().CreateObject("Late");
    o.SetPosition({0, 10});
    o.AddComponent<BoxCollider2D>();  // static for now
    Steps(5);
    EXPECT_NEAR(Y(o), 10, 1e-5);
    RigidBody2D& rb = o.AddComponent<RigidBody2D>();
    rb.SetMass(2);
    // Twenty-five steps fall about 1.28, to y near 8.72. The box then reaches up to about 9.22,
    // clear of the query at 10, so only a leftover static shape could answer it.
    Steps(25);
    EXPECT_LT(Y(o), 9);
    EXPECT_EQ(physics().OverlapCircle({0, 10}, 0.1f), nullptr) << "no static copy left behind";
    EXPECT_NEAR(rb.body()->GetMass(), 2, 1e-5);
}

TEST_F(PhysicsScene, ChildCollidersRideOnTheParentsBody) {
    Object& ground = Ground();
    Object& hero = scene().CreateObject("Hero");
    hero.SetPosition({0, 5});
    hero.AddComponent<RigidBody2D>();
    Object& feet = scene().CreateObject("Feet", &hero);
    feet.SetLocalPosition({0, -1});
    feet.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    // The hero has no collider of its own, so only the child's circle can stop the fall, and only
    // if it is part of the parent's body.
    Seconds(3);
    // Feet (radius 0.5, one unit below) stand on the ground top at 0.5.
    EXPECT_NEAR(Y(hero), 2.0f, 0.02f);
    EXPECT_NEAR(Y(feet), 1.0f, 0.02f);
    EXPECT_EQ(feet.GetComponent<Collider2D>()->attachedRigidbody(), hero.GetComponent<RigidBody2D>());
    (void)ground;
}

TEST_F(PhysicsScene, DeactivatedBodyStopsAndResumesWhereItIsPut) {
    Object& o = Crate("Body", {0, 100});
    RigidBody2D& rb = BodyOf(o);
    Steps(5);
    o.SetActive(false);
    // Deactivating switches the body off but keeps it: the pointer is still valid, while the
    // solver and the queries pass the body by.
    EXPECT_FALSE(rb.body()->IsEnabled());
    float y = Y(o);
    Steps(20);
    EXPECT_FLOAT_EQ(Y(o), y);
    EXPECT_EQ(physics().OverlapCircle(o.position().xy(), 0.1f), nullptr);
    o.SetPosition({0, 50});
    o.SetActive(true);
    Steps(1);
    // Either a kept fall speed or a fresh start passes this check, since one step moves at most
    // about 0.024. It fixes only that the fall resumes from the new place.
    EXPECT_NEAR(Y(o), 50, 0.1f);
    EXPECT_LT(Y(o), 50);
}

TEST_F(PhysicsScene, DestroyedBodyLeavesTheWorld) {
    Object& o = Crate("Body", {0, 0});
    b2World& world = physics().world();
    int before = world.GetBodyCount();
    scene().Destroy(&o);
    // The count drops at once, with no step in between. It is compared with the earlier count
    // rather than with 0, so other bodies in the world would not matter.
    EXPECT_EQ(world.GetBodyCount(), before - 1);
    Steps(2);
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.5f), nullptr);
}

TEST(PhysicsAcrossLoads, KeptBodyGoesOnInTheNextScene) {
    testing_support::TestGame g;
    Object& o = g.scene().CreateObject("Keeper");
    o.KeepAcrossLoads();
    o.SetPosition({0, 100});
    RigidBody2D& rb = o.AddComponent<RigidBody2D>();
    o.AddComponent<BoxCollider2D>();
    g.Frames(10);
    g.game().LoadScene("Second");
    // The new scene's name is checked after these frames, and y is read only then, so the fall
    // measured below happens wholly in the second scene.
    g.Frames(2);
    ASSERT_EQ(g.scene().name(), "Second");
    float y = Y(o);
    g.Frames(30);
    EXPECT_LT(Y(o), y - 0.1f) << "still falling";
    ASSERT_NE(rb.body(), nullptr);
    // g.scene() is now the second scene, so this query runs in that scene's physics and finds the
    // body only if it was taken along.
    EXPECT_NE(g.scene().physics().OverlapCircle(o.position().xy(), 0.1f), nullptr);
}

TEST_F(PhysicsScene, ColliderMovedUnderABodyRidesOnIt) {
    Object& part = scene().CreateObject("Piece");
    part.SetPosition({0, 10});
    part.AddComponent<BoxCollider2D>();
    Object& body = scene().CreateObject("Body");
    body.SetPosition({0, 10});
    body.AddComponent<RigidBody2D>();
    Steps(1);
    // The part was a static shape of its own until here. Both objects are at nearly the same
    // place, so after the move the part should fall in step with the body, about 1.4 in all.
    part.SetParent(&body);
    Steps(25);
    EXPECT_LT(Y(part), 9) << "falls with its new body";
    EXPECT_EQ(part.GetComponent<Collider2D>()->attachedRigidbody(), body.GetComponent<RigidBody2D>());
    // Taken off its parent, the collider has to leave the moving body and become static where it
    // is, which the query at its position confirms.
    part.SetParent(nullptr);
    float y = Y(part);
    Steps(25);
    EXPECT_NEAR(Y(part), y, 1e-4) << "static again once taken off";
    EXPECT_NE(physics().OverlapCircle(part.position().xy(), 0.1f), nullptr);
}

TEST_F(PhysicsScene, TemplateCopyGetsItsBodyWhereItIsPlacedWithTheBuildersSettings) {
    Template crate("PhysicsTestCrate", [](Scene& s) -> Object& {
        Object& o = s.CreateObject("Crate");
        auto& rb = o.AddComponent<RigidBody2D>();
        rb.SetGravityScale(0);
        rb.SetVelocity({0, 2});
        rb.SetMass(5);
        o.AddComponent<CircleCollider2D>();
        return o;
    });
    // The builder sets no position, so the place and the turn come from this call and must reach
    // the Box2D body, where the angle is in radians: 90 degrees is half of pi.
    Object* o = scene().Instantiate(crate, {5, 7}, {0, 0, 90});
    ASSERT_NE(o, nullptr);
    RigidBody2D& rb = BodyOf(*o);
    ASSERT_NE(rb.body(), nullptr);
    EXPECT_NEAR(rb.position().x, 5, 1e-5);
    EXPECT_NEAR(rb.position().y, 7, 1e-5);
    EXPECT_NEAR(rb.body()->GetAngle(), 3.14159265f / 2, 1e-5);
    EXPECT_NEAR(rb.body()->GetMass(), 5, 1e-5);
    // One second at {0, 2} takes y from 7 to 9. The velocity is in world directions: the quarter
    // turn of the crate does not turn it.
    Steps(50);
    EXPECT_NEAR(Y(*o), 9, 1e-3);
    EXPECT_NEAR(o->rotation().z, 90, 1e-3);
}
