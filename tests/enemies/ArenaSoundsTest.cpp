// The arena's synthesised sounds: each renders at its length and level,
// one-shots fade to silence and the fight's loop goes round without a click.
#include "enemies/BossArenaTemplates.h"
#include "engine/audio.h"
#include "level/SoundManagerClips.h"
#include "player/WeaponTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

TEST(ArenaSounds, EachRendersAtItsLevelAndLoopsOrEndsCleanly) {
    // Registration comes first, since the clips are looked up by name below.
    enemies::RegisterBossArenaTemplates();
    player::RegisterWeaponTemplates();
    const char* clips[] = {enemies::kArenaRoarClip,  enemies::kArenaFallClip, enemies::kArenaHurtClip,
                           enemies::kArenaThemeClip, enemies::kArenaWinClip,  player::kArenaShotClip,
                           player::kArenaHitClip};
    for (const char* clip : clips) {
        SCOPED_TRACE(clip);
        const double seconds = engine::AudioClips::Length(clip);
        std::vector<float> s = engine::AudioClips::RenderNow(clip);
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(seconds * engine::AudioClips::kSampleRate)));
        // This comes before the level checks because a single NaN or infinity would make the peak
        // meaningless.
        ASSERT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
        const bool loops = engine::AudioClips::Loops(clip);
        // The peak is turned into decibels relative to a full scale of 1: a peak of 1 gives 0 dB,
        // and 0.5 gives about -6 dB.
        const float peakDb = 20 * std::log10(engine::synth::Peak(s));
        EXPECT_NEAR(peakDb, loops ? level::clips::kMusicPeakDb : level::clips::kEffectPeakDb, 0.05);
        if (loops) {
            std::vector<float> steps(s.size() - 1);
            for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
            // This puts the 99th percentile of the steps between neighbouring samples in its place
            // without a full sort: of 1000 steps, the one at index 990. The jump from the last
            // sample back to the first may be no larger, so it is lost among the sound's own
            // steps.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100]) << "the loop point clicks";
        } else {
            EXPECT_LT(std::fabs(s.back()), 1e-3) << "a one-shot must end in silence";
        }
    }
}
