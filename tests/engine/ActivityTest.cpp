// Activity by distance: objects let rest go to rest far outside the view and
// wake inside it; a resting class skips its frame work, a running one keeps
// it; routines keep their time; waking tells how long the object rested; a
// contact wakes at once; the always-run mark keeps an object running. Also
// the frame passes' order when a component joins an old object, and cached
// world values following every change of an ancestor.
#include "engine/core.h"
#include "engine/physics.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Object;
using testing_support::TestGame;

namespace {

// Counts its frame work; rests or runs at a distance as told.
class Counter : public engine::Behaviour {
public:
    const char* TypeName() const override { return "Counter"; }
    engine::AtDistance atDistance() const override { return rests ? engine::AtDistance::Rest : engine::AtDistance::Run; }
    void FixedUpdate() override { ++steps; }
    void Update() override { ++updates; }
    void OnRestEnd(double seconds) override { rested.push_back(seconds); }
    void OnTriggerEnter2D(engine::Collider2D&) override { triggeredWhileResting = object().resting(); }
    bool rests = true;
    int steps = 0, updates = 0;
    bool triggeredWhileResting = true;
    std::vector<double> rested;
};

// The view is the box 20 x 10 around the origin; the margin is then the
// minimum, kMinRestMargin (20) units.
void FixedView(TestGame& g) {
    g.game().viewOfInterest = [](engine::Game&) { return std::optional<engine::ViewBox>({{-10, -5}, {10, 5}}); };
}

Counter& Placed(TestGame& g, const std::string& name, engine::Vec3 at, bool rests) {
    Object& o = g.scene().CreateObject(name);
    o.SetPosition(at);
    auto& c = o.AddComponent<Counter>();
    c.rests = rests;
    g.scene().LetRest(o);
    return c;
}

}  // namespace

TEST(Activity, FarOutsideTheViewAnObjectRestsAndOnlyARestingClassSkipsItsWork) {
    struct Case {
        const char* name;
        float x;
        bool rests, alwaysRun;
        bool resting, works;
    };
    const Case cases[] = {
        {"on screen", 0, true, false, false, true},
        {"between waking and resting distance", 10 + 20 + 1, true, false, false, true},  // it was awake: it stays
        {"far, resting class", 80, true, false, true, false},
        {"far, running class", 80, false, false, true, true},
        {"far, marked always-run", 80, true, true, false, true},
        {"far to the left, below", -80, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        FixedView(g);
        Counter& k = Placed(g, "K", {c.x, c.x < 0 ? -40.0f : 0.0f, 0}, c.rests);
        k.object().SetAlwaysRun(c.alwaysRun);
        g.Frames(2);  // the first frame starts it
        const int steps = k.steps, updates = k.updates;
        g.Frames(60);
        EXPECT_EQ(k.object().resting(), c.resting);
        EXPECT_EQ(k.updates > updates, c.works);
        EXPECT_EQ(k.steps > steps, c.works);
    }
}

TEST(Activity, ARestingObjectsRoutineKeepsItsTimeAndWakingTellsHowLongItRested) {
    TestGame g;
    FixedView(g);
    Counter& k = Placed(g, "Far", {100, 0, 0}, true);
    double firedAt = -1;
    g.Frames(1);
    k.StartRoutine([](double* at) -> engine::Routine {
        co_await engine::WaitForSeconds(2);
        *at = engine::Time::time();
    }(&firedAt));
    const double started = engine::Time::time();
    g.Frames(60 * 3);
    ASSERT_TRUE(k.object().resting());
    EXPECT_NEAR(firedAt - started, 2, 1.0 / 60 + 1e-9) << "the timer ran while its object rested";
    const int updates = k.updates;
    k.object().SetPosition({0, 0, 0});  // back in view
    g.Frames(1);
    EXPECT_FALSE(k.object().resting());
    ASSERT_EQ(k.rested.size(), 1u);
    EXPECT_NEAR(k.rested[0], 3, 0.1);
    EXPECT_EQ(k.updates, updates + 1) << "it works again in the frame it woke";
}

TEST(Activity, AContactReachesARestingObjectAndWakesIt) {
    TestGame g;
    FixedView(g);
    Counter& k = Placed(g, "Pad", {100, 0, 0}, true);
    k.object().AddComponent<engine::BoxCollider2D>().SetTrigger(true);
    g.Frames(5);
    ASSERT_TRUE(k.object().resting());
    Object& ball = g.scene().CreateObject("Ball");
    ball.SetPosition({100, 2, 0});
    ball.AddComponent<engine::RigidBody2D>();
    ball.AddComponent<engine::CircleCollider2D>();
    g.Frames(60);
    EXPECT_FALSE(k.triggeredWhileResting) << "woken before its handler ran";
}

TEST(Activity, WithNoViewNothingRestsAndRestingObjectsWake) {
    TestGame g;
    FixedView(g);
    Counter& k = Placed(g, "Far", {100, 0, 0}, true);
    g.Frames(3);
    ASSERT_TRUE(k.object().resting());
    g.game().viewOfInterest = nullptr;
    g.Frames(1);
    EXPECT_FALSE(k.object().resting());
    EXPECT_EQ(g.scene().restingCount(), 0u);
}

TEST(FramePasses, AComponentAddedLaterToAnOldObjectTakesItsObjectsTurn) {
    TestGame g;
    std::string trace;
    struct Mark : engine::Behaviour {
        const char* TypeName() const override { return "Mark"; }
        void Update() override { *trace += letter; }
        std::string* trace = nullptr;
        char letter = '?';
    };
    auto add = [&](Object& o, char letter) {
        auto& m = o.AddComponent<Mark>();
        m.trace = &trace;
        m.letter = letter;
    };
    Object& a = g.scene().CreateObject("A");
    Object& b = g.scene().CreateObject("B");
    add(a, 'a');
    add(b, 'b');
    g.Frames(1);
    add(a, 'A');  // made after b's, but a was made first
    g.Frames(1);
    trace.clear();
    g.Frames(1);
    EXPECT_EQ(trace, "aAb");
}

TEST(CachedTransforms, WorldValuesFollowEveryChangeOfAnAncestor) {
    TestGame g;
    Object& root = g.scene().CreateObject("Root");
    Object& mid = g.scene().CreateObject("Mid", &root);
    Object& leaf = g.scene().CreateObject("Leaf", &mid);
    mid.SetLocalPosition({1, 0, 0});
    leaf.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(leaf.position(), engine::Vec3(2, 0, 0));
    root.SetPosition({10, 0, 0});
    EXPECT_EQ(leaf.position(), engine::Vec3(12, 0, 0)) << "a move of the root";
    root.SetRotation({0, 180, 0});
    EXPECT_NEAR(leaf.position().x, 8, 1e-5) << "a turn of the root mirrors the children";
    EXPECT_NEAR(leaf.right().x, -1, 1e-5);
    mid.SetLocalScale({3, 1, 1});
    EXPECT_NEAR(leaf.position().x, 6, 1e-5) << "a scale in between";
    leaf.SetParent(&root);
    EXPECT_NEAR(leaf.position().x, 6, 1e-5) << "re-parented, it keeps its place";
    mid.SetLocalPosition({50, 0, 0});
    EXPECT_NEAR(leaf.position().x, 6, 1e-5) << "no longer under mid";
    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    leaf.SetParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy()) << "activity follows the new parent";
}
