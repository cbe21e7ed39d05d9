/*
 * Checks the life of objects and scenes: the order of the hooks in a frame, look-ups, references,
 * templates, rotations and scene loads. Hooks writes each call it gets into a log shared through
 * gLog, and LogFixture points gLog at its own log for the length of a test. Work asked for in a
 * frame is partly put off: Start waits for the first frame, memory is freed at a frame's end, and
 * LoadScene takes effect after the frame. References, by contrast, empty as soon as an object is
 * destroyed.
 */
#include "engine/core.h"
#include "engine/base.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::TestGame;

namespace {

// Null outside a LogFixture test, and Hooks then writes nothing. It is shared by all Hooks, so the
// id in front of each entry tells them apart.
std::vector<std::string>* gLog = nullptr;

// Writes every hook it receives into the shared log.
class Hooks : public Behaviour {
public:
    explicit Hooks(std::string id = "h") : id_(std::move(id)) {}
    const char* TypeName() const override { return "Hooks"; }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Starts one more routine in every frame. Each waits once, so its entry appears in the
        // frame after the Update that started it.
        StartRoutine(Tick());
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    Routine Tick() {
        co_await NextFrame();
        Note("Routine");
    }
    void Note(const char* what) {
        if (gLog) gLog->push_back(id_ + "." + what);
    }
    std::string id_;
};

struct LogFixture : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // Hands over the entries so far and leaves the log empty, so the next check sees only what
    // came after.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(LogFixture, FrameRunsPhysicsStepsThenUpdatesThenRoutinesThenLateUpdates) {
    TestGame g;
    g.scene().CreateObject("A").AddComponent<Hooks>("a");
    // Awake and OnEnable come from AddComponent itself, before any frame has run. Start does not.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // At 50 frames a second a frame lasts 0.02 s, the length of one physics step. Start comes
    // before that first step.
    g.Frames(1, 50);  // one frame of exactly one physics step
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g.Frames(1, 50);
    // The routine entry belongs to the Update of the frame before, and lands between this frame's
    // Update and LateUpdate.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.Routine", "a.LateUpdate"}));
}

TEST(GameLoop, FiftyPhysicsStepsPerGameSecondAtAnyFrameRateAndNoneWhenPaused) {
    struct Counter : Component {
        const char* TypeName() const override { return "Counter"; }
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    for (double fps : {30.0, 60.0, 144.0}) {
        TestGame g;
        auto& c = g.scene().CreateObject("C").AddComponent<Counter>();
        // Runs one second of game time. At 30 fps a frame holds 1 or 2 steps, and at 144 fps many
        // frames hold none, so the remainder must be carried from frame to frame to reach 50.
        g.Frames(static_cast<int>(fps), fps);
        EXPECT_EQ(c.steps, 50) << fps << " fps";
        Time::SetTimeScale(0);
        g.Frames(30, fps);
        EXPECT_EQ(c.steps, 50) << "paused at " << fps << " fps";
        Time::SetTimeScale(1);
    }
}

TEST_F(LogFixture, DeactivationAndDestructionCallTheirHooks) {
    TestGame g;
    Object& a = g.scene().CreateObject("A");
    a.AddComponent<Hooks>("a");
    g.Frames(1);
    // Throws away the entries from waking and from the first frame.
    Take();
    a.SetActive(false);
    g.Frames(1);
    a.SetActive(true);
    g.scene().Destroy(&a);
    g.Frames(1);
    // The frame spent inactive adds no Update. Destroying an active object disables it first, so
    // OnDisable comes before OnDestroy.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST(SceneObjects, LookUpsSeeActiveObjectsOnlyAndFollowTagChanges) {
    TestGame g;
    Scene& s = g.scene();
    Object& parent = s.CreateObject("Parent");
    Object& coin = s.CreateObject("Coin", &parent);
    Object& coin2 = s.CreateObject("Coin");
    coin.SetTag("PickupCoin");
    coin2.SetTag("PickupCoin");
    EXPECT_EQ(s.FindGameObjectsWithTag("PickupCoin"), (std::vector<Object*>{&coin, &coin2}));
    parent.SetActive(false);  // activity is inherited
    // The first Coin is still switched on itself, but its parent is not, so the search passes over
    // it to the second.
    EXPECT_EQ(s.Find("Coin"), &coin2);
    EXPECT_EQ(s.FindGameObjectsWithTag("PickupCoin"), (std::vector<Object*>{&coin2}));
    parent.SetActive(true);
    coin2.SetTag("Untagged");
    // Each coin leaves the tag and comes back, the second before the first. A list that only
    // appended would now hold them the wrong way round.
    coin2.SetTag("PickupCoin");  // back in creation order, not at the end
    coin.SetTag("Untagged");
    coin.SetTag("PickupCoin");
    EXPECT_EQ(s.FindGameObjectsWithTag("PickupCoin"), (std::vector<Object*>{&coin, &coin2}));
    EXPECT_EQ(s.FindWithTag("Nothing"), nullptr);
}

TEST(SceneObjects, DestroyIsImmediateForLookUpsAndReferencesOrDelayedInGameTime) {
    TestGame g;
    Scene& s = g.scene();
    Object& a = s.CreateObject("A");
    Object& child = s.CreateObject("Child", &a);
    Ref<Object> refA(&a), refChild(&child);
    // Takes the child along, so both references empty at once, before any frame has run.
    s.Destroy(&a);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(s.Find("Child"), nullptr);

    Ref<Object> later(&s.CreateObject("Later"));
    s.Destroy(later.get(), 0.5);
    // 0.5 s is 30 frames: after 29 the object still lives, and the next one removes it.
    g.Frames(29);
    EXPECT_TRUE(later);
    g.Frames(1);
    EXPECT_FALSE(later);
}

// A reference is an id with a generation: the slot of a removed object goes
// to the next one made, and the old reference must not read the newcomer.
TEST(SceneObjects, AReferenceToARemovedObjectStaysEmptyWhenItsSlotIsReused) {
    struct Plain : Component {
        const char* TypeName() const override { return "Plain"; }
    };
    TestGame g;
    Scene& s = g.scene();
    // Taken before the objects are made, so that slots already in use do not affect the
    // comparison.
    const size_t before = handles::SlotsInUse();
    Object& gone = s.CreateObject("Gone");
    Component& part = gone.AddComponent<Plain>();
    Ref<Object> toGone(&gone);
    Ref<Component> toPart(&part);
    s.Destroy(&gone);
    g.Frames(1);  // its memory is freed at the frame's end
    Object& next = s.CreateObject("Next");
    next.AddComponent<Plain>();
    // Next and its component take two slots. Without reuse, the two of the removed object would
    // count as well and make it before + 4.
    EXPECT_EQ(handles::SlotsInUse(), before + 2) << "the removed object gave its slots back";
    EXPECT_FALSE(toGone);
    EXPECT_FALSE(toPart);
    EXPECT_EQ(toGone.get(), nullptr);

    Ref<Object> toNext(&next), copy = toNext;
    EXPECT_EQ(copy.get(), &next);
    s.Destroy(&next);
    EXPECT_FALSE(copy) << "every copy empties at once";
    // The pointer may still be used: no frame has ended since Destroy, so the memory has not been
    // freed yet.
    Ref<Object> madeLate(&next);  // from a pointer to something already removed
    EXPECT_FALSE(madeLate);
}

TEST(SceneObjects, TemplateCopiesAreBuiltAtAPointUnderAParentAndWake) {
    struct Woken : Component {
        const char* TypeName() const override { return "Woken"; }
        bool awake = false;
        // Keeps where the object stood when Awake ran, to show that a copy is not woken first and
        // moved afterwards.
        Vec3 positionAtAwake;
        void Awake() override {
            awake = true;
            positionAtAwake = object().position();
        }
    };
    // The builder sets no position for the root; Instantiate places what it returns.
    Template t("Thing", [](Scene& s) -> Object& {
        Object& root = s.CreateObject("Thing");
        root.AddComponent<Woken>();
        s.CreateObject("Piece", &root).SetLocalPosition({1, 0, 0});
        return root;
    });
    TestGame g;
    Object& holder = g.scene().CreateObject("Holder");
    holder.SetPosition({10, 0, 0});
    // The point is in world space: the copy stands at x = 12, not at 22, although its parent is at
    // 10.
    Object* copy = g.scene().Instantiate(t, {12, 3, 0}, {0, 180, 0}, &holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &holder);
    EXPECT_EQ(copy->position(), (Vec3{12, 3, 0}));
    EXPECT_TRUE(copy->GetComponent<Woken>()->awake);
    EXPECT_EQ(copy->GetComponent<Woken>()->positionAtAwake, (Vec3{12, 3, 0}));  // placed before it wakes
    // Turned 180 degrees about the vertical axis: its children are mirrored.
    Vec3 piece = copy->FindChild("Piece")->position();
    // Unturned, the piece would be at 12 + 1 = 13. The half turn makes its offset -1, so it is at
    // 11.
    EXPECT_NEAR(piece.x, 11, 1e-5);
    // A template without a builder gives null, so callers must check the result.
    EXPECT_EQ(g.scene().Instantiate(Template{}, {}), nullptr);
}

TEST(SceneObjects, RotationAnglesReadAsTheGameExpects) {
    TestGame g;
    Object& body = g.scene().CreateObject("Body");
    Object& label = g.scene().CreateObject("Label", &body);
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Angles read back from 0 up to, but not including, 360: -90 becomes 270, -180 becomes 180 and
    // 360 becomes 0.
    for (auto c : {Case{{0, 180, 0}, {0, 180, 0}}, Case{{0, -180, 0}, {0, 180, 0}}, Case{{0, 360, 0}, {0, 0, 0}},
                   Case{{0, 0, 90}, {0, 0, 90}}, Case{{0, 0, -90}, {0, 0, 270}}}) {
        body.SetLocalRotation(c.set);
        Vec3 r = body.rotation();
        EXPECT_NEAR(r.y, c.read.y, 1e-3) << c.set;
        EXPECT_NEAR(r.z, c.read.z, 1e-3) << c.set;
    }
    body.SetLocalRotation({0, 180, 0});
    EXPECT_NEAR(label.rotation().y, 180, 1e-3);  // a child inherits the turn
    label.SetRotation({0, 0, 0});                // and can be turned back in the world
    EXPECT_NEAR(label.rotation().y, 0, 1e-3);
    // To face 0 in the world under a parent turned by 180, the child needs a local turn of 180 of
    // its own.
    EXPECT_NEAR(label.localRotation().y, 180, 1e-3);
    EXPECT_NEAR(body.right().x, -1, 1e-5);
}

TEST(SceneLoads, ALoadReplacesTheSceneAfterTheFrameAndKeepsMarkedObjects) {
    TestGame g;
    Object& kept = g.scene().CreateObject("AdManager");
    // Marks the object to be carried into the next scene. The test compares its address later, so
    // it must be the same object and not a copy.
    kept.KeepAcrossLoads();
    Ref<Object> dropped(&g.scene().CreateObject("Dropped"));
    g.game().LoadScene("Second");
    EXPECT_EQ(g.scene().name(), "First");  // still the old scene until the step ends
    g.Frames(1);
    EXPECT_EQ(g.scene().name(), "Second");
    EXPECT_EQ(g.scene().buildIndex(), 1);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(g.scene().Find("AdManager"), &kept);

    auto op = g.game().LoadSceneAsync("First");
    g.game().asyncLoadFrames = 3;
    int frames = 0;
    // The limit of 100 frames keeps a load that does not finish from hanging the test.
    while (!op->isDone && frames < 100) {
        g.Frames(1);
        ++frames;
    }
    EXPECT_EQ(g.scene().name(), "First");
    EXPECT_GT(frames, 1);
}

// A scene that started loading another and was replaced meanwhile (a
// reload, say) leaves nothing behind that would jump away later.
TEST(SceneLoads, AnotherLoadCancelsAnAsynchronousOneStillRunning) {
    TestGame g({"First", "Second", "Third"});
    g.game().asyncLoadFrames = 5;
    auto op = g.game().LoadSceneAsync("Second");
    g.Frames(1);
    // Replaces the scene at once, while the load of Second still has frames to go.
    g.game().LoadSceneNow("Third");
    // Far more than the five frames Second would have needed, so a load left behind would have
    // shown itself.
    g.Frames(20);
    EXPECT_EQ(g.scene().name(), "Third");
    EXPECT_FALSE(op->isDone);
}

TEST(SceneLoads, UnknownScenesAreReportedNotLoaded) {
    TestGame g;
    std::string error;
    // A load put off to the frame's end has no caller to throw to, so it reports here.
    // LoadSceneNow throws instead.
    g.game().onLoadError = [&](const std::string& m) { error = m; };
    g.game().LoadScene("Nowhere");
    g.Frames(1);
    EXPECT_EQ(g.scene().name(), "First");
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
    EXPECT_THROW(g.game().LoadSceneNow("Nowhere"), SceneLoadError);
}
