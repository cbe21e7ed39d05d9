// Contact events: collision and trigger enters, queued during the step and
// delivered after it; colliders switched at run time; layers that do not
// meet; objects that die or leave while their events wait.
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "tests/engine/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace physics_test;
using Log = std::vector<std::string>;

namespace {

// Each pair's two sides come in the order Box2D keeps them in.
Log Sorted(Log log) {
    // The log comes in by value, so sorting works on a copy and the caller's log keeps its
    // delivery order. Duplicates survive the sort, so comparing against an expected list also
    // catches an event that was delivered twice.
    std::sort(log.begin(), log.end());
    return log;
}

// Matches whole lines, not parts of them: the receiver's name, the verb and the other object's
// name must all agree.
int Count(const Log& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace

// The crate is one unit high and starts with its centre at 3, so it falls 2 units before its lower
// face meets the ground's top at 0.5. From then on it rests with its centre at 1, the height many
// tests here check for.
TEST_F(PhysicsScene, LandingIsOneCollisionEnterOnEachSide) {
    Object& ground = Ground();
    Object& crate = Crate("Crate", {0, 3});
    ContactLog& groundLog = Listen(ground);
    ContactLog& crateLog = Listen(crate);
    bool afterStep = false;
    // The lambda holds `afterStep` and `crate` by reference, which works because every step runs
    // inside this test. The heights are compared exactly on purpose: they are equal only if the
    // body's result was copied to the object before the event went out.
    crateLog.onCollision = [&](const Collision2D&) {
        // The step is over: the object already stands where its body is.
        afterStep = Time::inFixedStep() && crate.position().y == BodyOf(crate).position().y;
    };
    // Three seconds leave the crate lying on the ground for a good while after it lands. The exact
    // two-line log therefore also shows that a contact which merely lasts gives no further enter
    // events.
    Seconds(3);
    EXPECT_EQ(Sorted(TakeLog()), (Log{"Crate hit Ground", "Ground hit Crate"}));
    EXPECT_TRUE(afterStep);

    // Each side gets its own view of the same contact. In the crate's view `collider` and
    // `gameObject` are the ground's, while `otherCollider` is the crate's own.
    const Collision2D& c = crateLog.last;
    EXPECT_EQ(c.gameObject, &ground);
    EXPECT_EQ(c.collider, ground.GetComponent<Collider2D>());
    EXPECT_EQ(c.otherCollider, crate.GetComponent<Collider2D>());
    EXPECT_EQ(c.rigidbody, nullptr) << "the ground has no body";
    ASSERT_FALSE(c.contacts.empty());
    for (auto& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-4) << "from the ground towards the crate";
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
    }
    // The velocity is the other object's minus the receiver's own. With the ground still and the
    // crate falling at 5, the crate sees 0 - (-5) = 5 upwards, and the ground sees -5.
    EXPECT_GT(c.relativeVelocity.y, 1) << "the ground rises to meet the falling crate";

    // The ground's view of the same landing is mirrored: the other object is now the crate, which
    // does have a body, and both the normal and the relative velocity change sign.
    const Collision2D& g = groundLog.last;
    EXPECT_EQ(g.gameObject, &crate);
    EXPECT_EQ(g.rigidbody, crate.GetComponent<RigidBody2D>());
    ASSERT_FALSE(g.contacts.empty());
    EXPECT_NEAR(g.contacts[0].normal.y, -1, 1e-4);
    EXPECT_LT(g.relativeVelocity.y, -1);
}

// The body sits on Hero and the only collider on its child Feet, so the object that owns the shape
// and the object that moves are different ones. Both must hear the event.
TEST_F(PhysicsScene, CollisionReachesTheBodysObjectAndTheCollidersChild) {
    Object& ground = Ground();
    Object& hero = scene().CreateObject("Hero");
    hero.SetPosition({0, 3});
    hero.AddComponent<RigidBody2D>();
    Object& feet = scene().CreateObject("Feet", &hero);
    feet.AddComponent<BoxCollider2D>();
    Listen(hero);
    Listen(feet);
    ContactLog& groundLog = Listen(ground);
    Seconds(2);
    Log log = TakeLog();
    EXPECT_EQ(Count(log, "Hero hit Ground"), 1);
    EXPECT_EQ(Count(log, "Feet hit Ground"), 1);
    EXPECT_EQ(Count(log, "Ground hit Hero"), 1) << "the other object is the body's";
    // A total of three rules out a second line on the ground's side, such as one naming Feet. The
    // ground hears one event, whose `gameObject` is Hero while its `collider` is still the shape
    // on Feet.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(groundLog.last.collider, feet.GetComponent<Collider2D>());
}

TEST_F(PhysicsScene, DisabledComponentsHearNothing) {
    Ground();
    Object& crate = Crate("Crate", {0, 3});
    ContactLog& deaf = Listen(crate);
    // Only the listener is disabled. The crate's body and collider stay active, so it still lands
    // within the two seconds and the count of zero comes from delivery being skipped, not from a
    // missing contact.
    deaf.enabled = false;
    Seconds(2);
    EXPECT_EQ(deaf.collisions, 0);
}

// The zone is ordinary ground whose collider is made a trigger before the first step. Both sides
// must log "entered" and neither "hit", since a pair counts as a trigger pair or a collision pair,
// not both.
TEST_F(PhysicsScene, SensorGivesTriggerEntersAndLetsTheBodyThrough) {
    Object& zone = Ground("Zone");
    zone.GetComponent<Collider2D>()->SetTrigger(true);
    Object& crate = Crate("Crate", {0, 3});
    Listen(zone);
    Listen(crate);
    Seconds(2);
    EXPECT_EQ(Sorted(TakeLog()), (Log{"Crate entered Zone", "Zone entered Crate"}));
    EXPECT_LT(Y(crate), -2) << "fell through";
}

// The same pairing with the trigger on the moving object and the ground left solid. One trigger in
// a pair is enough to turn the event into a trigger enter for both sides.
TEST_F(PhysicsScene, TriggerOnTheBodyEntersSolidGround) {
    Object& ground = Ground();
    Object& ghost = Crate("Ghost", {0, 3});
    ghost.GetComponent<Collider2D>()->SetTrigger(true);
    Listen(ground);
    Listen(ghost);
    Seconds(2);
    EXPECT_EQ(Sorted(TakeLog()), (Log{"Ghost entered Ground", "Ground entered Ghost"}));
}

TEST_F(PhysicsScene, GroundTurnedTriggerAtRunTimeDropsWhatRestsOnIt) {
    Object& ground = Ground();
    // At height 1 the crate starts exactly on the ground's top: 0.5 for the ground plus half of
    // its own height.
    Object& crate = Crate("Crate", {0, 1});
    Listen(crate);
    Seconds(1);
    EXPECT_NEAR(Y(crate), 1, 0.02f);
    // Empties the log, so the landing is dropped and the next check sees only what the switch to a
    // trigger causes.
    TakeLog();
    ground.GetComponent<Collider2D>()->SetTrigger(true);
    Seconds(1);
    EXPECT_LT(Y(crate), -2);
    // Only the crate listens, so one line is expected instead of a pair. It also shows that shapes
    // already touching at the moment of the switch still give a trigger enter.
    EXPECT_EQ(TakeLog(), (Log{"Crate entered Ground"}));
    ground.GetComponent<Collider2D>()->SetTrigger(false);
    crate.SetPosition({0, 3});
    Seconds(2);
    EXPECT_NEAR(Y(crate), 1, 0.02f) << "solid again";
}

TEST_F(PhysicsScene, ColliderSwitchedOffIsIgnoredAndOnAgainCounts) {
    struct Case {
        const char* name;
        std::function<void(Collider2D&, bool)> set;
    };
    // Three routes to the same switch: the setter, a direct write to the field, and a JSON
    // property read through `Fields`. Each must take the collider out of the simulation and bring
    // it back, so a new route belongs in this table too.
    const Case cases[] = {
        {"SetEnabled", [](Collider2D& c, bool on) { c.SetEnabled(on); }},
        {"the enabled field", [](Collider2D& c, bool on) { c.enabled = on; }},
        {"a level property",
         [](Collider2D& c, bool on) {
             nlohmann::json props = {{"enabled", on}};
             PropertyFieldSetter setter(props);
             c.Fields(setter);
         }},
    };
    for (const Case& c : cases) {
        // Each case runs in a game of its own, not in the fixture's scene, so a crate that fell in
        // one case cannot disturb the next.
        testing_support::TestGame g;
        Object& ground = g.scene().CreateObject("Ground");
        auto& box = ground.AddComponent<BoxCollider2D>();
        box.SetSize({20, 1});
        Object& crate = g.scene().CreateObject("Crate");
        crate.SetPosition({0, 3});
        crate.AddComponent<RigidBody2D>();
        crate.AddComponent<BoxCollider2D>();
        ContactLog& heard = crate.AddComponent<ContactLog>();
        c.set(box, false);
        // Reads the state back through the fields, which shows that the switch is visible to
        // whatever saves or inspects the component, whichever route set it.
        EXPECT_EQ(FieldsToJson(box)["enabled"], false) << c.name;
        g.Frames(60);
        EXPECT_LT(Y(crate), 0) << c.name << ": fell through";
        EXPECT_EQ(heard.collisions, 0) << c.name;
        EXPECT_EQ(g.scene().physics().Raycast({0, 5}, {0, -1}, 4.2f).collider, nullptr) << c.name;
        crate.SetPosition({0, 3});
        // The crate has been falling for 60 frames. Clearing its velocity makes the second drop
        // start from rest like the first one, so the landing and the final height don't depend on
        // the speed gathered before.
        BodyOf(crate).SetVelocity({});
        c.set(box, true);
        g.Frames(120);
        EXPECT_NEAR(Y(crate), 1, 0.02f) << c.name << ": stands on it again";
        // The counter runs over both halves of the case: nothing while the collider was off, then
        // exactly one enter for the landing.
        EXPECT_EQ(heard.collisions, 1) << c.name;
    }
}

TEST_F(PhysicsScene, LayersThatDoNotMeetPassThrough) {
    struct Case {
        const char* name;
        // Either step may be left empty. `before` runs ahead of the crate's creation, `during`
        // once the crate has had 30 frames to settle.
        std::function<void(Object&ground)> before, during;
    };
    // The matrix is changed through static calls that take no game or scene, so it is shared by
    // all of them.
    auto apart = [](Object&) { Layers::SetCollision(test_layers::Crate, Layers::FromName("Ground"), false); };
    // In the last case Crate and Traps are set apart while the ground is still on its own layer,
    // so the crate goes on resting. Only moving the ground to Traps makes it fall, which tests
    // that a new layer reaches a contact that already exists.
    const Case cases[] = {
        {"matrix set before", apart, {}},
        {"matrix set while resting", {}, apart},
        {"ground moved to a layer that does not meet",
         [](Object&) { Layers::SetCollision(test_layers::Crate, Layers::FromName("Traps"), false); },
         [](Object& ground) { ground.SetLayer(Layers::FromName("Traps")); }},
    };
    for (const Case& c : cases) {
        // Undoes the pairs that the case before set apart. Without it the second case would begin
        // with Crate and Ground already separated, and the crate would fall before `during` had
        // run.
        Layers::ResetCollisions();
        testing_support::TestGame g;
        Object& ground = g.scene().CreateObject("Ground");
        ground.SetLayer(Layers::FromName("Ground"));
        ground.AddComponent<BoxCollider2D>().SetSize({20, 1});
        if (c.before) c.before(ground);
        Object& crate = g.scene().CreateObject("Crate");
        crate.SetLayer(test_layers::Crate);
        crate.SetPosition({0, 1});
        crate.AddComponent<RigidBody2D>();
        crate.AddComponent<BoxCollider2D>();
        g.Frames(30);
        if (c.during) c.during(ground);
        g.Frames(60);
        EXPECT_LT(Y(crate), -1) << c.name;
    }
    // The shared matrix outlives the games above, so it is put back for the tests that follow, and
    // the next line confirms it.
    Layers::ResetCollisions();
    EXPECT_TRUE(Layers::Collide(test_layers::Crate, Layers::FromName("Ground")));
}

TEST_F(PhysicsScene, DeactivatedObjectLeavesTheContacts) {
    Object& ground = Ground();
    Object& crate = Crate("Crate", {0, 1});
    Listen(ground);
    Seconds(1);
    EXPECT_NEAR(Y(crate), 1, 0.02f);
    // Nothing is destroyed here: the ground and its listener still exist, but the collider must
    // stop holding the crate up.
    ground.SetActive(false);
    Seconds(1);
    EXPECT_LT(Y(crate), -2) << "nothing to stand on";
    // Drops the line for the crate's first landing, so the last check covers only what happens
    // while the ground is inactive.
    TakeLog();
    // A crate landing on an inactive ground's place hears nothing either.
    Object& other = Crate("Other", {5, 3});
    Listen(other);
    Seconds(1);
    EXPECT_TRUE(TakeLog().empty());
    (void)other;
}

TEST_F(PhysicsScene, EventsOfTheSameStepSkipWhatAnEarlierHandlerRemoved) {
    // A wide crate lands on two ground pieces in the same step: two events.
    // Whatever the first handler does to the crate, nothing is delivered to
    // it, or about it, afterwards.
    struct Case {
        const char* name;
        std::function<void(Scene&, Object& crate)> act;
    };
    const Case cases[] = {
        {"destroyed", [](Scene& s, Object& crate) { s.Destroy(&crate); }},
        {"deactivated", [](Scene&, Object& crate) { crate.SetActive(false); }},
        {"collider off", [](Scene&, Object& crate) { crate.GetComponent<Collider2D>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Runs every action twice, once from the crate's own handler and once from the ground's,
        // because the removed object is the receiver in one case and the other party in the
        // second.
        for (bool crateActs : {true, false}) {
            testing_support::TestGame g;
            Log log;
            // The listeners are pointed at this round's own `log`, since each round builds its own
            // game and its counts must start from zero.
            auto make = [&](const char* name, Vec2 at) -> ContactLog& {
                Object& o = g.scene().CreateObject(name);
                o.SetPosition(at);
                o.AddComponent<BoxCollider2D>().SetSize({2, 1});
                auto& l = o.AddComponent<ContactLog>();
                l.log = &log;
                return l;
            };
            ContactLog& left = make("Left", {-1, 0});
            ContactLog& right = make("Right", {1, 0});
            Object& crate = g.scene().CreateObject("Crate");
            crate.SetPosition({0, 2});
            crate.AddComponent<RigidBody2D>();
            // The two pieces cover x from -2 to 0 and from 0 to 2 at the same height. The crate
            // covers -1.5 to 1.5, so it overlaps each by 1.5 and its flat underside meets both at
            // once.
            crate.AddComponent<BoxCollider2D>().SetSize({3, 1});
            ContactLog& crateLog = crate.AddComponent<ContactLog>();
            crateLog.log = &log;
            // A handler may run again after the crate is gone. The reference then tests false and
            // the action is skipped, where a plain pointer would dangle. `how` is copied into the
            // lambda, the rest is held by reference.
            Ref<Object> crateRef(&crate);
            auto act = [&, how = c.act](const Collision2D&) {
                if (crateRef) how(g.scene(), *crateRef);
            };
            if (crateActs) {
                crateLog.onCollision = act;
            } else {
                // Both pieces get the action because either may be told first.
                left.onCollision = act;
                right.onCollision = act;
            }
            g.Frames(90);
            std::string what = std::string(c.name) + (crateActs ? " by its own handler" : " by the ground's handler");
            int crateHeard = Count(log, "Crate hit Left") + Count(log, "Crate hit Right");
            int groundHeard = Count(log, "Left hit Crate") + Count(log, "Right hit Crate");
            // Which side hears first is Box2D's choice, so the bounds allow for both orders: at
            // most one line from each side, at least one in all. A crate that heard Left and then
            // Right, or two pieces that both heard the crate, would give 2 and fail.
            EXPECT_LE(crateHeard, 1) << what;
            EXPECT_LE(groundHeard, 1) << what;
            EXPECT_GE(crateHeard + groundHeard, 1) << what;
            // Catches any line outside the four counted ones, such as one naming a different
            // object.
            EXPECT_EQ(log.size(), size_t(crateHeard + groundHeard)) << what;
        }
    }
}

TEST_F(PhysicsScene, HandlerThatDestroysTheOtherSideDoesNotCrash) {
    // Pickups-style: a trigger that removes whatever enters it, while the
    // body also lands on the ground in the same step.
    Object& ground = Ground();
    Object& zone = scene().CreateObject("Zone");
    zone.SetPosition({0, 1});
    auto& sensor = zone.AddComponent<BoxCollider2D>();
    sensor.SetTrigger(true);
    // The zone reaches from y = 0.4 to 1.6 and so covers the ground's top at 0.5. A coin has its
    // lower face at 1.75: it enters the zone after falling 0.15 and would need 1.25 to reach the
    // ground.
    sensor.SetSize({4, 1.2f});
    ContactLog& zoneLog = Listen(zone);
    zoneLog.onTrigger = [&](Collider2D& other) { scene().Destroy(&other.object()); };
    Listen(ground);
    // Coins half a unit wide stand 0.75 apart, from x = -1.5 to 1.5. The gaps of 0.25 keep them
    // from touching one another, and all five enter the zone together, so several removals are
    // asked for while other events wait.
    for (int i = 0; i < 5; ++i) Crate("Coin" + std::to_string(i), {-1.5f + i * 0.75f, 2}, {0.5f, 0.5f});
    Seconds(2);
    Log log = TakeLog();
    for (int i = 0; i < 5; ++i) {
        std::string name = "Coin" + std::to_string(i);
        EXPECT_EQ(Count(log, "Zone entered " + name), 1) << name;
        EXPECT_EQ(scene().Find(name), nullptr) << name;
        EXPECT_EQ(Count(log, "Ground hit " + name), 0) << name << " was gone before it landed";
    }
    (void)ground;
}

TEST_F(PhysicsScene, SurfaceChangesReachContactsAlreadyTouching) {
    // A crate sliding on frictionless ground keeps its speed until the
    // ground is made rough under it.
    Object& ground = Ground();
    Object& crate = Crate("Crate", {-5, 1});
    // Lets the crate settle first, so that it is in contact with the ground before it is given its
    // sideways speed.
    Seconds(0.5);
    BodyOf(crate).SetVelocity({3, 0});
    Seconds(0.5);
    EXPECT_NEAR(BodyOf(crate).velocity().x, 3, 0.05f);
    // Both sides are made rough because Box2D's default mix is the square root of the product: 1
    // against 0 would still give 0. The contact exists already, so a friction read only when a
    // contact begins would leave the crate sliding.
    ground.GetComponent<Collider2D>()->friction = 1;
    crate.GetComponent<Collider2D>()->friction = 1;
    Seconds(1);
    EXPECT_NEAR(BodyOf(crate).velocity().x, 0, 0.05f);
}

TEST_F(PhysicsScene, HandlerThatRemovesItsOwnObjectLeavesTheContactToTheOtherSide) {
    // A bullet or a pickup removes itself on contact; whichever side Box2D
    // lists first, the other side still hears the contact.
    for (bool trigger : {false, true}) {
        for (bool groundRemovesItself : {false, true}) {
            testing_support::TestGame g;
            Log heard;
            Object& ground = g.scene().CreateObject("Ground");
            ground.AddComponent<BoxCollider2D>().SetSize({20, 1});
            ground.GetComponent<Collider2D>()->SetTrigger(trigger);
            Object& crate = g.scene().CreateObject("Crate");
            crate.SetPosition({0, 2});
            crate.AddComponent<RigidBody2D>();
            crate.AddComponent<BoxCollider2D>();
            // Used below only for its address. Its name is copied beforehand because the checks
            // after the frames still need it.
            Object& remover = groundRemovesItself ? ground : crate;
            const std::string removerName = remover.name();  // the object is freed during the frames
            for (Object* o : {&ground, &crate}) {
                auto& l = o->AddComponent<ContactLog>();
                l.log = &heard;
                // `o` is captured by value because the loop variable changes on the next turn.
                // Both objects get the same handler, and the comparison of addresses lets only the
                // chosen one remove itself, so the two sides are otherwise alike.
                auto removeSelf = [&g, o, &remover] {
                    if (o == &remover) g.scene().Destroy(o);
                };
                l.onCollision = [removeSelf](const Collision2D&) { removeSelf(); };
                l.onTrigger = [removeSelf](Collider2D&) { removeSelf(); };
            }
            g.Frames(90);
            std::string what =
                std::string(trigger ? "trigger" : "collision") + ", " + removerName + " removes itself";
            const char* verb = trigger ? " entered " : " hit ";
            // Exactly one line from each side is required, the remover's included. If its removal
            // cancelled the whole contact, the other side's line would be missing whenever the
            // remover was told first.
            EXPECT_EQ(Sorted(heard),
                      Sorted({std::string("Crate") + verb + "Ground", std::string("Ground") + verb + "Crate"}))
                << what;
            EXPECT_EQ(g.scene().Find(removerName), nullptr) << what;
        }
    }
}
