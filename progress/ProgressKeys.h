// The names under which the game keeps the player's progress in the store,
// with the value a key has before it was ever written. Saved files depend on
// these exact spellings, so they never change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace progress {

inline constexpr const char* kCoins = "Coins";
inline constexpr int32_t kCoinsDefault = 500;
inline constexpr const char* kDiamonds = "Diamonds";
inline constexpr int32_t kDiamondsDefault = 10;
inline constexpr const char* kDiamondsToGenerate = "DiamondsToGenerate";
inline constexpr int32_t kDiamondsToGenerateDefault = 0;

// Texts.
inline constexpr const char* kLastChestOpen = "LastChestOpen";
inline constexpr const char* kLastChestOpenDefault = "5446";
inline constexpr const char* kCharacterName = "CharacterName";
inline constexpr const char* kCharacterNameDefault = "";
inline constexpr const char* kPlayerUsername = "playerUsername";
inline constexpr const char* kPlayerUsernameDefault = "player";
// The longest account name the register rules allow, in characters
// (online::kNameMaxCharacters; the menu's test holds the two together); a
// stored name is shown no longer than that.
inline constexpr size_t kPlayerUsernameMostCharacters = 12;

// Settings: 1 is on.
inline constexpr const char* kMusic = "Music";
inline constexpr int32_t kMusicDefault = 1;
inline constexpr const char* kSoundFx = "SoundFX";
inline constexpr int32_t kSoundFxDefault = 1;
inline constexpr const char* kHowToPlay = "HowToPlay";
inline constexpr int32_t kHowToPlayDefault = 0;

// This device's own settings: how the player arranged the on-screen
// buttons. Kept apart from progress: they belong to this screen, so they are
// not part of the cloud save and a load from the account leaves them alone.
inline constexpr const char* kDeviceTouchLayout = "DeviceTouchLayout";    // text; "" = the default layout
inline constexpr const char* kDeviceTouchOpacity = "DeviceTouchOpacity";  // percent
inline constexpr int32_t kDeviceTouchOpacityDefault = 65;

// Each character and world id is also the key saying whether it is owned (0 or 1).
inline constexpr std::array<const char*, 14> kCharacterIds = {
    "CuteBoy",        "CuteGirl",         "Kitty",         "SmallDog",       "GreenDinosaur",
    "CuteZombieMale", "CuteZombieFemale", "AdventureGirl", "JackoLantern",   "NinjaAdventure",
    "Braveknight",    "NinjaGirl",        "TempleRun",     "UnbeatableRobot"};
inline constexpr int32_t kOwnedDefault = 0;

inline constexpr std::array<const char*, 5> kWorlds = {"Spring", "Winter", "Desert", "Graveyard", "Factory"};
inline constexpr std::array<const char*, 4> kDifficulties = {"Easy", "Normal", "Hard", "Expert"};

// The highest level unlocked in one world at one difficulty.
std::string LevelReachedKey(const std::string& world, const std::string& difficulty);
inline constexpr int32_t kLevelReachedDefault = 1;

// Which background track a world plays.
std::string MusicIndexKey(const std::string& world);
inline constexpr int32_t kMusicIndexDefault = 0;

// The world and difficulty a scene belongs to, from its name ("WinterHard2"
// gives Winter and Hard). Worlds are tried in catalogue order, each with every
// difficulty, so the first match in that order wins, not the first in the name.
std::optional<std::pair<std::string, std::string>> WorldAndDifficultyOf(const std::string& sceneName);
// The level's number within its world and difficulty: the one to four digits
// that end the name right after them ("WinterHard3" gives 3). None for a
// name without ("TestFlat", "WinterHardTest"). The menu orders a row by it.
std::optional<int> LevelNumberOf(const std::string& sceneName);

bool IsCharacterId(const std::string& id);

// A text from the store as a label shows it: its first `most` characters
// (UTF-8 code points) and, when it is longer, "…" after them, so the cut is
// plain to see. However long the stored text (a cloud load or a damaged
// file can hold any), what is laid out and drawn stays this small.
std::string ShownText(std::string_view stored, size_t most);

}  // namespace progress
