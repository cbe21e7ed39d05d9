/*
 * Checks how a scene name is split into world, difficulty and level number, and how the names of
 * saved values are formed. The splitting tests run through tables of names, where a null world or
 * a number of 0 marks a name that must give an empty result. The remaining tests guard the saved
 * names themselves: their spelling, exact matching of character ids, and that no two are alike.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "progress/ProgressKeys.h"

namespace {

using progress::WorldAndDifficultyOf;

TEST(ProgressKeys, WorldAndDifficultyComeFromTheSceneName) {
    struct Case {
        const char* scene;
        const char* world;  // nullptr: the scene belongs to no level
        const char* difficulty;
    };
    const Case cases[] = {
        {"WinterHard2", "Winter", "Hard"},
        {"FactoryExpert15", "Factory", "Expert"},
        {"SpringEasyWinterHard", "Spring", "Easy"},
        // Catalogue order decides, not the position in the name.
        {"GraveyardEasyDesertNormal", "Desert", "Normal"},
        {"WinterExpertSpringHard", "Spring", "Hard"},
        {"DesertExpertDesertEasy", "Desert", "Easy"},
        {"MainMenu", nullptr, nullptr},
        {"springEasy", nullptr, nullptr},
        {"Spring Easy", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // One world and one difficulty are reported even if the name holds several:
    // SpringEasyWinterHard gives Spring and Easy. Matching is case-sensitive and allows no gap, so
    // springEasy and "Spring Easy" give nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto found = WorldAndDifficultyOf(c.scene);
        if (!c.world) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        // Stops the test here, because reading an empty result below would be undefined.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->first, c.world);
        EXPECT_EQ(found->second, c.difficulty);
    }
}

TEST(ProgressKeys, TheLevelNumberEndsTheNameRightAfterWorldAndDifficulty) {
    struct Case {
        const char* scene;
        int number;  // 0: none
    };
    // Leading zeros are accepted, so 0007 gives 7, but five digits as in 12345 give no number.
    // Anything else after the difficulty, such as 3b or -3, gives none either.
    const Case cases[] = {
        {"SpringNormal1", 1},    {"WinterHard3", 3},
        {"FactoryExpert15", 15}, {"DesertEasy0007", 7},
        {"GraveyardEasy2", 2},   {"WinterHardTest", 0},
        {"TestFlat", 0},         {"SpringEasy", 0},
        {"SpringEasy12345", 0},  {"SpringEasy3b", 0},
        {"SpringEasy-3", 0},     {"SpringEasyWinterHard", 0},
        {"MainMenu", 0},         {"GraveyardEasyDesertNormal4", 4},
    };
    for (const Case& c : cases) {
        auto found = progress::LevelNumberOf(c.scene);
        EXPECT_EQ(found.value_or(0), c.number) << c.scene;
        // Checked separately because value_or(0) alone could not tell a missing number from a
        // found 0.
        EXPECT_EQ(found.has_value(), c.number != 0) << c.scene;
    }
}

TEST(ProgressKeys, DerivedKeysKeepTheirSavedSpelling) {
    // The expected names are written out in full, not built from the constants, so a changed
    // constant fails here. A saved value is found only under the exact name it was stored with.
    EXPECT_EQ(progress::LevelReachedKey("Spring", "Easy"), "SpringEasyLevelReached");
    EXPECT_EQ(progress::LevelReachedKey("Graveyard", "Expert"), "GraveyardExpertLevelReached");
    EXPECT_EQ(progress::MusicIndexKey("Winter"), "backgroundWinterSound");
}

TEST(ProgressKeys, CharacterIdsMatchExactly) {
    for (const char* id : progress::kCharacterIds) EXPECT_TRUE(progress::IsCharacterId(id)) << id;
    // Near misses: a different case, a trailing space, an empty name, and words that serve as a
    // world or resemble other saved names.
    for (const char* near : {"kitty", "Kitty ", "", "BraveKnight", "Spring", "Coins"})
        EXPECT_FALSE(progress::IsCharacterId(near)) << '"' << near << '"';
}

// Two entries sharing a name would silently share one saved value.
TEST(ProgressKeys, NoTwoKeysShareAName) {
    std::vector<std::string> keys = {progress::kCoins,         progress::kDiamonds,      progress::kDiamondsToGenerate,
                                     progress::kLastChestOpen, progress::kCharacterName, progress::kPlayerUsername,
                                     progress::kMusic,         progress::kSoundFx,       progress::kHowToPlay};
    keys.insert(keys.end(), progress::kCharacterIds.begin(), progress::kCharacterIds.end());
    for (const char* world : progress::kWorlds) {
        // A world's bare name is a key of its own, so it must not clash with a character id or any
        // other entry.
        keys.push_back(world);
        keys.push_back(progress::MusicIndexKey(world));
        for (const char* difficulty : progress::kDifficulties)
            keys.push_back(progress::LevelReachedKey(world, difficulty));
    }
    // A set drops repeated names, so its size equals that of the list only if all of them differ.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
}

}  // namespace
