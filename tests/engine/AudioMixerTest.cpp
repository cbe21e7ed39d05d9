// Mixer groups in decibels, what the device hears of them, and the
// snapshots' view of a scene's sound.
#include "engine/audio.h"
#include "engine/core.h"
#include "support/TestGame.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using engine::AudioMixer;
using engine::AudioSource;

namespace {

// The groups and the global pause are shared by the whole process, so TearDown resets them after
// each test. Without that, the -80 dB one test sets would still be there when the next expects 0
// dB.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioDevice::SetAutoOpen(false); }
    void TearDown() override {
        AudioMixer::Music().Reset();
        AudioMixer::Effects().Reset();
        AudioSource::SetGlobalPause(false);
    }
};

// One decibel value going in and the three numbers that must come out of it.
struct DbCase {
    float set;
    float stored;  // what GetFloat gives back
    float gain;
    int deviceVolume;  // of a source at volume 1, on the 0..128 scale
};

class MixerVolume : public AudioMixerTest, public ::testing::WithParamInterface<DbCase> {};

// The expected gain is ten to the power of dB/20, so -20 dB gives 0.1. On the device scale that is
// 0.1 * 128 = 12.8, and the expected 13 shows that the result is rounded, not cut off.
TEST_P(MixerVolume, DecibelsToGain) {
    const DbCase c = GetParam();
    for (AudioMixer* group : {&AudioMixer::Music(), &AudioMixer::Effects()}) {
        ASSERT_TRUE(group->SetFloat("volume", c.set));
        // No case stores 99, so a GetFloat that reports success without writing its result fails
        // the comparison.
        float got = 99;
        ASSERT_TRUE(group->GetFloat("volume", got));
        EXPECT_FLOAT_EQ(got, c.stored);
        EXPECT_NEAR(group->gain(), c.gain, 1e-3);
        EXPECT_EQ(engine::audio_channels::DeviceVolume(1.0f, group->gain()), c.deviceVolume);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerVolume,
                         ::testing::Values(DbCase{0, 0, 1, 128},    // on
                                           DbCase{-80, -80, 0, 0},  // off: silent, not just quiet
                                           DbCase{-6.0206f, -6.0206f, 0.5f, 64}, DbCase{-20, -20, 0.1f, 13},
                                           DbCase{-200, -80, 0, 0},  // below the floor
                                           DbCase{12, 0, 1, 128}),
                         [](const ::testing::TestParamInfo<DbCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the sign is spelled out as a word rather than lost.
                             std::string db = testing_support::Number(info.param.set);
                             if (db[0] == '-') db = "minus " + db.substr(1);
                             return testing_support::TestName(db + " dB");
                         });  // no boost

// The two volumes are multiplied before scaling: 0.5 * 0.5 * 128 = 32. A source volume outside 0
// to 1 ends at the nearest end of the scale, so 3 gives 128 and -1 gives 0.
TEST_F(AudioMixerTest, SourceVolumeAndGroupMultiply) {
    EXPECT_EQ(engine::audio_channels::DeviceVolume(0.5f, 1.0f), 64);
    EXPECT_EQ(engine::audio_channels::DeviceVolume(0.5f, 0.5f), 32);
    EXPECT_EQ(engine::audio_channels::DeviceVolume(3.0f, 1.0f), 128);
    EXPECT_EQ(engine::audio_channels::DeviceVolume(-1.0f, 1.0f), 0);
}

// Comparing addresses shows that Find returns the group itself. The lookup is case-sensitive, and
// an unknown name gives null.
TEST_F(AudioMixerTest, GroupsAreFoundByName) {
    EXPECT_EQ(AudioMixer::Find("Music"), &AudioMixer::Music());
    EXPECT_EQ(AudioMixer::Find("Effects"), &AudioMixer::Effects());
    EXPECT_EQ(AudioMixer::Find("music"), nullptr);
    EXPECT_EQ(AudioMixer::Music().name(), "Music");
}

TEST_F(AudioMixerTest, OnlyVolumeIsExposed) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AudioMixer::Music().SetFloat("pitch", -10));
    // NaN compares false with both ends of a range, so limiting the value would not be enough to
    // keep it out; it has to be refused.
    EXPECT_FALSE(AudioMixer::Music().SetFloat("volume", std::nanf("")));
    std::string log = ::testing::internal::GetCapturedStderr();
    // A failed GetFloat must leave the caller's variable as it was, hence a start value that
    // differs from the group's 0 dB.
    float v = 5;
    EXPECT_FALSE(AudioMixer::Music().GetFloat("pitch", v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(AudioMixer::Music().volumeDb(), 0) << "a refused value changed the volume";
    EXPECT_NE(log.find("pitch"), std::string::npos) << log;
}

TEST_F(AudioMixerTest, TheGroupsAreIndependent) {
    AudioMixer::Music().SetFloat("volume", -80);
    EXPECT_EQ(AudioMixer::Effects().volumeDb(), 0);
}

// The three sources cover the three outcomes under a global pause: one is held, one plays on
// because it ignores the pause, and one that was never started appears in neither list.
TEST_F(AudioMixerTest, SnapshotNamesPlayingAndHeldSources) {
    testing_support::TestGame game;
    auto make = [&](const char* name, bool ignore) -> AudioSource& {
        auto& s = game.scene().CreateObject(name).AddComponent<AudioSource>();
        s.ignoreListenerPause = ignore;
        return s;
    };
    AudioSource& music = make("backgroundSpringSound[1]", false);
    AudioSource& win = make("winSound", true);
    make("coinSound", false);  // never played
    music.Play();
    win.Play();
    AudioSource::SetGlobalPause(true);
    // Muting the group changes only its level; the music must still be listed as held.
    AudioMixer::Music().SetFloat("volume", -80);
    nlohmann::json snap = engine::AudioSnapshot(game.scene());
    EXPECT_EQ(snap["globalPause"], true);
    EXPECT_EQ(snap["playing"], nlohmann::json::array({"winSound"}));
    EXPECT_EQ(snap["held"], nlohmann::json::array({"backgroundSpringSound[1]"}));
    EXPECT_EQ(snap["musicVolumeDb"], -80);
    EXPECT_EQ(snap["effectsVolumeDb"], 0);
}

}  // namespace
