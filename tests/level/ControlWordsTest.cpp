// Tips that name controls say what the player has in hand.
#include "app/Runtime.h"
#include "engine/render.h"
#include "level/ControlWords.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using testing_support::LevelRun;

TEST(ControlWords, TipsNameTheKeysOnAKeyboardAndTheButtonsOnATouchScreen) {
    struct Case {
        const char* tip;
        const char* keyboard;
        const char* touch;
    };
    // Each name in braces is replaced where it stands, with no spaces added, so two in a row run
    // together. A name that is not known and a brace that is never closed stay as written, and
    // text without braces is unchanged.
    for (Case c : {Case{"Run with {Run}, jump with {Jump}!", "Run with the arrow keys, jump with Space!",
                        "Run with the arrow buttons, jump with the jump button!"},
                   Case{"{Fire1} shoots", "Ctrl shoots", "the shoot button shoots"},
                   Case{"{Left}{Right}", "LeftRight", "the left buttonthe right button"},
                   Case{"No controls here.", "No controls here.", "No controls here."},
                   Case{"{Unknown} and {Jump", "{Unknown} and {Jump", "{Unknown} and {Jump"}, Case{"", "", ""}}) {
        // The bool means touch: false gives the keyboard words and true the button words.
        EXPECT_EQ(level::NameControls(c.tip, false), c.keyboard) << c.tip;
        EXPECT_EQ(level::NameControls(c.tip, true), c.touch) << c.tip;
    }
}

TEST(ControlWords, AControllerInHandIsNamedByItsButtons) {
    using level::ControlsInUse;
    // The bool cannot express a third kind of control, so a controller is asked for through
    // ControlsInUse. {Run} names the stick as a whole, not one direction.
    EXPECT_EQ(level::NameControls("Run with {Run}, jump with {Jump}, shoot with {Fire1}", ControlsInUse::Controller),
              "Run with the left stick, jump with A, shoot with X");
    EXPECT_EQ(level::NameControls("{Pause} pauses", ControlsInUse::Controller), "Start pauses");
}

TEST(ControlWords, TheFirstLevelsTipIsTypedForTheScreenItIsPlayedOn) {
    for (bool touch : {false, true}) {
        LevelRun run("SpringEasy1");
        // The screen is set before the first frame, so the tip is already worded for it when
        // typing begins.
        app::SetScreen(run.game(), 2400, 1080, touch);
        auto& tip = *run.Object("TextTips")->GetComponent<engine::TextLabel>();
        std::string longest;
        for (int frame = 0; frame < 200; ++frame) {
            run.Frames(1);
            // The tip appears letter by letter and may be gone again later, so the longest text
            // seen is taken as the whole sentence.
            if (tip.text.size() > longest.size()) longest = tip.text;
        }
        EXPECT_EQ(longest, touch ? "Hold the right button to run, press the jump button to jump!"
                                 : "Hold Right to run, press Space to jump!");
    }
}
