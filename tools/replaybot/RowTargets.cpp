/*
 * Looks a scene's targets up in one fixed table by the difficulty part of its name, and gives the
 * reports their median.
 */
#include "tools/replaybot/RowTargets.h"

#include "progress/ProgressKeys.h"

#include <algorithm>

namespace replaybot {

const std::vector<RowTargets>& AllRowTargets() {
    static const std::vector<RowTargets> rows = {
        {"Easy", 0.40f, 40, 0.90f, 1.0f},
        {"Normal", 0.30f, 50, 0.70f, 1.0f},
        {"Hard", 0.20f, 60, 0.35f, 0.90f},
        {"Expert", 0.12f, 60, 0.10f, 0.70f},
    };
    return rows;
}

const RowTargets* TargetsOf(const std::string& scene) {
    auto wd = progress::WorldAndDifficultyOf(scene);
    if (!wd) return nullptr;
    // Bound by reference, so the pointer returned aims into the static table and outlives the
    // call.
    for (const auto& r : AllRowTargets())
        if (r.difficulty == wd->second) return &r;
    return nullptr;
}

float Median(std::vector<float> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // An even count averages the middle pair: 30, 40, 50, 70 gives 45.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace replaybot
