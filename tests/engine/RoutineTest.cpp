/*
 * Runs coroutines on a behaviour and checks in which frame each one goes on. Recorder's routines
 * write a word and the frame number into its log, and the fixture drives them with TestGame, which
 * makes frames of 1/60 s unless told otherwise. StartRoutine runs a routine up to its first wait;
 * after that the scene's routine list resumes it during frames, until it ends, is stopped, or its
 * object is deactivated or destroyed. Frames count from 0, so the 60th frame logs as 59.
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

// Records what its routines did, frame by frame.
class Recorder : public Behaviour {
public:
    const char* TypeName() const override { return "Recorder"; }
    std::vector<std::string> log;
    // Two entries with the same number happened in the same frame, or before the first one, which
    // also reads 0.
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine WaitGame(double s) {
        Note("begin");
        co_await WaitForSeconds(s);
        Note("end");
    }
    Routine WaitReal(double s) {
        co_await WaitForSecondsRealtime(s);
        Note("real");
    }
    Routine EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            Note("tick");
            co_await NextFrame();
        }
    }
    Routine Child() {
        Note("child");
        co_await WaitForSeconds(0.5);
        Note("child-end");
    }
    Routine Parent() {
        Note("parent");
        // The child's steps take place inside this await, so the parent goes on only when the
        // child has ended.
        co_await Child();
        Note("parent-end");
    }
    Routine StopsItself() {
        Note("a");
        StopAllRoutines();
        Note("b");  // runs: a stop takes effect at the routine's next wait
        co_await NextFrame();
        Note("never");
    }
};

// The members depend on one another in this order: the game must exist before the object, and the
// object before its component.
struct RoutineFixture : ::testing::Test {
    TestGame g;
    Object& obj = g.scene().CreateObject("R");
    Recorder& r = obj.AddComponent<Recorder>();
};

}  // namespace

TEST_F(RoutineFixture, RunsAtOnceUpToTheFirstWait) {
    r.StartRoutine(r.WaitGame(1.0));
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin@0"}));
}

TEST_F(RoutineFixture, GameSecondWaitsEndOnTheFrameThatReachesThem) {
    r.StartRoutine(r.WaitGame(1.0));
    // 59 frames are 59/60 s, still short of the second, so only the begin entry is there.
    g.Frames(59);
    EXPECT_EQ(r.log.size(), 1u);
    g.Frames(1);  // 60 frames of 1/60 s add up to 1 s within rounding
    ASSERT_EQ(r.log.size(), 2u);
    EXPECT_EQ(r.log[1], "end@59");  // resumed during the 60th frame
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesGameWaitsButNotRealOrFrameWaits) {
    r.StartRoutine(r.WaitGame(0.5));
    r.StartRoutine(r.WaitReal(0.5));
    r.StartRoutine(r.EveryFrame(3));
    Time::SetTimeScale(0);
    g.Frames(60);
    // Without the freeze, the wait of 0.5 s would have ended long before these 60 frames were
    // over. The real-time wait and the three ticks do not depend on the scale.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "end@59"), 0);
    EXPECT_NE(std::find_if(r.log.begin(), r.log.end(), [](auto& s) { return s.rfind("real", 0) == 0; }), r.log.end());
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(), [](auto& s) { return s.rfind("tick", 0) == 0; }), 3);
    EXPECT_EQ(Time::time(), 0.0);
    Time::SetTimeScale(1);
    // 30 frames make up the whole 0.5 s, so none of the frozen time was counted.
    g.Frames(30);
    EXPECT_EQ(r.log.back().rfind("end", 0), 0u);
}

TEST_F(RoutineFixture, NextFrameResumesOncePerFrame) {
    r.StartRoutine(r.EveryFrame(3));
    g.Frames(5);
    // Started before the first frame: it goes on in the first frame already.
    EXPECT_EQ(r.log, (std::vector<std::string>{"tick@0", "tick@0", "tick@1"}));
}

TEST_F(RoutineFixture, AwaitedRoutineRunsInsideItsParent) {
    r.StartRoutine(r.Parent());
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent@0", "child@0"}));
    g.Frames(31);
    // 0.5 s is 30 frames, so the child ends in frame 29 and the parent goes on in that same frame,
    // not one later.
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent@0", "child@0", "child-end@29", "parent-end@29"}));
}

TEST_F(RoutineFixture, StopOneAndStopAll) {
    RoutineId a = r.StartRoutine(r.WaitGame(0.1));
    r.StartRoutine(r.WaitGame(0.1));
    r.StopRoutine(a);
    EXPECT_EQ(g.scene().routines().CountOf(&r), 1u);
    r.StopAllRoutines();
    // The waits of 0.1 s would be over after 6 frames, so 20 are enough to show that neither
    // routine was resumed.
    g.Frames(20);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "begin@0"), 2);
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(), [](auto& s) { return s.rfind("end", 0) == 0; }), 0);
}

TEST_F(RoutineFixture, StoppingItselfEndsAtTheNextWait) {
    r.StartRoutine(r.StopsItself());
    g.Frames(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"a@0", "b@0"}));
    // The stopped routine must also leave the list, and not just stay silent in it.
    EXPECT_EQ(g.scene().routines().Count(), 0u);
}

TEST_F(RoutineFixture, DeactivatingOrDestroyingTheObjectEndsItsRoutines) {
    r.StartRoutine(r.WaitGame(0.1));
    obj.SetActive(false);
    g.Frames(20);
    // Switching the object on again must not bring the routine back: it was ended, not paused.
    obj.SetActive(true);
    g.Frames(20);
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin@0"}));
    // An empty routine gets the id 0, the same answer as a refused start.
    EXPECT_EQ(r.StartRoutine(Routine{}), 0u);

    auto& other = g.scene().CreateObject("Other").AddComponent<Recorder>();
    other.StartRoutine(other.EveryFrame(100));
    g.scene().Destroy(&other.object());
    g.Frames(3);  // must neither resume the routine nor crash
    EXPECT_EQ(g.scene().routines().Count(), 0u);
}

TEST_F(RoutineFixture, InactiveObjectsStartNoRoutines) {
    obj.SetActive(false);
    // Calling WaitGame only makes the routine. Its body first runs inside StartRoutine, which
    // refuses here, so not even the begin entry is logged.
    EXPECT_EQ(r.StartRoutine(r.WaitGame(0.1)), 0u);
    EXPECT_TRUE(r.log.empty());
}

TEST_F(RoutineFixture, ParentDeactivationReachesChildren) {
    auto& child = g.scene().CreateObject("Child", &obj).AddComponent<Recorder>();
    child.StartRoutine(child.EveryFrame(10));
    // Only the parent is switched off, yet the child's routine ends after the tick it logged at
    // the start.
    obj.SetActive(false);
    g.Frames(3);
    EXPECT_EQ(child.log, (std::vector<std::string>{"tick@0"}));
}
