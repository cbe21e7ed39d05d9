// Every clip of the game, rendered: its length as promised, its level, and
// for loops a seam that cannot click.
#include "level/SoundManager.h"
#include "level/SoundManagerClips.h"

#include "engine/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The clips are defined before their names are read, because gtest builds the parameter list from
// this function before any test body runs.
std::vector<std::string> GameClips() {
    level::DefineGameClips();
    return engine::AudioClips::Names();
}

bool IsMusic(const std::string& clip) { return clip.rfind("music", 0) == 0; }

class GameClip : public ::testing::TestWithParam<std::string> {};

TEST_P(GameClip, RendersAsPromised) {
    const std::string clip = GetParam();
    const double seconds = engine::AudioClips::Length(clip);
    std::vector<float> s = engine::AudioClips::RenderNow(clip);
    ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(seconds * engine::AudioClips::kSampleRate)));

    double sum = 0;
    for (float x : s) sum += x;
    const double dc = sum / s.size();
    // A peak of 1.0 gives 0 dB and a peak of 0.5 about -6 dB, so quieter clips have more negative
    // values.
    const float peakDb = 20 * std::log10(engine::synth::Peak(s));
    if (IsMusic(clip)) {
        EXPECT_GE(seconds, 30);
        EXPECT_LE(seconds, 60);
        EXPECT_TRUE(engine::AudioClips::Loops(clip));
        EXPECT_NEAR(peakDb, level::clips::kMusicPeakDb, 0.05);
    } else {
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 4);
        // A one-shot effect must reach the effect peak to within 0.05 dB. A looping effect may be
        // quieter and is held only to the upper limit below.
        if (!engine::AudioClips::Loops(clip)) {
            EXPECT_NEAR(peakDb, level::clips::kEffectPeakDb, 0.05);
        }
        EXPECT_LE(peakDb, level::clips::kEffectPeakDb + 0.05);
    }
    EXPECT_LT(std::fabs(dc), 1e-3) << "offset";

    if (engine::AudioClips::Loops(clip)) {
        // Round the loop, the last sample steps into the first no harder than
        // the sound steps anywhere else 99 times in 100.
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
        // Partial sorting is enough here: it puts the value of rank 99% in its place with nothing
        // larger before it. With 1000 steps that is index 990, so the few hardest steps of the
        // clip do not set the limit.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float usual = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(s.front() - s.back()), usual) << "the loop point clicks";
    } else {
        EXPECT_LT(std::fabs(s.back()), 1e-3) << "a one-shot must end in silence";
    }
}

// The clip's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, GameClip, ::testing::ValuesIn(GameClips()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(GameClips, EachWorldHasItsTracksAndEachEffectIsItsOwn) {
    level::DefineGameClips();
    for (const char* world : level::kMusicWorlds)
        for (int i = 0; i < level::SoundManager::kTracksPerWorld; ++i)
            EXPECT_TRUE(engine::AudioClips::Has(level::MusicClipName(world, i))) << world << " " << i;
    // Clips made from different recipes differ: no two effects render alike.
    const auto& names = level::clips::EffectNames();
    // Each effect is rendered once up front, then each pair is compared once, sample by sample.
    std::vector<std::vector<float>> rendered;
    for (const auto& n : names) rendered.push_back(engine::AudioClips::RenderNow(n));
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            EXPECT_NE(rendered[a], rendered[b]) << names[a] << " and " << names[b];
}

}  // namespace
