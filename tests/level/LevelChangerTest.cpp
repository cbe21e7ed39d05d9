/*
 * Checks the black overlay that fades a level in at its start and out at its end, through two
 * animator flags, FadeIn and FadeOut, and the overlay's alpha. A test starts a fade with
 * LevelChanger, steps frames of 1/60 s and watches when the flags clear; a fade lasts one second,
 * or 60 frames. Time scale is global and stops the fades at 0, so the fixture sets it back to 1
 * after each test.
 */
#include "engine/render.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/LevelChanger.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using testing_support::LevelRun;

namespace {

// Must be built after its LevelRun, since the members look up their components at once, and it is
// valid only while that scene lives.
struct Fade {
    LevelRun& run;
    level::LevelChanger& changer = *run.Object("LevelChanger")->GetComponent<level::LevelChanger>();
    engine::Animator& animator = *run.Object("LevelChanger")->GetComponent<engine::Animator>();
    engine::Image& overlay = *run.Object("LevelChanger")->GetComponent<engine::Image>();

    bool In() const { return animator.GetBool("FadeIn"); }
    bool Out() const { return animator.GetBool("FadeOut"); }
    float Alpha() const { return overlay.color.a; }
};

// Pausing is a time scale of 0; it outlives the test's game.
class LevelChangerFades : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::SetTimeScale(1); }
};

}  // namespace

TEST_F(LevelChangerFades, AtSceneStartFadeInHoldsForOneSecondAndFadeOutNeverSets) {
    LevelRun run("TestFlat");
    Fade f{run};
    double cleared = -1;
    for (int frame = 1; frame <= 120; ++frame) {
        run.Frames(1);
        ASSERT_FALSE(f.Out()) << "frame " << frame;
        if (!f.In() && cleared < 0) cleared = engine::Time::time();
        // Once cleared, the flag must stay off for the rest of the two seconds.
        if (cleared >= 0) {
            ASSERT_FALSE(f.In()) << "frame " << frame;
        }
    }
    // Allows one and a half frames around one second.
    EXPECT_NEAR(cleared, 1.0, 1.5 / 60);
    EXPECT_EQ(f.Alpha(), 0.0f);  // the overlay is clear once the fade-in is over
}

TEST_F(LevelChangerFades, AFadeOutThenAFadeInASecondLaterEndWithBothOffTwoSecondsOn) {
    LevelRun run("TestFlat");
    Fade f{run};
    run.Frames(90);
    f.changer.FadeOut();
    EXPECT_TRUE(f.Out());
    EXPECT_FALSE(f.In());
    // Half of the fade-out's second; the next 30 frames bring it to its end, where FadeIn is
    // called with FadeOut still set.
    run.Frames(30);
    EXPECT_TRUE(f.Out());
    run.Frames(30);
    EXPECT_NEAR(f.Alpha(), 1.0f, 1e-3f);  // black behind which the game does its work
    f.changer.FadeIn();
    EXPECT_TRUE(f.In());
    run.Frames(1);
    EXPECT_FALSE(f.Out());  // the fade-out's end leaves the fade-in alone
    EXPECT_TRUE(f.In());
    run.Frames(30);
    EXPECT_TRUE(f.In());
    EXPECT_FALSE(f.Out());
    // Thirty frames are half the fade, so the alpha should be near 0.5.
    EXPECT_GT(f.Alpha(), 0.3f);
    EXPECT_LT(f.Alpha(), 0.7f);
    run.Frames(31);
    EXPECT_FALSE(f.In());
    EXPECT_FALSE(f.Out());
    EXPECT_EQ(f.Alpha(), 0.0f);
}

TEST_F(LevelChangerFades, FadingToTheNextLevelStoresItsIndexAndLoadsNothing) {
    for (const char* name : {"TestFlat", "SpringEasy1"}) {
        LevelRun run(name);
        Fade f{run};
        run.Frames(70);
        engine::Scene* before = &run.scene();
        f.changer.FadeToNextLevel();
        // The index is only stored; the scene must be the same object three seconds later.
        EXPECT_EQ(f.changer.levelToLoad, run.game().scenes().IndexOf(name) + 1) << name;
        EXPECT_TRUE(f.Out());
        EXPECT_FALSE(f.In());
        run.Frames(180);
        EXPECT_EQ(&run.scene(), before) << name;
        EXPECT_EQ(run.scene().name(), name);
        EXPECT_TRUE(f.Out());  // nothing ends this fade
        EXPECT_EQ(f.Alpha(), 1.0f);
    }
}

TEST_F(LevelChangerFades, FadesStandStillWhileTheGameIsPaused) {
    LevelRun run("TestFlat");
    Fade f{run};
    run.Frames(20);
    engine::Time::SetTimeScale(0);
    // Twenty frames in, the alpha is between its end values, so any movement during the pause
    // would show.
    float alpha = f.Alpha();
    run.Frames(300);
    EXPECT_TRUE(f.In());
    EXPECT_EQ(f.Alpha(), alpha);
    f.changer.FadeOut();
    run.Frames(300);
    EXPECT_TRUE(f.Out());
    // Starting a fade-out turns the unfinished fade-in off, even with time standing still.
    EXPECT_FALSE(f.In());
    engine::Time::SetTimeScale(1);
    // The 300 paused frames do not count: 58 frames are just short of the fade-out's second, and
    // four more pass it.
    run.Frames(58);
    EXPECT_TRUE(f.Out());
    run.Frames(4);
    EXPECT_FALSE(f.Out());
    EXPECT_FALSE(f.In());  // the fade-in's second ran out while the fade-out's did
}
