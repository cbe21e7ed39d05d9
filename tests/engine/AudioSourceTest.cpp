// Sound sources: their clocks without a device, the global pause, pausing
// one source, a missing clip, and the device following the sources.
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"
#include "support/TestGame.h"
#include "support/TestNames.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using engine::AudioClips;
using engine::AudioDevice;
using engine::AudioSource;
using testing_support::TestGame;

namespace {

// A quiet tone of the given length, for clips that only need to exist.
AudioClips::Render Tone(double seconds) {
    return [seconds] {
        std::vector<float> s(static_cast<size_t>(std::lround(seconds * AudioClips::kSampleRate)));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * std::sin(i * 0.05f);
        return s;
    };
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::SetAutoOpen(false);  // sources keep time; no sound card touched
        AudioClips::Define("test.half", 0.5, false, Tone(0.5));
        AudioClips::Define("test.second", 1.0, false, Tone(1.0));
    }
    void TearDown() override {
        AudioSource::SetGlobalPause(false);
        engine::Time::SetTimeScale(1);
        AudioDevice::Close();
    }
    AudioSource& Source(const std::string& clip, bool ignorePause = false, bool loop = false) {
        auto& s = game.scene().CreateObject("source " + clip).AddComponent<AudioSource>();
        s.clip = clip;
        s.ignoreListenerPause = ignorePause;
        s.loop = loop;
        return s;
    }
    // Runs frames until `seconds` of real time have passed.
    void Run(double seconds, double fps = 60) { game.Frames(static_cast<int>(std::lround(seconds * fps)), fps); }

    TestGame game;
};

struct EndCase {
    const char* clip;
    double length;
    double fps;
    float timeScale;
};

class ClipEnd : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

// A clip that does not loop stops once its length has passed in real time,
// not a frame sooner or later, whatever the game's time scale.
TEST_P(ClipEnd, StopsAfterItsLengthInRealTime) {
    const EndCase c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    AudioSource& s = Source(c.clip);
    s.Play();
    const int frames = static_cast<int>(std::ceil(c.length * c.fps - 1e-6));
    game.Frames(frames - 1, c.fps);
    EXPECT_TRUE(s.isPlaying()) << "stopped before its length";
    EXPECT_NEAR(s.time(), (frames - 1) / c.fps, 1e-4);
    game.Frames(1, c.fps);
    EXPECT_FALSE(s.isPlaying()) << "still playing after its length";
    EXPECT_EQ(s.time(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEnd,
                         ::testing::Values(EndCase{"test.half", 0.5, 60, 1}, EndCase{"test.half", 0.5, 30, 1},
                                           EndCase{"test.second", 1.0, 50, 1},
                                           EndCase{"test.second", 1.0, 60, 0},  // the game is paused
                                           EndCase{"test.half", 0.5, 60, 0.25f}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             const EndCase& c = info.param;
                             return testing_support::TestName(testing_support::Number(c.length) + "s at " +
                                                              testing_support::Number(c.fps) + "fps time scale " +
                                                              testing_support::Number(c.timeScale));
                         });

TEST_F(AudioSourceTest, TheClipGivesTheLength) {
    AudioSource& s = Source("test.second");
    s.clipLength = 9;
    s.Play();
    EXPECT_FLOAT_EQ(s.clipLength, 1.0f);
}

TEST_F(AudioSourceTest, PlayedDuringAFrameCountsFromTheNextFrame) {
    // A behaviour that plays the source from its frame update.
    struct Player : engine::Behaviour {
        const char* TypeName() const override { return "Player"; }
        AudioSource* source = nullptr;
        bool done = false;
        void Update() override {
            if (!done) source->Play();
            done = true;
        }
    };
    AudioSource& s = Source("test.half");
    auto& player = game.scene().CreateObject("player").AddComponent<Player>();
    player.source = &s;
    game.Frames(1);  // played here, whichever of the two updates ran first
    EXPECT_EQ(s.time(), 0);
    game.Frames(29);
    EXPECT_TRUE(s.isPlaying());
    game.Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ALoopGoesRoundAndKeepsPlaying) {
    AudioSource& s = Source("test.half", false, true);
    s.Play();
    Run(1.25);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-3);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
    AudioSource& s = Source("test.second");
    s.Play();
    Run(0.5);
    s.Play();
    EXPECT_EQ(s.time(), 0);
    Run(0.9);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, AnEmptyClipKeepsTimeByClipLength) {
    AudioSource& timed = Source("");
    timed.clipLength = 0.5f;
    AudioSource& endless = Source("");
    timed.Play();
    endless.Play();
    Run(5);
    EXPECT_FALSE(timed.isPlaying());
    EXPECT_TRUE(endless.isPlaying());
}

struct PauseCase {
    bool ignoresPause;
    bool heldDuringPause;
};

class GlobalPause : public AudioSourceTest, public ::testing::WithParamInterface<PauseCase> {};

// The global pause holds a source where it was; switched off, the source
// plays the rest of its clip. A source that ignores it plays straight on.
TEST_P(GlobalPause, HoldsOrIgnores) {
    const PauseCase c = GetParam();
    AudioSource& s = Source("test.second", c.ignoresPause);
    s.Play();
    Run(0.3);
    AudioSource::SetGlobalPause(true);
    EXPECT_EQ(s.isPlaying(), !c.heldDuringPause);
    EXPECT_EQ(s.isHeld(), c.heldDuringPause);
    Run(2);
    if (c.heldDuringPause) {
        EXPECT_NEAR(s.time(), 0.3, 1e-3) << "moved on while held";
        AudioSource::SetGlobalPause(false);
        EXPECT_TRUE(s.isPlaying());
        Run(0.65);
        EXPECT_TRUE(s.isPlaying()) << "did not continue where it was";
        Run(0.1);
    }
    EXPECT_FALSE(s.isPlaying()) << "did not finish its clip";
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalPause, ::testing::Values(PauseCase{false, true}, PauseCase{true, false}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return std::string(info.param.ignoresPause ? "IgnoresThePause" : "HeldByThePause");
                         });

TEST_F(AudioSourceTest, PlayedDuringTheGlobalPauseStartsHeld) {
    AudioSource::SetGlobalPause(true);
    AudioSource& s = Source("test.half");
    s.Play();
    Run(1);
    EXPECT_TRUE(s.isHeld());
    EXPECT_EQ(s.time(), 0);
    AudioSource::SetGlobalPause(false);
    Run(0.4);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsOneSourceAndUnPauseContinuesIt) {
    AudioSource& held = Source("test.second");
    AudioSource& other = Source("test.half");
    held.Play();
    other.Play();
    Run(0.2);
    held.Pause();
    Run(1);
    EXPECT_NEAR(held.time(), 0.2, 1e-3);
    EXPECT_FALSE(held.isPlaying());
    EXPECT_FALSE(other.isPlaying());  // finished meanwhile
    held.UnPause();
    Run(0.7);
    EXPECT_TRUE(held.isPlaying());
    Run(0.15);
    EXPECT_FALSE(held.isPlaying());
}

TEST_F(AudioSourceTest, PauseOfAStoppedSourceDoesNothing) {
    AudioSource& s = Source("test.half");
    s.Pause();
    EXPECT_FALSE(s.isHeld());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsTheSource) {
    AudioSource& s = Source("test.second", false, true);
    s.Play();
    s.object().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.Play();  // an inactive source has no clock to run
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, AMissingClipIsSilentAndReportedOnce) {
    AudioSource& s = Source("no.such.clip");
    AudioSource& again = Source("no.such.clip");
    ::testing::internal::CaptureStderr();
    s.Play();
    again.Play();
    Run(0.1);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(again.isPlaying());
    EXPECT_NE(log.find("no.such.clip"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// With a device (the dummy driver: no sound card), the mixer's channels
// follow the sources: playing, held by the pause, stopped.
TEST_F(AudioSourceTest, TheDeviceFollowsTheSources) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioDevice::Open());
    // The mixer stamps a pause with SDL's millisecond clock and reads a stamp
    // of 0 as "not paused"; a device opened by a freshly started SDL would
    // otherwise pause in millisecond 0.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    AudioSource& s = Source("test.second");
    AudioSource& ignoring = Source("test.half", true);
    s.Play();
    ignoring.Play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Paused(-1), 0);
    AudioSource::SetGlobalPause(true);
    EXPECT_EQ(Mix_Paused(-1), 1);
    AudioSource::SetGlobalPause(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    s.Stop();
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioDevice::Close();
    EXPECT_TRUE(ignoring.isPlaying()) << "the source's state does not depend on the device";
}

TEST_F(AudioSourceTest, NoDeviceWhenTheDriverCannotOpen) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    bool opened = AudioDevice::Open();
    std::string log = ::testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(opened);
    EXPECT_NE(log.find("silently"), std::string::npos) << log;
    AudioSource& s = Source("test.half");
    s.Play();
    EXPECT_TRUE(s.isPlaying());
}

// Sound rendered in the background: a source played before its clip is
// ready keeps its clock as always, and is heard once the clip is there: a
// loop from its start, a one-off only if it would still be playing.
TEST_F(AudioSourceTest, ClipsRenderedInTheBackgroundSoundWhenReady) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioDevice::Open());
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    struct Gate {  // holds the workers until the test lets them go
        std::atomic<bool> open{false};
        ~Gate() { open = true; }
    };
    auto gate = std::make_shared<Gate>();
    auto held = [gate](double seconds) {
        return [gate, seconds] {
            while (!gate->open) SDL_Delay(1);
            return Tone(seconds)();
        };
    };
    AudioClips::Define("test.slow.loop", 1.0, true, held(1.0));
    AudioClips::Define("test.slow.once", 0.2, false, held(0.2));
    AudioClips::PrepareInBackground({"test.slow.loop", "test.slow.once"});
    AudioSource& loop = Source("test.slow.loop", false, true);
    AudioSource& once = Source("test.slow.once");
    loop.Play();
    once.Play();
    Run(0.1);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(once.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing to hear yet";
    SDL_Delay(300);  // longer than the one-off
    gate->open = true;
    for (int i = 0; i < 2000 && Mix_Playing(-1) == 0; ++i) {
        SDL_Delay(1);
        Run(1.0 / 60);
    }
    EXPECT_EQ(Mix_Playing(-1), 1) << "the loop sounds; the one-off, ready too late, is not heard";
    AudioSource::SetGlobalPause(true);
    EXPECT_EQ(Mix_Paused(-1), 1);
    AudioSource::SetGlobalPause(false);
    loop.Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    AudioDevice::Close();
}

}  // namespace
