#include "progress/ProgressKeys.h"

#include <algorithm>

namespace progress {

std::string LevelReachedKey(const std::string& world, const std::string& difficulty) {
    return world + difficulty + "LevelReached";
}

std::string MusicIndexKey(const std::string& world) { return "background" + world + "Sound"; }

std::optional<std::pair<std::string, std::string>> WorldAndDifficultyOf(const std::string& sceneName) {
    for (const char* world : kWorlds) {
        for (const char* difficulty : kDifficulties) {
            if (sceneName.find(std::string(world) + difficulty) != std::string::npos)
                return std::make_pair(std::string(world), std::string(difficulty));
        }
    }
    return std::nullopt;
}

bool IsCharacterId(const std::string& id) {
    return std::find(kCharacterIds.begin(), kCharacterIds.end(), id) != kCharacterIds.end();
}

}  // namespace progress
