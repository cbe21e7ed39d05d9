/*
 * Runs position and scale tweens frame by frame in a test game and checks when they move, end and
 * leave the scene's list. The expected values rest on frames of 1/60 s, so a tween of 0.5 s takes
 * 30 of them.
 */
#include "engine/core.h"
#include "engine/base.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Tweens, MoveAndScaleReachTheirTargetsInGameTimeOrRealTime) {
    testing_support::TestGame g;
    Object& panel = g.scene().CreateObject("Panel");
    Object& menu = g.scene().CreateObject("Menu");
    panel.SetLocalPosition({0, -1000, 0});
    bool done = false;
    g.scene().tweens().MoveLocal(panel, {0, 0, 0}, 0.5, {Ease::OutQuad, false, 0, [&] { done = true; }});
    g.scene().tweens().Scale(menu, {2, 2, 1}, 0.5, {Ease::Linear, true});
    Time::SetTimeScale(0);  // paused: the game-time tween waits, the real-time one goes on
    // 15 frames are 0.25 s, half of the scale tween: 1 + 0.5 × (2 - 1) = 1.5.
    g.Frames(15);
    EXPECT_EQ(panel.localPosition().y, -1000);
    EXPECT_NEAR(menu.localScale().x, 1.5f, 1e-4);
    Time::SetTimeScale(1);
    // One frame short of 0.5 s of game time; the next one must land exactly and run the callback.
    g.Frames(29);
    EXPECT_FALSE(done);
    EXPECT_GT(panel.localPosition().y, -1000);
    g.Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(panel.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(menu.localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(g.scene().tweens().Count(), 0u);
}

TEST(Tweens, ANewTweenOfThePropertyReplacesTheRunningOneAndDestroyedTargetsAreDropped) {
    testing_support::TestGame g;
    Object& a = g.scene().CreateObject("A");
    g.scene().tweens().MoveLocal(a, {10, 0, 0}, 1.0);
    g.scene().tweens().MoveLocal(a, {-10, 0, 0}, 1.0, {Ease::Linear});
    // Half of the second tween: from 0 towards -10 gives -5. The replaced tween would have pulled
    // towards +10.
    g.Frames(30);
    EXPECT_NEAR(a.localPosition().x, -5, 1e-3);
    g.scene().Destroy(&a);
    g.Frames(1);
    EXPECT_EQ(g.scene().tweens().Count(), 0u);
    // OutBack overshoots on its way, but has to end on 1.
    EXPECT_NEAR(ApplyEase(Ease::OutBack, 1), 1, 1e-6);
    EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-6);
}
