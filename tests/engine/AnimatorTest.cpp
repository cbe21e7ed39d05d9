/*
 * Checks the animation state machine from the outside: a test declares states, parameters and
 * transitions on an AnimatorController, gives it to an Animator on an object, sets parameters,
 * runs game frames and looks at the state, the renderer's sprite or the hooks that were called.
 * Time is counted in frames of 1/60 s, so most expected numbers are frame counts. The warning
 * sink, the time scale and the pointers gEnters and gLog are global; the fixtures set them up or
 * reset them around each test. State behaviours report through those two pointers, since each
 * animator makes its own instances of them.
 */
#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestGame;

namespace {

using ControllerPtr = std::shared_ptr<AnimatorController>;

// One object with a renderer in a running game; animators are added per
// test. Frames are 1/60 s of real time.
struct AnimatorTest : ::testing::Test {
    // Must stay the first member: hero and renderer are references into this game's scene, and
    // members are initialised in the order they are declared.
    TestGame game;
    Object& hero = game.scene().CreateObject("Hero");
    SpriteRenderer& renderer = hero.AddComponent<SpriteRenderer>();
    std::vector<std::string> warnings;

    // The sink holds `this`, so TearDown has to replace it before the fixture is gone, or a later
    // warning would write into a destroyed vector.
    void SetUp() override {
        SetAnimationWarningSink([this](const std::string& m) { warnings.push_back(m); });
    }
    void TearDown() override {
        SetAnimationWarningSink({});
        // The time scale outlives the game object, so a test that pauses or speeds up time would
        // otherwise change the timing of the next one.
        Time::SetTimeScale(1);
    }
    Animator& Attach(ControllerPtr c) { return hero.AddComponent<Animator>(std::move(c)); }
    void Frames(int n) { game.Frames(n); }
};

// Two states without animations, A (the default) and B.
ControllerPtr TwoStates() {
    // The state added first is the one an animator starts in, unless SetDefaultState or a level
    // property names another.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A");
    c->AddState("B");
    return c;
}

// Four frames f_0.png .. f_3.png at 10 fps: a new frame every 6 game frames.
SpriteAnimation FourFrames(bool loop = true) {
    // One play lasts 4 / 10 = 0.4 s, which is 24 game frames. Size and pivot are unusual values on
    // purpose-built frames, so a test can tell that they reached the renderer.
    return SpriteAnimation::FromFiles("f_", 4, ".png", 10, {2, 3}, {0.5f, 0}, loop);
}

}  // namespace

// ---- conditions ----

TEST_F(AnimatorTest, EachKindOfConditionLetsTheTransitionFireOnlyWhenItHolds) {
    // A case declares the parameter, puts the condition on the transition from A to B, and then
    // sets the value. `fires` tells whether A is left in the one frame that follows.
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> declare;
        std::function<void(AnimatorTransition&)> condition;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // Where a case expects the transition to fire, the declared default must not satisfy the
    // condition: "bool is false" therefore starts true, and "float less" starts at 1. The strict
    // comparisons are tried with the very limit, such as 2 against "greater than 2", which must
    // not fire.
    const std::vector<Case> cases = {
        {"bool is true", [](auto& c) { c.AddBool("P"); }, [](auto& t) { t.WhenBool("P", true); },
         [](Animator& a) { a.SetBool("P", true); }, true},
        {"bool is true, left false", [](auto& c) { c.AddBool("P"); }, [](auto& t) { t.WhenBool("P", true); },
         [](Animator&) {}, false},
        {"bool is false", [](auto& c) { c.AddBool("P", true); }, [](auto& t) { t.WhenBool("P", false); },
         [](Animator& a) { a.SetBool("P", false); }, true},
        {"int equals", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntEquals("P", 3); },
         [](Animator& a) { a.SetInteger("P", 3); }, true},
        {"int equals, other value", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntEquals("P", 3); },
         [](Animator& a) { a.SetInteger("P", 2); }, false},
        {"int not equals", [](auto& c) { c.AddInteger("P", 3); }, [](auto& t) { t.WhenIntNotEquals("P", 3); },
         [](Animator& a) { a.SetInteger("P", 4); }, true},
        {"int not equals, same value", [](auto& c) { c.AddInteger("P", 3); },
         [](auto& t) { t.WhenIntNotEquals("P", 3); }, [](Animator& a) { a.SetInteger("P", 3); }, false},
        {"int greater", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntGreater("P", 2); },
         [](Animator& a) { a.SetInteger("P", 3); }, true},
        {"int greater is strict", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntGreater("P", 2); },
         [](Animator& a) { a.SetInteger("P", 2); }, false},
        {"int less", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntLess("P", 0); },
         [](Animator& a) { a.SetInteger("P", -1); }, true},
        {"int less is strict", [](auto& c) { c.AddInteger("P"); }, [](auto& t) { t.WhenIntLess("P", 0); },
         [](Animator&) {}, false},
        {"float greater", [](auto& c) { c.AddFloat("P"); }, [](auto& t) { t.WhenFloatGreater("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.6f); }, true},
        {"float greater is strict", [](auto& c) { c.AddFloat("P"); }, [](auto& t) { t.WhenFloatGreater("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"float less", [](auto& c) { c.AddFloat("P", 1); }, [](auto& t) { t.WhenFloatLess("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.4f); }, true},
        {"float less is strict", [](auto& c) { c.AddFloat("P", 1); }, [](auto& t) { t.WhenFloatLess("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"trigger", [](auto& c) { c.AddTrigger("P"); }, [](auto& t) { t.WhenTrigger("P"); },
         [](Animator& a) { a.SetTrigger("P"); }, true},
        {"trigger reset before use", [](auto& c) { c.AddTrigger("P"); }, [](auto& t) { t.WhenTrigger("P"); },
         [](Animator& a) {
             // Set and reset with no frame between them, so the animator never gets to see the
             // trigger.
             a.SetTrigger("P");
             a.ResetTrigger("P");
         },
         false},
        {"all conditions must hold",
         [](auto& c) {
             // P will hold while Q stays at 0 and fails "greater than 1", so one condition that
             // holds must not be enough.
             c.AddBool("P");
             c.AddFloat("Q");
         },
         [](auto& t) { t.WhenBool("P", true).WhenFloatGreater("Q", 1); }, [](Animator& a) { a.SetBool("P", true); },
         false},
        {"all conditions hold",
         [](auto& c) {
             c.AddBool("P");
             c.AddFloat("Q");
         },
         [](auto& t) { t.WhenBool("P", true).WhenFloatGreater("Q", 1); },
         [](Animator& a) {
             a.SetBool("P", true);
             a.SetFloat("Q", 2);
         },
         true},
    };
    for (const Case& k : cases) {
        auto c = TwoStates();
        k.declare(*c);
        k.condition(c->AddTransition("A", "B"));
        // Each case gets an object of its own in the same game, so animators from earlier cases
        // keep running beside it without affecting the result.
        auto& o = game.scene().CreateObject(k.name);
        auto& a = o.AddComponent<Animator>(c);
        // Three frames with nothing but the defaults catch a transition that ignores its
        // condition; without them it would look like a correct switch in the cases that expect B.
        Frames(3);
        ASSERT_TRUE(a.IsInState("A")) << k.name << ": left A before anything was set";
        k.set(a);
        Frames(1);
        EXPECT_EQ(a.CurrentStateName(), k.fires ? "B" : "A") << k.name;
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AnimatorTest, FirstMatchingTransitionWinsWithAnyStateOnesCheckedFirst) {
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> transitions;
        const char* expected;
    };
    // Every transition in the table waits for Go, which is true from the start, so on the first
    // frame only the order of checking decides. In the second case the any-state transition wins
    // although it was declared last.
    const std::vector<Case> cases = {
        {"declared order",
         [](auto& c) {
             c.AddTransition("A", "B").WhenBool("Go", true);
             c.AddTransition("A", "C").WhenBool("Go", true);
         },
         "B"},
        {"any-state first, though declared later",
         [](auto& c) {
             c.AddTransition("A", "B").WhenBool("Go", true);
             c.AddAnyStateTransition("C").WhenBool("Go", true);
         },
         "C"},
        {"a transition of another state is not taken", [](auto& c) { c.AddTransition("B", "C").WhenBool("Go", true); },
         "A"},
    };
    for (const Case& k : cases) {
        auto c = TwoStates();
        c->AddState("C");
        c->AddBool("Go", true);
        k.transitions(*c);
        auto& a = game.scene().CreateObject(k.name).AddComponent<Animator>(c);
        Frames(1);
        EXPECT_EQ(a.CurrentStateName(), k.expected) << k.name;
    }
}

// Both conditions hold from the beginning, yet A to B to C takes two frames. If the animator went
// on checking after a switch, it would be in C after the first.
TEST_F(AnimatorTest, AtMostOneTransitionPerFrame) {
    auto c = TwoStates();
    c->AddState("C");
    c->AddBool("Go", true);
    c->AddTransition("A", "B").WhenBool("Go", true);
    c->AddTransition("B", "C").WhenBool("Go", true);
    auto& a = Attach(c);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "B");
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "C");
}

// ---- any state ----

namespace {

// Counts its entries, keyed by the animator it belongs to.
std::map<const Animator*, int>* gEnters = nullptr;

// Writes its own count into the map rather than adding to the entry there. An instance made anew
// for each entry would therefore keep reporting 1, which is how the tests tell whether instances
// live on.
struct CountEnters : StateBehaviour {
    int entries = 0;  // this instance's own count
    void OnStateEnter(Animator& a) override {
        ++entries;
        // Outside AnimatorEnterCounts the pointer is null and only the instance's own count goes
        // up, so the behaviour can also serve in other tests.
        if (gEnters) (*gEnters)[&a] = entries;
    }
};

// Connects the global pointer to this test's map and disconnects it before the map is destroyed.
struct AnimatorEnterCounts : AnimatorTest {
    std::map<const Animator*, int> enters;
    void SetUp() override {
        AnimatorTest::SetUp();
        gEnters = &enters;
    }
    void TearDown() override {
        gEnters = nullptr;
        AnimatorTest::TearDown();
    }
};

}  // namespace

// IsDead stays true, so the any-state transition to Dead holds in each of the ten frames. If
// self-transitions are allowed, Dead is entered ten times and its clock starts over each time; if
// not, it is entered once and its clock reaches 10/60 s.
TEST_F(AnimatorEnterCounts, AnyStateTransitionDoesNotRestartTheStateItLeadsToUnlessAllowed) {
    for (bool allow : {false, true}) {
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("IsDead");
        c->AddState("Alive");
        c->AddState("Dead").AddBehaviour<CountEnters>();
        c->AddAnyStateTransition("Dead").WhenBool("IsDead", true).AllowTransitionToSelf(allow);
        auto& a = game.scene().CreateObject(allow ? "restarts" : "stays").AddComponent<Animator>(c);
        Frames(1);
        a.SetBool("IsDead", true);
        Frames(10);
        EXPECT_TRUE(a.IsInState("Dead"));
        EXPECT_EQ(enters[&a], allow ? 10 : 1) << "allow = " << allow;
        // Restarted each frame, the state never gets past one frame of play.
        EXPECT_NEAR(a.stateTime(), allow ? 1.0 / 60 : 10.0 / 60, 1e-4) << "allow = " << allow;
    }
}

TEST_F(AnimatorTest, SkippedSelfTransitionLetsTheNextTransitionBeChecked) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsDead");
    c->AddTrigger("Revive");
    c->AddState("Alive");
    c->AddState("Dead");
    c->AddAnyStateTransition("Dead").WhenBool("IsDead", true);
    c->AddAnyStateTransition("Alive").WhenTrigger("Revive");
    auto& a = Attach(c);
    a.SetBool("IsDead", true);
    // Two frames with IsDead on: the first goes to Dead, and in the second the same transition
    // holds again but leads to the current state.
    Frames(2);
    ASSERT_TRUE(a.IsInState("Dead"));
    // With IsDead off, the transition to Dead no longer holds, so the one declared after it gets
    // its turn. Left on, it would lead back to Dead a frame after the revival.
    a.SetBool("IsDead", false);
    a.SetTrigger("Revive");
    Frames(1);
    EXPECT_TRUE(a.IsInState("Alive"));
}

// ---- triggers ----

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Hit");
    c->AddState("Idle");
    c->AddState("Hurt");
    c->AddState("Stunned");
    c->AddTransition("Idle", "Hurt").WhenTrigger("Hit");
    c->AddTransition("Hurt", "Stunned").WhenTrigger("Hit");  // a second hit while hurt
    auto& a = Attach(c);
    Frames(1);
    a.SetTrigger("Hit");
    // GetBool also reads a trigger, and does so without consuming it.
    EXPECT_TRUE(a.GetBool("Hit"));
    Frames(1);
    EXPECT_TRUE(a.IsInState("Hurt"));
    EXPECT_FALSE(a.GetBool("Hit"));
    // The way out of Hurt waits for the same trigger. Had the first transition left it set, the
    // animator would be in Stunned one frame later.
    Frames(5);
    EXPECT_TRUE(a.IsInState("Hurt")) << "one trigger took two transitions";
    a.SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(a.IsInState("Stunned"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Jump");
    c->AddBool("Grounded");
    c->AddState("Air");
    c->AddState("Ground");
    c->AddState("Jumping");
    c->AddTransition("Air", "Ground").WhenBool("Grounded", true);
    c->AddTransition("Ground", "Jumping").WhenTrigger("Jump");
    auto& a = Attach(c);
    Frames(1);
    // No transition out of Air uses Jump, so the trigger has to survive these frames without being
    // dropped.
    a.SetTrigger("Jump");  // pressed just before landing
    Frames(5);
    EXPECT_TRUE(a.GetBool("Jump"));
    a.SetBool("Grounded", true);
    // Two frames because only one transition is taken in each: Air to Ground in the first, then
    // Ground to Jumping, which uses up the waiting trigger.
    Frames(2);
    EXPECT_TRUE(a.IsInState("Jumping"));
    EXPECT_FALSE(a.GetBool("Jump"));
}

// ---- exit time ----

TEST_F(AnimatorTest, ExitTimeWaitsForThatManyPlaysOfTheState) {
    struct Case {
        const char* name;
        bool animated;  // 6 frames at 12 fps = 0.5 s a play; without animation a play is 1 s
        float exitTime;
        int framesBefore;  // game frames after which it is still in A; one more switches
    };
    // An animated play is 6 / 12 = 0.5 s or 30 game frames, so half a play is 15 and two plays are
    // 60. Without an animation a play counts as 1 s, again 60 frames.
    const std::vector<Case> cases = {
        {"one play", true, 1.0f, 30},
        {"half a play", true, 0.5f, 15},
        {"two plays", true, 2.0f, 60},
        {"a state without animation plays for one second", false, 1.0f, 60},
    };
    for (const Case& k : cases) {
        auto c = std::make_shared<AnimatorController>();
        if (k.animated) c->AddState("A", SpriteAnimation::FromFiles("run_", 6, ".svg", 12));
        else c->AddState("A");
        c->AddState("B");
        c->AddTransition("A", "B").AfterExitTime(k.exitTime);
        auto& a = game.scene().CreateObject(k.name).AddComponent<Animator>(c);
        // Transitions are checked before the frame's time is added. After these frames the
        // normalized time has just reached the exit time, but the check that sees it comes with
        // the next frame.
        Frames(k.framesBefore);
        EXPECT_TRUE(a.IsInState("A")) << k.name << ": left too early";
        EXPECT_NEAR(a.normalizedTime(), k.exitTime, 1e-4) << k.name;
        Frames(1);
        EXPECT_TRUE(a.IsInState("B")) << k.name << ": did not leave";
        // The frame that switches already counts for the new state, so its clock reads one frame
        // and not zero.
        EXPECT_NEAR(a.stateTime(), 1.0 / 60, 1e-4) << k.name << ": the new state's clock did not restart";
    }
}

TEST_F(AnimatorTest, ExitTimeAndConditionsMustBothHold) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Done");
    c->AddState("A", SpriteAnimation::FromFiles("run_", 6, ".svg", 12));
    c->AddState("B");
    c->AddTransition("A", "B").AfterExitTime(1).WhenBool("Done", true);
    auto& a = Attach(c);
    a.SetBool("Done", true);
    // 20 of the 30 frames of a play, so the condition holds but the exit time is not reached.
    Frames(20);
    EXPECT_TRUE(a.IsInState("A")) << "left before the exit time";
    a.SetBool("Done", false);
    // 60 frames in all, two full plays: the exit time is long past and only the condition is
    // missing. Once it holds, the next frame switches, because an exit time stays fulfilled and
    // need not be hit exactly.
    Frames(40);
    EXPECT_TRUE(a.IsInState("A")) << "left with the condition false";
    a.SetBool("Done", true);
    Frames(1);
    EXPECT_TRUE(a.IsInState("B"));
}

// ---- frames and sprites ----

TEST_F(AnimatorTest, FramesAdvanceAtTheirRateAndLoopOrHoldTheLast) {
    struct Case {
        int gameFrames;
        int looping, clamped;  // frame shown
    };
    // 10 fps at 60 game fps: frame k from game frame 6k on.
    const std::vector<Case> cases = {
        {1, 0, 0}, {5, 0, 0}, {6, 1, 1}, {12, 2, 2}, {23, 3, 3}, {24, 0, 3}, {30, 1, 3}, {100, 0, 3},
    };
    // Each case runs in a new game, so its frame count starts from zero. After 24 frames the index
    // 24 / 6 = 4 is past the last frame: looping wraps to 0, clamped holds 3. After 100 it is 16,
    // which wraps to 0 as well.
    for (const Case& k : cases) {
        for (bool loop : {true, false}) {
            TestGame g;
            Object& o = g.scene().CreateObject("O");
            auto& r = o.AddComponent<SpriteRenderer>();
            auto c = std::make_shared<AnimatorController>();
            c->AddState("Run", FourFrames(loop));
            o.AddComponent<Animator>(c);
            g.Frames(k.gameFrames);
            const int expected = loop ? k.looping : k.clamped;
            EXPECT_EQ(r.sprite.image, "f_" + std::to_string(expected) + ".png")
                << k.gameFrames << " game frames, loop = " << loop;
        }
    }
}

TEST_F(AnimatorTest, SpeedMultipliersScaleTheFrameRate) {
    struct Case {
        float animatorSpeed, stateSpeed;
        // 0 marks a case in which the sprite must not move at all.
        int gameFramesPerSpriteFrame;
    };
    // Both factors multiply the 10 fps: 2 x 3 gives 60 fps, a new sprite in each game frame, and
    // 0.5 gives one every 12. A negative speed does not play backwards; it stands still like 0.
    const std::vector<Case> cases = {{1, 1, 6}, {2, 1, 3}, {1, 0.5f, 12}, {2, 3, 1}, {0, 1, 0}, {-1, 1, 0}};
    for (const Case& k : cases) {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Run", FourFrames()).WithSpeed(k.stateSpeed);
        TestGame g;
        Object& o = g.scene().CreateObject("O");
        auto& r = o.AddComponent<SpriteRenderer>();
        auto& a = o.AddComponent<Animator>(c);
        a.speed = k.animatorSpeed;
        if (k.gameFramesPerSpriteFrame == 0) {
            // At normal speed 50 frames would show eight changes of the sprite, so standing still
            // cannot be a matter of waiting too briefly.
            g.Frames(50);
            EXPECT_EQ(r.sprite.image, "f_0.png") << "speed " << k.animatorSpeed << " should stand still";
            continue;
        }
        // Checks both sides of the change: one frame earlier the first sprite must still show.
        // With a change in each game frame there is no earlier frame to look at.
        if (k.gameFramesPerSpriteFrame > 1) {
            g.Frames(k.gameFramesPerSpriteFrame - 1);
            EXPECT_EQ(r.sprite.image, "f_0.png") << k.animatorSpeed << " x " << k.stateSpeed;
        }
        g.Frames(1);
        EXPECT_EQ(r.sprite.image, "f_1.png") << k.animatorSpeed << " x " << k.stateSpeed;
    }
}

// Numbers run from 0 to count - 1, so six frames end at run_5. A count of 0 gives an empty
// animation silently and a negative one gives the same with a warning, which is why exactly one
// warning is expected at the end.
TEST_F(AnimatorTest, FromFilesNamesFramesByNumberWithSizeAndPivot) {
    SpriteAnimation run = SpriteAnimation::FromFiles("characters/CuteBoy/run_", 6, ".svg", 14, {1.5f, 2}, {0.5f, 0});
    ASSERT_EQ(run.frames.size(), 6u);
    EXPECT_EQ(run.frames.front().image, "characters/CuteBoy/run_0.svg");
    EXPECT_EQ(run.frames.back().image, "characters/CuteBoy/run_5.svg");
    EXPECT_EQ(run.frames[3].size, Vec2(1.5f, 2));
    EXPECT_EQ(run.frames[3].pivot, Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(run.framesPerSecond, 14);
    EXPECT_TRUE(run.loop);
    EXPECT_TRUE(SpriteAnimation::FromFiles("x_", 0, ".svg", 12).frames.empty());
    EXPECT_TRUE(SpriteAnimation::FromFiles("x_", -3, ".svg", 12).frames.empty());
    EXPECT_EQ(warnings.size(), 1u) << "a negative count is reported";
}

TEST_F(AnimatorTest, RendererGetsTheWholeSpriteOfTheCurrentFrame) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Stop");
    c->AddState("Run", FourFrames());
    c->AddState("Still");  // no animation: the renderer keeps what it has
    c->AddTransition("Run", "Still").WhenTrigger("Stop");
    auto& a = Attach(c);
    Frames(7);
    EXPECT_EQ(renderer.sprite.image, "f_1.png");
    EXPECT_EQ(renderer.sprite.size, Vec2(2, 3));
    EXPECT_EQ(renderer.sprite.pivot, Vec2(0.5f, 0));
    a.SetTrigger("Stop");
    Frames(1);
    // Changed only after Still was entered. If the animator wrote to the renderer in a state
    // without an animation, the ten frames that follow would overwrite it.
    renderer.sprite.image = "custom.png";
    Frames(10);
    EXPECT_TRUE(a.IsInState("Still"));
    EXPECT_EQ(renderer.sprite.image, "custom.png");
}

// The same controller drives an object without a renderer and one with it. An animation that has
// no frames and one that has a rate of 0 must both still let the exit time come round, or the
// machine would be stuck.
TEST_F(AnimatorTest, WorksOnAnObjectWithoutRendererAndWithAnimationsThatCannotPlay) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Empty", SpriteAnimation{});
    SpriteAnimation stuck = FourFrames();
    stuck.framesPerSecond = 0;
    c->AddState("Stuck", stuck);
    c->AddState("End");
    c->AddTransition("Empty", "Stuck").AfterExitTime(1);
    c->AddTransition("Stuck", "End").AfterExitTime(1);
    auto& bare = game.scene().CreateObject("Bare").AddComponent<Animator>(c);
    auto& a = Attach(c);
    // 60 frames make up the one second that an empty animation counts for, and the 61st takes the
    // transition. The second run of 61 does the same for the animation with rate 0.
    Frames(61);
    EXPECT_TRUE(a.IsInState("Stuck")) << "an empty animation counts as one second";
    EXPECT_EQ(renderer.sprite.image, "f_0.png") << "a rate of 0 shows the first frame";
    Frames(61);
    EXPECT_TRUE(a.IsInState("End"));
    EXPECT_TRUE(bare.IsInState("End"));
}

// ---- state behaviours ----

namespace {

// Where Logs behaviours write. It is null unless an AnimatorLog test is running, and Logs then
// stays silent.
std::vector<std::string>* gLog = nullptr;

// The id tells apart several instances in one log, so a single list shows the order of the hooks
// across states and across behaviours of one state.
struct Logs : StateBehaviour {
    explicit Logs(std::string id) : id(std::move(id)) {}
    std::string id;
    void OnStateEnter(Animator&) override { Note("enter"); }
    void OnStateUpdate(Animator&) override { Note("update"); }
    void OnStateExit(Animator&) override { Note("exit"); }
    void Note(const char* what) {
        if (gLog) gLog->push_back(id + "." + what);
    }
};

// Asks for another state as soon as it is entered.
struct JumpsOnEnter : StateBehaviour {
    explicit JumpsOnEnter(std::string to) : to(std::move(to)) {}
    std::string to;
    // Calls Play while the switch into this state is still under way, which forces the animator to
    // put the new switch off until the current one is complete.
    void OnStateEnter(Animator& a) override { a.Play(to); }
};

// Destroys the animator's own object in the middle of a switch, with behaviours of the same state
// still waiting for their enter.
struct DestroysOnEnter : StateBehaviour {
    void OnStateEnter(Animator& a) override { a.scene().Destroy(&a.object()); }
};

struct AnimatorLog : AnimatorTest {
    std::vector<std::string> log;
    void SetUp() override {
        AnimatorTest::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        gLog = nullptr;
        AnimatorTest::TearDown();
    }
    // Hands over the log and empties it, so each comparison covers only the hooks since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(AnimatorLog, BehavioursHearEnterOnStartThenUpdateEachFrameAndExitBeforeTheNextEnter) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Attack");
    c->AddState("Idle").AddBehaviour<Logs>("idle");
    c->AddState("Attack").AddBehaviour<Logs>("attack1").AddBehaviour<Logs>("attack2");
    c->AddTransition("Idle", "Attack").WhenTrigger("Attack");
    auto& a = Attach(c);
    EXPECT_EQ(Take(), Lines{}) << "nothing before the start";
    Frames(1);
    // The first frame both enters the default state and updates it, so a state gets its update in
    // the same frame as its enter.
    EXPECT_EQ(Take(), (Lines{"idle.enter", "idle.update"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"idle.update"}));
    a.SetTrigger("Attack");
    Frames(1);
    // On a switch all behaviours of the old state exit, then all of the new one enter, and only
    // then do the updates come. The old state gets no update in the frame it is left.
    EXPECT_EQ(Take(), (Lines{"idle.exit", "attack1.enter", "attack2.enter", "attack1.update", "attack2.update"}));
    // Called between frames: the exit and enter hooks run inside the call itself, while the update
    // has to wait for the next frame.
    a.Play("Idle");
    EXPECT_EQ(Take(), (Lines{"attack1.exit", "attack2.exit", "idle.enter"})) << "Play switches at once";
}

namespace {

// Fires a trigger from every frame update while its state is current, as a
// timer running out does.
struct FiresOnUpdate : StateBehaviour {
    explicit FiresOnUpdate(std::string trigger) : trigger(std::move(trigger)) {}
    std::string trigger;
    // Sets the trigger after this frame's transitions were checked, so it can take effect in the
    // next frame at the earliest.
    void OnStateUpdate(Animator& a) override { a.SetTrigger(trigger); }
};

// One frame of a call-order case: what is done before it, and the hooks
// heard during it (or during the action, for "Play" cases).
struct OrderStep {
    std::function<void(Animator&)> before;
    Lines heard;
};

struct OrderCase {
    const char* name;
    std::function<void(AnimatorController&)> build;  // states A (default), B ... with Logs "a", "b" ...
    std::vector<OrderStep> steps;
};

// Stands for a step that only lets a frame pass. OrderStep calls for a function in each step, and
// an empty std::function would throw when called.
void Nothing(Animator&) {}

}  // namespace

// The order of the hooks over a table of transitions: each state's Logs
// behaviour notes enter, update and exit as they come, frame by frame.
TEST_F(AnimatorLog, HooksComeInOrderOverATableOfTransitions) {
    // The cases pair up to show where a rule ends. An any-state transition to the current state
    // gives exit, enter and update when allowed, but a plain update when not. A transition that
    // holds from the start skips the default state's update, yet its enter and exit are still
    // called.
    const std::vector<OrderCase> cases = {
        {"a transition that holds on the first frame leaves the default state before its first update",
         [](AnimatorController& c) {
             c.AddBool("Go", true);
             c.AddState("A").AddBehaviour<Logs>("a");
             c.AddState("B").AddBehaviour<Logs>("b");
             c.AddTransition("A", "B").WhenBool("Go", true);
         },
         {{Nothing, {"a.enter", "a.exit", "b.enter", "b.update"}}, {Nothing, {"b.update"}}}},
        {"a trigger fired from an update is taken at the start of the next frame",
         [](AnimatorController& c) {
             c.AddTrigger("Next");
             c.AddState("A").AddBehaviour<Logs>("a").AddBehaviour<FiresOnUpdate>("Next");
             c.AddState("B").AddBehaviour<Logs>("b");
             c.AddTransition("A", "B").WhenTrigger("Next");
         },
         {{Nothing, {"a.enter", "a.update"}}, {Nothing, {"a.exit", "b.enter", "b.update"}}, {Nothing, {"b.update"}}}},
        {"a state re-entered by an any-state transition to itself hears exit then enter",
         [](AnimatorController& c) {
             c.AddTrigger("Again");
             c.AddState("A").AddBehaviour<Logs>("a");
             c.AddAnyStateTransition("A").WhenTrigger("Again").AllowTransitionToSelf();
         },
         {{Nothing, {"a.enter", "a.update"}},
          {[](Animator& a) { a.SetTrigger("Again"); }, {"a.exit", "a.enter", "a.update"}},
          {Nothing, {"a.update"}}}},
        {"an any-state transition to the current state is skipped unless allowed",
         [](AnimatorController& c) {
             c.AddTrigger("Again");
             c.AddState("A").AddBehaviour<Logs>("a");
             c.AddAnyStateTransition("A").WhenTrigger("Again");
         },
         {{Nothing, {"a.enter", "a.update"}}, {[](Animator& a) { a.SetTrigger("Again"); }, {"a.update"}}}},
        {"there and back again: each state hears its own enter and exit once per visit",
         [](AnimatorController& c) {
             c.AddTrigger("Go");
             c.AddTrigger("Back");
             c.AddState("A").AddBehaviour<Logs>("a");
             c.AddState("B").AddBehaviour<Logs>("b");
             c.AddTransition("A", "B").WhenTrigger("Go");
             c.AddTransition("B", "A").WhenTrigger("Back");
         },
         {{Nothing, {"a.enter", "a.update"}},
          {[](Animator& a) { a.SetTrigger("Go"); }, {"a.exit", "b.enter", "b.update"}},
          {[](Animator& a) { a.SetTrigger("Back"); }, {"b.exit", "a.enter", "a.update"}},
          {Nothing, {"a.update"}}}},
        {"an enter that asks for another state is left before that state is entered",
         [](AnimatorController& c) {
             // The logger stands before the behaviour that jumps, so "a.enter" is noted before B
             // is asked for. State A then hears its exit but no update.
             c.AddState("A").AddBehaviour<Logs>("a").AddBehaviour<JumpsOnEnter>("B");
             c.AddState("B").AddBehaviour<Logs>("b");
         },
         {{Nothing, {"a.enter", "a.exit", "b.enter", "b.update"}}}},
        {"several behaviours on one state are called in the order attached, for every hook",
         [](AnimatorController& c) {
             c.AddTrigger("Go");
             c.AddState("A").AddBehaviour<Logs>("a1").AddBehaviour<Logs>("a2");
             c.AddState("B").AddBehaviour<Logs>("b");
             c.AddTransition("A", "B").WhenTrigger("Go");
         },
         {{Nothing, {"a1.enter", "a2.enter", "a1.update", "a2.update"}},
          {[](Animator& a) { a.SetTrigger("Go"); }, {"a1.exit", "a2.exit", "b.enter", "b.update"}}}},
    };
    int n = 0;
    for (const OrderCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto c = std::make_shared<AnimatorController>();
        test.build(*c);
        // The number keeps the object names distinct, and Take clears the log so that the first
        // step starts from nothing.
        auto& a = game.scene().CreateObject("Case" + std::to_string(n++)).AddComponent<Animator>(c);
        Take();
        for (size_t frame = 0; frame < test.steps.size(); ++frame) {
            test.steps[frame].before(a);
            Frames(1);
            EXPECT_EQ(Take(), test.steps[frame].heard) << "frame " << frame + 1;
        }
        // The animator would otherwise go on updating and mix its hooks into the log of the next
        // case. The extra frame lets the destruction complete, and whatever was logged meanwhile
        // is thrown away.
        game.scene().Destroy(&a.object());
        Frames(1);
        Take();
    }
}

TEST_F(AnimatorLog, PlayOfTheCurrentStateReentersItAtOnce) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A").AddBehaviour<Logs>("a");
    auto& a = Attach(c);
    Frames(1);
    Take();
    a.Play("A");
    EXPECT_EQ(Take(), (Lines{"a.exit", "a.enter"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.update"}));
    // Without the restart the clock would stand at two frames, one from before Play and one after
    // it.
    EXPECT_NEAR(a.stateTime(), 1.0 / 60, 1e-6) << "the clock restarts on re-entry";
}

TEST_F(AnimatorEnterCounts, EachAnimatorHasItsOwnBehaviourInstances) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Attack").AddBehaviour<CountEnters>();
    c->AddState("Rest");
    // Both animators share one controller, so the behaviours declared on it serve as a pattern and
    // must not carry state from one animator to the other.
    auto& first = Attach(c);
    auto& second = game.scene().CreateObject("Second").AddComponent<Animator>(c);
    Frames(1);
    // One entry at the start plus three through Play makes 4 for the first animator. The second
    // was never sent away from Attack and stays at 1. A new instance for each entry would have
    // left the first at 1 too.
    for (int i = 0; i < 3; ++i) {
        first.Play("Rest");
        first.Play("Attack");
    }
    Frames(1);
    EXPECT_EQ(enters[&first], 4) << "the instance lives on between entries";
    EXPECT_EQ(enters[&second], 1) << "instances are shared between animators";
}

TEST_F(AnimatorLog, PlayFromAnEnterCallbackSwitchesRightAfterThatSwitch) {
    auto c = std::make_shared<AnimatorController>();
    // Here the jump comes before the logger. "spawn.enter" is still expected ahead of
    // "spawn.exit", which shows that the remaining behaviours get their enter before the requested
    // switch is made.
    c->AddState("Spawn").AddBehaviour<JumpsOnEnter>("Idle").AddBehaviour<Logs>("spawn");
    c->AddState("Idle").AddBehaviour<Logs>("idle");
    auto& a = Attach(c);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(Take(), (Lines{"spawn.enter", "spawn.exit", "idle.enter", "idle.update"}));
}

// Each state asks for the other on entering, so without a limit the first frame would never end.
// Which state the animator stops in is left open; only a warning about the run of switches is
// required.
TEST_F(AnimatorTest, BehavioursThatSwitchForeverAreStoppedWithAWarning) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Ping").AddBehaviour<JumpsOnEnter>("Pong");
    c->AddState("Pong").AddBehaviour<JumpsOnEnter>("Ping");
    auto& a = Attach(c);
    Frames(2);
    EXPECT_TRUE(a.IsInState("Ping") || a.IsInState("Pong"));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("switches in a row"), std::string::npos) << warnings.front();
}

TEST_F(AnimatorLog, DestroyingTheObjectFromABehaviourEndsTheAnimatorsWork) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Die");
    c->AddState("Alive");
    // The destroyer comes first, so the logger after it is the one whose hooks would give away any
    // work done after the destruction. It must hear neither enter, update nor exit.
    c->AddState("Gone").AddBehaviour<DestroysOnEnter>().AddBehaviour<Logs>("gone");
    c->AddTransition("Alive", "Gone").WhenTrigger("Die");
    auto& a = Attach(c);
    Frames(1);
    a.SetTrigger("Die");
    Frames(3);
    EXPECT_EQ(game.scene().Find("Hero"), nullptr);
    EXPECT_EQ(Take(), Lines{}) << "callbacks ran on a destroyed object";
}

// ---- time ----

TEST_F(AnimatorTest, PausedGameFreezesGameTimeAnimatorsButNotRealTimeOnes) {
    // The same run with both clocks. After one normal frame and six paused ones, the real-time
    // animator has counted 7 frames and shows f_1, while the other is still at 1 frame and f_0.
    // After 30 more, the real-time one has passed the 24 frames of a play and gone to Done.
    for (bool realTime : {false, true}) {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Blink", FourFrames());
        c->AddState("Done");
        c->AddTransition("Blink", "Done").AfterExitTime(1);
        TestGame g;
        Object& o = g.scene().CreateObject("Menu");
        auto& r = o.AddComponent<SpriteRenderer>();
        auto& a = o.AddComponent<Animator>(c);
        a.updateInRealTime = realTime;
        g.Frames(1);
        Time::SetTimeScale(0);
        g.Frames(6);
        EXPECT_EQ(r.sprite.image, realTime ? "f_1.png" : "f_0.png") << "real time = " << realTime;
        g.Frames(30);
        EXPECT_EQ(a.CurrentStateName(), realTime ? "Done" : "Blink") << "real time = " << realTime;
        // TearDown runs only after both rounds, so the scale is put back here for the second
        // round's first frame.
        Time::SetTimeScale(1);
    }
}

TEST_F(AnimatorTest, TimeScaleSpeedsUpGameTimeAnimators) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Run", FourFrames());
    Attach(c);
    Time::SetTimeScale(2);
    // At double speed 3 frames count as 6, which is the 0.1 s after which the second sprite is
    // due.
    Frames(3);
    EXPECT_EQ(renderer.sprite.image, "f_1.png");
}

// ---- faults ----

TEST_F(AnimatorTest, UnknownParametersAndKindsAreIgnoredWithOneWarningEach) {
    auto c = TwoStates();
    c->AddBool("IsJumping");
    c->AddTransition("A", "B").WhenBool("IsJumping", true);
    auto& a = Attach(c);
    Frames(1);
    // Repeated on purpose: the second call is the same fault and must not warn again. A wrong kind
    // is a different fault for each setter, so SetFloat and SetTrigger on the bool give one
    // warning each and leave its value alone.
    a.SetBool("Nope", true);
    a.SetBool("Nope", true);
    a.SetFloat("IsJumping", 1);
    a.SetTrigger("IsJumping");
    EXPECT_EQ(a.GetInteger("Nope"), 0);
    EXPECT_FLOAT_EQ(a.GetFloat("Nope"), 0);
    EXPECT_FALSE(a.GetBool("Nope"));
    a.Play("Nowhere");
    Frames(1);
    EXPECT_TRUE(a.IsInState("A"));
    EXPECT_FALSE(a.GetBool("IsJumping"));
    // HasParameter is the way to ask without being warned, so this does not add to the count.
    EXPECT_FALSE(a.HasParameter("Nope"));
    EXPECT_TRUE(a.HasParameter("IsJumping"));
    // SetBool, GetInteger, GetFloat and GetBool on "Nope" give four warnings, the two setters of
    // the wrong kind two more, and Play of an unknown state the last: 4 + 2 + 1 = 7.
    ASSERT_EQ(warnings.size(), 7u) << "one per distinct fault";
    EXPECT_NE(warnings[0].find("\"Hero\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("\"Nope\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("is a bool"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings.back().find("\"Nowhere\""), std::string::npos) << warnings.back();
}

// With no controller there are no parameters to check against, so calls are simply without effect
// and the only field shown is an empty state name.
TEST_F(AnimatorTest, AnimatorWithoutControllerDoesNothingAndDoesNotCrash) {
    auto& a = hero.AddComponent<Animator>();
    a.SetFloat("Speed", 1);
    a.Play("Run");
    Frames(3);
    EXPECT_EQ(a.CurrentStateName(), "");
    EXPECT_EQ(a.normalizedTime(), 0);
    EXPECT_EQ(FieldsToJson(a), (nlohmann::json{{"state", ""}}));
}

TEST_F(AnimatorTest, FaultsInTheControllerAreReportedAndTheRestWorks) {
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> build;
        const char* mentions;
    };
    // Each case adds exactly one fault to an otherwise working machine, and `mentions` is the
    // piece of the message that has to name it. A second declaration does not replace the first:
    // Go is still a bool afterwards, and A still leads to B.
    const std::vector<Case> cases = {
        {"parameter declared twice", [](auto& c) { c.AddFloat("Go"); }, "declared twice"},
        {"parameter called state", [](auto& c) { c.AddBool("state"); }, "\"state\""},
        {"state declared twice", [](AnimatorController& c) { c.AddState("A").AddBehaviour<CountEnters>(); },
         "declared twice"},
        {"transition to an unknown state", [](auto& c) { c.AddTransition("A", "Nowhere").WhenBool("Go", true); },
         "\"Nowhere\""},
        {"transition from an unknown state", [](auto& c) { c.AddTransition("Nowhere", "B"); }, "\"Nowhere\""},
        {"any-state transition to an unknown state", [](auto& c) { c.AddAnyStateTransition("Nowhere"); },
         "\"Nowhere\""},
        {"condition on an unknown parameter", [](auto& c) { c.AddAnyStateTransition("C").WhenBool("Gone", true); },
         "\"Gone\""},
        {"condition of another kind", [](auto& c) { c.AddAnyStateTransition("C").WhenFloatGreater("Go", 0); },
         "is a bool"},
        {"unknown default state", [](auto& c) { c.SetDefaultState("Nowhere"); }, "\"Nowhere\""},
    };
    for (const Case& k : cases) {
        auto c = TwoStates();
        c->AddState("C");
        c->AddBool("Go");
        k.build(*c);  // the faulty part comes first, so it would win if it fired
        c->AddTransition("A", "B").WhenBool("Go", true);
        ASSERT_EQ(c->problems().size(), 1u) << k.name;
        EXPECT_NE(c->problems()[0].find(k.mentions), std::string::npos) << k.name << ": " << c->problems()[0];
        auto& a = game.scene().CreateObject(k.name).AddComponent<Animator>(c);
        // Go is still off in this frame. A transition whose faulty condition had merely been
        // dropped would now hold without any condition and leave A, so the transition as a whole
        // has to be out of play.
        Frames(1);
        EXPECT_TRUE(a.IsInState("A")) << k.name;
        a.SetBool("Go", true);
        Frames(1);
        EXPECT_TRUE(a.IsInState("B")) << k.name;
    }
}

// ---- fields ----

TEST_F(AnimatorTest, FieldsShowTheStateAndEveryParameter) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsJumping");
    c->AddInteger("Lives", 3);
    c->AddFloat("Speed", 0.5f);
    c->AddTrigger("Hit");
    c->AddState("Idle");
    auto& a = Attach(c);
    Frames(1);
    // No transition uses Hit and no frame follows, so the trigger is still set and is shown as
    // true beside the other parameters.
    a.SetTrigger("Hit");
    EXPECT_EQ(FieldsToJson(a),
              (nlohmann::json{{"state", "Idle"}, {"IsJumping", false}, {"Lives", 3}, {"Speed", 0.5}, {"Hit", true}}));
}

TEST_F(AnimatorTest, LevelPropertiesSetParameterDefaultsAndTheStartingState) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsJumping");
    c->AddFloat("Speed");
    c->AddState("Idle").AddBehaviourFactory(nullptr);
    c->AddState("Run");
    // Doubles as a check on timing: with the declared default of 0 for Speed, Run would be left in
    // the first frame. Staying in it shows that 2.5 was in force before the first check.
    c->AddTransition("Run", "Idle").WhenFloatLess("Speed", 0.01f);
    // Given before the Animator is added. Parameter names and "state" share one set of keys, which
    // fits with a parameter called "state" being refused by the controller.
    game.scene().SetClassDefaults("Animator", {{"Speed", 2.5}, {"IsJumping", true}, {"state", "Run"}});
    auto& a = Attach(c);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Run"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(a.GetBool("IsJumping"));

    nlohmann::json props = {{"state", "Idle"}, {"Nope", 1}};
    // The setter records which keys were taken. "Nope" matches no field and so stays out of
    // used(), while "state" acts like a jump and takes effect without a frame.
    PropertyFieldSetter setter(props);
    a.Fields(setter);
    EXPECT_TRUE(a.IsInState("Idle")) << "setting the state field jumps there";
    EXPECT_EQ(setter.used().count("Nope"), 0u) << "an unknown parameter must be left for the loader to refuse";
}

namespace {

// A state behaviour with fields of its own, as game behaviours have.
struct Waits : StateBehaviour {
    float minTime = 1, timer = 0;
    // This name forms the middle part of the field's key: state, behaviour type and field give
    // "Idle.Waits.minTime".
    const char* TypeName() const override { return "Waits"; }
    void Fields(FieldVisitor& v) override {
        v.Field("minTime", minTime);
        v.Field("timer", timer);
    }
    // Copying the value on entry leaves a trace of what minTime was at that moment, so a test can
    // tell whether a property arrived in time or too late.
    void OnStateEnter(Animator&) override { timer = minTime; }
};

}  // namespace

TEST_F(AnimatorTest, StateBehaviourFieldsShowUnderTheirStateAndAreSetPerAnimator) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle").AddBehaviour<Waits>();
    c->AddState("Rest").AddBehaviour<Waits>();
    auto& a = Attach(c);
    auto& other = game.scene().CreateObject("Other").AddComponent<Animator>(c);
    nlohmann::json props = {{"Idle.Waits.minTime", 2.5}};
    PropertyFieldSetter setter(props);
    // Set before the first frame, so the behaviour instances must already exist although no state
    // has been entered yet.
    a.Fields(setter);
    EXPECT_EQ(setter.used().count("Idle.Waits.minTime"), 1u) << "set before the state was ever entered";
    Frames(1);
    nlohmann::json fields = FieldsToJson(a);
    // Only one of four instances was changed. Two states and two animators each have their own
    // Waits, so Rest on this animator and Idle on the other still show the declared 1.
    EXPECT_EQ(fields["Idle.Waits.minTime"], 2.5);
    EXPECT_EQ(fields["Idle.Waits.timer"], 2.5) << "the value set is the one the behaviour used on entering";
    EXPECT_EQ(fields["Rest.Waits.minTime"], 1) << "each state's instance is its own";
    EXPECT_EQ(FieldsToJson(other)["Idle.Waits.minTime"], 1) << "each animator's instance is its own";
    EXPECT_NE(a.FindBehaviour<Waits>(), nullptr);
    EXPECT_EQ(a.BehavioursOf("Rest").size(), 1u);
    // Asking for an unknown state gives an empty list.
    EXPECT_TRUE(a.BehavioursOf("Nowhere").empty());
}

// ---- controller changes ----

TEST_F(AnimatorLog, SetControllerLeavesTheOldMachineAndEntersTheNewDefault) {
    auto first = std::make_shared<AnimatorController>();
    first->AddBool("Old", true);
    first->AddState("Walk").AddBehaviour<Logs>("walk");
    auto second = std::make_shared<AnimatorController>();
    second->AddBool("New");
    second->AddState("Swim").AddBehaviour<Logs>("swim");
    auto& a = Attach(first);
    Frames(1);
    Take();
    // The animator has already started, so the change is carried out inside the call: the old
    // state hears its exit before the new default is entered, and its first update comes with the
    // next frame.
    a.SetController(second);
    EXPECT_EQ(Take(), (Lines{"walk.exit", "swim.enter"}));
    EXPECT_TRUE(a.IsInState("Swim"));
    // The parameters are replaced together with the states, and the new ones begin at their
    // declared defaults.
    EXPECT_FALSE(a.HasParameter("Old"));
    EXPECT_FALSE(a.GetBool("New"));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"swim.update"}));
}

TEST_F(AnimatorTest, ControllerGivenAfterTheStartEntersItsDefaultAtOnce) {
    auto& a = hero.AddComponent<Animator>();
    // Started without a controller, the animator has already had its first frame by the time it is
    // given one. SetController therefore has to enter the default state itself, and no frame is
    // run before the check.
    Frames(2);
    auto c = TwoStates();
    a.SetController(c);
    EXPECT_TRUE(a.IsInState("A"));
}
