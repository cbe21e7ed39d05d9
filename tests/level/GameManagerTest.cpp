/*
 * Plays whole levels through LevelRun and checks what GameManager sets up at the start, what it
 * writes to the HUD and how it types the level banner. Apart from the format test, which calls two
 * static functions directly, a test builds a LevelRun for a named scene, changes state by hand
 * (the key-value store, the static coin count, timeLeft, a potion flag), steps frames and reads
 * the labels or components back. A change shows up once a frame has run, so the order is set,
 * step, then check. Sixty default frames make one second of game time, which the frame counts
 * below rely on.
 */
#include "engine/render.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Color;
using testing_support::Label;
using testing_support::LevelRun;

namespace {}  // namespace

TEST(GameManagerStart, TheCharacterAppearsSevenLeftAndTwoAboveTheController) {
    LevelRun run("TestFlat");
    EXPECT_EQ(run.Object("GameManager")->position(), (engine::Vec3{0, 0, 0}));
    // No frame has run yet, so building the LevelRun is already enough to place the character. The
    // expected spot is the controller's (0, 0, 0) plus (-7, 2).
    EXPECT_EQ(run.Player().position(), (engine::Vec3{-7, 2, 0}));
    EXPECT_EQ(run.Player().rotation(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(run.Manager().PlayerCharacter.get(), &run.Player());
}

TEST(GameManagerStart, TheChosenCharacterOrCuteBoyForAnythingElse) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // The stored name must match exactly. A space inside, a space at the end or different case
    // falls back to CuteBoy, so "Cute Boy" gives CuteBoy through the fallback and not through a
    // match.
    const Case cases[] = {{nullptr, "CuteBoy"},
                          {"", "CuteBoy"},
                          {"Cute Boy", "CuteBoy"},
                          {"kitty", "CuteBoy"},
                          {"KITTY", "CuteBoy"},
                          {"Kitty", "Kitty"},
                          {"UnbeatableRobot", "UnbeatableRobot"},
                          {"CuteGirl ", "CuteBoy"}};
    for (const auto& c : cases) {
        LevelRun run("TestFlat", [&](engine::KeyValueStore& s) {
            // A null entry leaves the key out of the store, which keeps "absent" and "stored but
            // empty" as two separate cases.
            if (c.stored) s.SetString("CharacterName", c.stored);
        });
        EXPECT_EQ(run.Player().name(), c.expected) << (c.stored ? c.stored : "(absent)");
        // One tagged object shows that the fallback replaces the chosen character and does not add
        // a second one beside it.
        EXPECT_EQ(run.scene().FindGameObjectsWithTag("Player").size(), 1u);
    }
}

TEST(GameManagerHud, CountsShowAnXAndTheNumberWithTenDiamondsWhenAbsent) {
    LevelRun run("TestFlat");
    run.Frames(1);
    EXPECT_EQ(Label(run, "TextCoin").text, "x0");
    EXPECT_EQ(Label(run, "TextDiamond").text, "x10");
    // The two counts have different sources: diamonds come from the store, where a missing key
    // reads as 10, and coins from the static counter of the running attempt.
    run.store().SetInt("Diamonds", 3);
    level::GameManager::coinsCounter = 12;
    run.Frames(1);
    EXPECT_EQ(Label(run, "TextCoin").text, "x12");
    EXPECT_EQ(Label(run, "TextDiamond").text, "x3");
}

TEST(GameManagerHud, CountdownTurnsRedInTheFirstFrameAtOrBelowTwentySeconds) {
    LevelRun run("TestFlat");
    // 20.4 already rounds to "20" while the label is still white, so this start value proves that
    // the colour follows the raw time and not the number shown.
    run.Manager().timeLeft = 20.4f;
    run.Frames(1, 50);  // frames of 0.02 s
    auto& timer = Label(run, "TextTimer");
    EXPECT_EQ(timer.text, "20");
    EXPECT_EQ(timer.color, Color::White());
    int frames = run.FramesUntil([&] { return timer.color == Color::Red(); }, 100);
    EXPECT_LE(run.Manager().timeLeft, 20.0f);
    // Adding the last frame's step back gives the time before that frame, which must still have
    // been above 20.
    EXPECT_GT(run.Manager().timeLeft + engine::Time::deltaTime(), 20.0f);  // and not a frame later
    // About 0.38 s remain after the first frame, which is 19 frames of 0.02 s or 23 of 1/60 s, so
    // 30 leaves a little room.
    EXPECT_LT(frames, 30);
}

TEST(GameManagerHud, CountdownShowsZeroAndEndsTheAttemptEveryFrameItStaysThere) {
    LevelRun run("TestFlat");
    // Three frames of 1/60 s use up 0.05 s: two leave about 0.017, and the third reaches zero and
    // reports the first game over.
    run.Manager().timeLeft = 0.05f;
    auto& timer = Label(run, "TextTimer");
    run.Frames(2);
    EXPECT_EQ(run.Manager().gameoverCounter, 0);
    EXPECT_EQ(timer.text, "0");  // 0.05 rounds to 0 before it runs out
    run.Frames(1);
    EXPECT_LE(run.Manager().timeLeft, 0.0f);
    EXPECT_EQ(timer.text, "0");
    EXPECT_EQ(run.Manager().gameoverCounter, 1);
    EXPECT_FALSE(run.Movement().canControl);
    run.Frames(2);
    EXPECT_EQ(run.Manager().gameoverCounter, 3);
}

TEST(GameManagerHud, TimeFormats) {
    struct Case {
        float seconds;
        const char* elapsed;
    };
    // The last field is milliseconds padded to at least two digits, so 7 gives "07" and 123 stays
    // "123". Minutes wrap at the hour: 3725 s is 62 min 5 s and shows "02:05". 59.9996 s rounds to
    // 60000 ms and has to carry into the minutes.
    for (auto c : {Case{65.007f, "01:05:07"}, Case{65.123f, "01:05:123"}, Case{3725, "02:05:00"}, Case{0, "00:00:00"},
                   Case{59.9996f, "01:00:00"}})
        EXPECT_EQ(level::GameManager::FormatElapsed(c.seconds), c.elapsed) << c.seconds;
    struct Count {
        float seconds;
        const char* shown;
    };
    // Rounding is to the nearest second with halves going up (20.5 gives 21, where rounding to
    // even would give 20), and a slightly negative rest shows a plain "0" without a sign.
    for (auto c : {Count{179.6f, "180"}, Count{20.5f, "21"}, Count{20.4f, "20"}, Count{0.4f, "0"}, Count{-0.4f, "0"}})
        EXPECT_EQ(level::GameManager::FormatCountdown(c.seconds), c.shown) << c.seconds;
}

TEST(GameManagerHud, TheElapsedClockCountsGameTimeOnly) {
    LevelRun run("TestFlat");
    run.Frames(60);
    EXPECT_EQ(run.Manager().timerFormatted, "00:01:00");
    engine::Time::SetTimeScale(0);
    run.Frames(60);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(run.Manager().timerFormatted, "00:01:00");
    // 180 less the one second played; the 60 frames at time scale 0 took nothing off.
    EXPECT_NEAR(run.Manager().timeLeft, 179, 1e-3);
}

TEST(GameManagerTyping, TheBannerIsTypedWithTheLevelsNumberInItsRowThenHidden) {
    // A level's number comes from its name, whatever its place in the list;
    // a scene whose name has none shows its place after the intro and the menu.
    auto place = [](const char* scene) {
        // Read from the game's own scene list, so adding or moving scenes does not break the
        // expectation. A scene at index 2 is "LEVEL 1".
        return "LEVEL " + std::to_string(app::CreateGame(HOPVAULT_SOURCE_DIR)->scenes().IndexOf(scene) - 1);
    };
    struct Case {
        const char* scene;
        std::string banner;
    };
    for (const auto& c : {Case{"SpringEasy1", "LEVEL 1"}, Case{"SpringEasy3", "LEVEL 3"},
                          Case{"SpringNormal1", "LEVEL 1"}, Case{"DesertEasy2", "LEVEL 2"},
                          Case{"TestFlat", place("TestFlat")}, Case{"WinterHardTest", place("WinterHardTest")}}) {
        SCOPED_TRACE(c.scene);
        LevelRun run(c.scene);
        auto& banner = Label(run, "TextLevelNumber");
        auto* animator = run.Object("TextLevelNumber")->GetComponent<engine::Animator>();
        EXPECT_EQ(banner.text, "");
        run.Frames(1);  // the level starts: the first character at once
        EXPECT_EQ(run.Manager().LevelNumber, c.banner);
        EXPECT_EQ(banner.text, "L");
        // One frame is about 0.017 s and falls short of the 0.02 s wait, so a character takes two
        // frames.
        run.Frames(2);  // the next once 0.02 s have passed
        EXPECT_EQ(banner.text, "LE");
        // For "LEVEL 1" the five characters left need ten frames, so after 30 the text is complete
        // and the hold is still running.
        run.Frames(30);
        EXPECT_EQ(banner.text, c.banner);
        EXPECT_FALSE(animator->GetBool("Action"));
        run.Frames(120);  // the 2 s hold is over
        EXPECT_TRUE(animator->GetBool("Action"));
        EXPECT_EQ(banner.text, c.banner);
        // Setting "Action" does not clear the text at once; the label keeps it for a while and
        // must be empty within these 50 frames.
        run.Frames(50);
        EXPECT_EQ(banner.text, "");
    }
}

TEST(GameManagerTyping, TypingStandsStillWhilePaused) {
    LevelRun run("TestFlat");
    // Three frames leave the banner half typed, so typing that ran on during the pause would
    // change the text.
    run.Frames(3);
    std::string typed = Label(run, "TextLevelNumber").text;
    engine::Time::SetTimeScale(0);
    run.Frames(30);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(Label(run, "TextLevelNumber").text, typed);
}

TEST(GameManagerHud, TheShootButtonIsUsableExactlyWhileTheBluePotionIsHeld) {
    LevelRun run("TestFlat");
    auto& shoot = *run.Object("ShootButton")->GetComponent<engine::Button>();
    run.Frames(1);
    EXPECT_FALSE(shoot.interactable);
    run.Movement().bluePotionPicked = true;
    // Setting the flag alone changes nothing; the button follows when the manager next runs a
    // frame.
    EXPECT_FALSE(shoot.interactable);
    run.Frames(1);
    EXPECT_TRUE(shoot.interactable);
    run.Movement().bluePotionPicked = false;
    run.Frames(1);
    EXPECT_FALSE(shoot.interactable);
}

TEST(GameManagerStart, SnapshotListsExistBeforeAnyMissileDoes) {
    LevelRun run("TestFlat");
    run.Frames(1);
    EXPECT_TRUE(run.Manager().missilesLocations.empty());
    // The two lists are parallel: entry i of one holds the place and entry i of the other the
    // template of the same missile, so they must keep equal length.
    EXPECT_EQ(run.Manager().missilesLocations.size(), run.Manager().missilesTypes.size());
    EXPECT_TRUE(level::GameManager::coinsToInstantiate.empty());
}
