// The human-like player's report over many levels (HumanModel.h).
#pragma once

#include <string>
#include <vector>

namespace replaybot {

struct LevelDifficulty {
    std::string scene;
    std::string error;  // why the level could not be measured ("" when it was)
    int attempts = 0, wins = 0;
    float medianDeathsPerWin = -1;  // -1: no win
    int window = 0, windowFrame = 0, presses = 0, tightPresses = 0;
    double seconds = 0;  // taken to measure it
};

// Measures one level: `attempts` attempts with seeds 1..attempts, and the
// tightest press window of its shipped replay.
// With `trace`, each attempt's play is told on stderr (HumanModel.h).
LevelDifficulty MeasureLevel(const std::string& scene, const std::string& content, int attempts, bool trace = false);

// Measures the levels, `jobs` worker processes at a time, prints the per-
// level table and each world's row means against the targets; returns 0
// when every level could be measured.
int HumanReport(const std::vector<std::string>& scenes, const std::string& content, int attempts, int jobs,
                bool trace = false);

// "SpringEasy1\t..." and back: how workers send their figures.
std::string Encode(const LevelDifficulty& d);
bool Decode(const std::string& line, LevelDifficulty& d);

}  // namespace replaybot
