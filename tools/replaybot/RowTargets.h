// What each difficulty row asks of its levels, as the reports check them:
// the length of a clean run, the share of the countdown it leaves, and how
// often a human-like player wins.
#pragma once

#include <string>
#include <vector>

namespace replaybot {

struct RowTargets {
    std::string difficulty;
    float minLeftShare = 0;    // of the countdown, left at a clean run's win
    float rowMedianSeconds = 0; // the row's median clean run at least this long
    float minWinShare = 0;     // human-model attempts that win, at least
    float maxWinShare = 1;     // and at most
};

inline constexpr float kMinRunSeconds = 30, kMaxRunSeconds = 120;
inline constexpr int kMinWindowFrames = 3;  // no press may need a window narrower than this

// Easy, Normal, Hard, Expert.
const std::vector<RowTargets>& AllRowTargets();

// The targets of a scene's difficulty, or nullptr for a scene outside the rows.
const RowTargets* TargetsOf(const std::string& scene);

// Median of the values (0 for none).
float Median(std::vector<float> values);

}  // namespace replaybot
