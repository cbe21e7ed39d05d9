/*
 * Composes store keys, takes scene names apart and shortens stored texts for display, keeping no
 * state between calls. LevelNumberOf relies on WorldAndDifficultyOf for the prefix after which it
 * expects the digits.
 */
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

std::optional<int> LevelNumberOf(const std::string& sceneName) {
    auto wd = WorldAndDifficultyOf(sceneName);
    if (!wd) return std::nullopt;
    const std::string prefix = wd->first + wd->second;
    const std::string number = sceneName.substr(sceneName.find(prefix) + prefix.size());
    // The cap of four digits keeps std::stoi within int, and the digit test keeps it from
    // throwing: "WinterHard12" leaves "12" and gives 12, while "WinterHard12b" gives none.
    if (number.empty() || number.size() > 4 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(number);
}

bool IsCharacterId(const std::string& id) {
    return std::find(kCharacterIds.begin(), kCharacterIds.end(), id) != kCharacterIds.end();
}

std::string ShownText(std::string_view stored, size_t most) {
    size_t characters = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        if ((static_cast<unsigned char>(stored[i]) & 0xC0) == 0x80) continue;  // inside a character
        // Here i is the first byte of the character past the limit, so the cut does not split one.
        // "player" with `most` 4 becomes "play" and the ellipsis; a text of exactly `most`
        // characters comes back whole.
        if (characters++ == most) return std::string(stored.substr(0, i)) + "\u2026";
    }
    return std::string(stored);
}

}  // namespace progress
