// The pause menu: pausing stops the level's time, the Pause control, the
// ways out of a level, the music and sound switches and the loading screen.
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/CheckpointController.h"
#include "level/NextLevel.h"
#include "level/PauseMenuController.h"
#include "level/SoundManager.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <set>

using engine::Object;
using level::GameManager;
using level::PauseMenuController;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

const char* const kTouchButtons[] = {"RightButton", "LeftButton", "JumpButton", "ShootButton", "PauseButton"};

class PauseMenuTest : public ::testing::Test {
protected:
    // The global pause and the two mixers belong to the process and not to a level. A test that
    // ends paused or muted would otherwise pass that state on to the next one.
    void TearDown() override {
        engine::AudioSource::SetGlobalPause(false);
        engine::AudioMixer::Music().Reset();
        engine::AudioMixer::Effects().Reset();
    }
};

PauseMenuController& Menu(LevelRun& run) { return *run.Object("PauseMenu")->GetComponent<PauseMenuController>(); }
// False if the object cannot be found, hidden ones included, or if the button does not take the
// click. A true result therefore also shows that the button was on screen.
bool Click(LevelRun& run, const char* name) {
    Object* o = run.Object(name);
    return o && o->GetComponent<engine::Button>()->Click();
}
// Returns a reference to the label's live text. Copy it to compare the text before and after some
// frames.
const std::string& Text(LevelRun& run, const char* name) {
    return run.Object(name)->GetComponent<engine::TextLabel>()->text;
}

}  // namespace

TEST_F(PauseMenuTest, PauseStopsTheCountdownAndEveryRoutineUntilResume) {
    LevelRun run("TestExit");
    run.Frames(3);  // the banner is being typed
    GameManager& gm = run.Manager();
    ASSERT_TRUE(Click(run, "PauseButton"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(engine::AudioSource::GlobalPause());
    EXPECT_TRUE(run.Object("PauseMenuPanel"));
    for (const char* b : kTouchButtons) EXPECT_FALSE(run.Object(b)) << b;
    const float left = gm.timeLeft;
    // A copy on purpose: a reference would follow the label, and the comparison below would hold
    // whatever was typed.
    const std::string typed = Text(run, "TextLevelNumber");
    auto& fade = *run.Object("LevelChanger")->GetComponent<engine::Animator>();
    ASSERT_TRUE(fade.GetBool("FadeIn")) << "the scene's fade-in waits its second";
    // Three seconds of frames are longer than the one second the fade-in waits, so a routine that
    // still ran on unscaled time would show up in the checks below.
    run.Frames(Seconds(3));
    EXPECT_EQ(gm.timeLeft, left);
    EXPECT_EQ(Text(run, "TextLevelNumber"), typed) << "typing stands still";
    EXPECT_TRUE(fade.GetBool("FadeIn"));

    ASSERT_TRUE(Click(run, "ResumeButton"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::AudioSource::GlobalPause());
    EXPECT_FALSE(run.Object("PauseMenuPanel"));
    for (const char* b : kTouchButtons) EXPECT_TRUE(run.Object(b)) << b;
    // One more second completes the wait of the fade-in, part of which passed before the pause.
    // The countdown is allowed a tenth of a second of slack.
    run.Frames(Seconds(1));
    EXPECT_LT(gm.timeLeft, left - 0.9f);
    EXPECT_FALSE(fade.GetBool("FadeIn"));
    EXPECT_NE(Text(run, "TextLevelNumber"), typed);
}

TEST_F(PauseMenuTest, PauseControlPausesAndResumesButNotWhileDying) {
    LevelRun run("TestFlat");
    run.Frames(2);
    run.Press(engine::Control::Pause);
    EXPECT_TRUE(Menu(run).paused());
    EXPECT_TRUE(run.Object("PauseMenuPanel"));
    run.Frames(2);
    run.Press(engine::Control::Pause);
    EXPECT_FALSE(Menu(run).paused());
    EXPECT_FALSE(run.Object("PauseMenuPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // From here on the character is dying, and the control must leave both the menu and the speed
    // of time alone.
    run.Manager().GameOver();
    run.Press(engine::Control::Pause);
    EXPECT_FALSE(Menu(run).paused()) << "no pause button, no pause";
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PauseMenuTest, ReloadWhilePausedRestartsAtNormalSpeedWithTheAttemptForgotten) {
    LevelRun run("TestFlat");
    run.Frames(2);
    // Fills the static counters as an attempt past a checkpoint would leave them. They outlive the
    // scene, so a restart has to clear them itself.
    GameManager::coinsCounter = 7;
    GameManager::keysCounter = 2;
    GameManager::checkPointCounter = 1;
    GameManager::oldCoinsCounter = 4;
    level::CheckpointController::ReachedPoint = {30, 2, 0};
    GameManager* before = &run.Manager();
    Click(run, "PauseButton");
    ASSERT_TRUE(Click(run, "RestartButton"));
    // The click only asks for the reload; the new scene is in place a frame later.
    run.Frames(1);
    // Compares addresses only. The old manager went with its scene, so before must not be
    // dereferenced any more.
    EXPECT_NE(&run.Manager(), before);
    EXPECT_EQ(run.scene().name(), "TestFlat");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::AudioSource::GlobalPause());
    EXPECT_EQ(GameManager::coinsCounter, 0);
    EXPECT_EQ(GameManager::keysCounter, 0);
    EXPECT_EQ(GameManager::checkPointCounter, 0);
    EXPECT_EQ(GameManager::oldCoinsCounter, 4) << "read only after a checkpoint sets it";
    EXPECT_EQ(level::CheckpointController::ReachedPoint, (engine::Vec3{0, 0, 0}));
    // The checkpoint reached before does not count: a death reloads.
    GameManager* second = &run.Manager();
    second->GameOver();
    // Long enough for the death to run its course. A new manager afterwards means that the level
    // was loaded again, where a return to the checkpoint would have kept the old one.
    run.Frames(Seconds(4) + 2);
    EXPECT_NE(&run.Manager(), second);
}

TEST_F(PauseMenuTest, MainMenuMutesTheLevelShowsTheLoadingScreenAndGrowsTheBarEachFrame) {
    LevelRun run("TestExit");
    run.Frames(2);
    auto* sm = run.Manager().soundManager.get();
    ASSERT_TRUE(sm->CurrentTrack()->isPlaying());
    // Brings a sound besides the music into play, so that the muting of effects is tested on one
    // that was in use.
    sm->coinSound->Play();
    run.Frames(1);
    Click(run, "PauseButton");
    ASSERT_TRUE(Click(run, "MenuButton"));
    auto& menu = Menu(run);
    // Leaving for the menu restores the normal speed at once, before the scene changes. Loading
    // the next level does not, as the test after this one shows.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::AudioSource::GlobalPause());
    for (const auto& list : {sm->backgroundSpringSound, sm->backgroundWinterSound, sm->backgroundDesertSound,
                             sm->backgroundFactorySound, sm->backgroundGraveyardSound})
        for (const auto& track : list) EXPECT_FALSE(track->isPlaying());
    EXPECT_EQ(sm->coinSound->volume, 0) << "every other sound is muted";
    EXPECT_EQ(menu.LoadingAudioSource->volume, 1);
    EXPECT_TRUE(run.Object("LoadingScreenPanel"));
    ASSERT_TRUE(menu.selectedBackground);
    EXPECT_NE(menu.selectedBackground.get(), run.Object("LoadingBackground1")) << "never the first one first";
    EXPECT_TRUE(menu.selectedBackground->activeSelf());
    auto* bar = menu.slider.get();
    EXPECT_NEAR(bar->value(), 0.0043f, 1e-6) << "the first step comes at once";
    // The first step came with the click, so after n frames the bar has taken n + 1 steps: after
    // ten frames 11 * 0.0043 = 0.0473.
    for (int n = 1; n <= 10; ++n) {
        run.Frames(1);
        EXPECT_NEAR(bar->value(), 0.0043f * (n + 1), 1e-5) << n;
    }
    EXPECT_TRUE(menu.LoadingAudioSource->isPlaying());
    run.Press(engine::Control::Pause);
    EXPECT_FALSE(run.Object("PauseButton")) << "the Pause control resumes nothing on the way out";
    // The limit of 100 frames keeps the test from hanging if the scene does not change; the line
    // after it then reports the failure.
    run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }, 100);
    EXPECT_EQ(run.scene().name(), "MainMenu");
}

TEST_F(PauseMenuTest, NextLevelKeepsThePauseSpeedAndAnUnknownNameLeadsToTheMenu) {
    struct Case {
        const char* next;
        const char* expected;
        float scale;
    };
    for (Case c : {Case{"TestWall", "TestWall", 0}, Case{"NoSuchLevel", "MainMenu", 0}, Case{"", "MainMenu", 0}}) {
        SCOPED_TRACE(c.next);
        // A run of its own for each case, because the previous one has already left TestFlat.
        LevelRun run("TestFlat");
        run.Frames(2);
        run.Object("NextLevel")->GetComponent<level::NextLevel>()->nextLevelName = c.next;
        GameManager::coinsCounter = 5;
        Click(run, "PauseButton");
        Menu(run).LoadNextLevel();
        EXPECT_EQ(GameManager::coinsCounter, 0);
        // Sound comes back although time stands still: the global pause is lifted while the time
        // scale stays 0 into the next scene.
        EXPECT_FALSE(engine::AudioSource::GlobalPause());
        run.FramesUntil([&] { return run.scene().name() != "TestFlat"; }, 100);
        EXPECT_EQ(run.scene().name(), c.expected);
        EXPECT_EQ(engine::Time::timeScale(), c.scale) << "the next level starts paused, as it was left";
    }
}

TEST_F(PauseMenuTest, MusicSwitchWithTheKeyAbsentShowsOnThenStoresOff) {
    LevelRun run("TestFlat");
    run.Frames(1);
    auto& menu = Menu(run);
    auto& image = *menu.MusicButton->object().GetComponent<engine::Image>();  // on the hidden panel
    EXPECT_EQ(image.sprite, menu.unmuteMusicImage);
    EXPECT_EQ(engine::AudioMixer::Music().volumeDb(), 0);
    Click(run, "PauseButton");
    ASSERT_TRUE(Click(run, "MusicButton"));
    // The default of 1 is the opposite of what is expected, so the line fails if the click stored
    // nothing.
    EXPECT_EQ(run.store().GetInt("Music", 1), 0);
    EXPECT_EQ(image.sprite, menu.muteMusicImage);
    EXPECT_EQ(engine::AudioMixer::Music().volumeDb(), -80);
    // The frames in between would expose code that sets the volume back while the level runs.
    run.Frames(2);
    EXPECT_EQ(engine::AudioMixer::Music().volumeDb(), -80) << "stays off while the level runs";
    Click(run, "MusicButton");
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("Music"), 1);
    EXPECT_EQ(image.sprite, menu.unmuteMusicImage);
    EXPECT_EQ(engine::AudioMixer::Music().volumeDb(), 0);
}

TEST_F(PauseMenuTest, SoundSwitchFollowsTheStoredSettingAtStart) {
    // The function fills the store before the level starts, so the menu finds the setting when it
    // sets up its picture and the mixer.
    LevelRun run("TestFlat", [](engine::KeyValueStore& s) { s.SetInt("SoundFX", 0); });
    run.Frames(1);
    auto& menu = Menu(run);
    auto& image = *menu.SoundFXButton->object().GetComponent<engine::Image>();
    EXPECT_EQ(image.sprite, menu.muteSoundFXImage);
    EXPECT_EQ(engine::AudioMixer::Effects().volumeDb(), -80);
    // Called directly with the picture, since the panel with the button is still hidden and a
    // click by name would not find it.
    menu.ToggleSoundFX(image);
    EXPECT_EQ(run.store().GetInt("SoundFX"), 1);
    EXPECT_EQ(image.sprite, menu.unmuteSoundFXImage);
    EXPECT_EQ(engine::AudioMixer::Effects().volumeDb(), 0);
}

TEST_F(PauseMenuTest, RandomNumbersAvoidTheLastOne) {
    LevelRun run("TestFlat");
    run.Frames(1);
    auto& menu = Menu(run);
    std::set<int> firsts;
    for (int i = 0; i < 200; ++i) {
        // Set back on each pass, so that each draw is the first of a fresh scene. The upper end is
        // excluded, so 0 to 3 offers 0, 1 and 2, and with 0 as the last number 1 and 2 remain.
        menu.lastRandomNumber = 0;
        firsts.insert(menu.GenerateRandomNumber(0, 3));
    }
    EXPECT_EQ(firsts, (std::set<int>{1, 2})) << "a fresh scene never shows the first background first";
    for (int i = 0; i < 200; ++i) {
        // Here the last number carries over from draw to draw, which tests that the method records
        // what it returns.
        int last = menu.lastRandomNumber;
        int n = menu.GenerateRandomNumber(0, 3);
        EXPECT_NE(n, last);
        EXPECT_EQ(menu.lastRandomNumber, n);
    }
    menu.lastRandomNumber = 0;
    // The only number in the range equals the last one. The method must give it all the same
    // instead of drawing for ever, and in the next line an empty range gives its lower end.
    EXPECT_EQ(menu.GenerateRandomNumber(0, 1), 0) << "a range with nothing else gives its only number";
    EXPECT_EQ(menu.GenerateRandomNumber(4, 4), 4);
}
