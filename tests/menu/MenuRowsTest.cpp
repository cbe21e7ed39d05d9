// The menu's level rows against the scene list: every offered level has its
// button in its world and difficulty's row, in number order, and chains to
// the next level of the row (the fifth to the menu), and ships its replay;
// and every row holds its five levels, 1 to 5.
#include "engine/ui.h"
#include "level/NextLevel.h"
#include "menu/MainMenuController.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::LevelRun;

namespace {

constexpr int kLevelsPerRow = 5;

struct Offered {
    std::string scene;
    int world = -1, difficulty = -1, number = 0;  // -1: the name names no row
};

template <class List>
int IndexIn(const List& list, const std::string& v) {
    for (size_t i = 0; i < list.size(); ++i)
        if (v == list[i]) return static_cast<int>(i);
    return -1;
}

std::vector<Offered> OfferedLevels(engine::Game& game) {
    std::vector<Offered> out;
    for (const auto& e : game.scenes().entries()) {
        if (e.kind != "level" || !e.offered) continue;
        Offered o{e.name};
        auto wd = progress::WorldAndDifficultyOf(e.name);
        auto number = progress::LevelNumberOf(e.name);
        if (wd && number) {
            o.world = IndexIn(progress::kWorlds, wd->first);
            o.difficulty = IndexIn(progress::kDifficulties, wd->second);
            o.number = *number;
        }
        out.push_back(o);
    }
    return out;
}

// The scene names of the buttons of each row, as the menu shows them.
std::vector<std::string> RowButtons(menu::MainMenuController& menu, int w, int d) {
    std::vector<std::string> names;
    for (auto& b : menu.levelButtons[w][d]) {
        std::string n = b ? b->object().name() : "(gone)";
        names.push_back(n.size() > 6 ? n.substr(0, n.size() - 6) : n);  // less "Button"
    }
    return names;
}

TEST(MenuRows, EveryOfferedLevelHasItsButtonInItsRowInNumberOrder) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& menu = *run.Object("MainMenuController")->GetComponent<menu::MainMenuController>();
    std::map<std::pair<int, int>, std::map<int, std::string>> expected;
    for (const auto& o : OfferedLevels(run.game())) {
        // An offered level the menu cannot place would never be played.
        EXPECT_GE(o.world, 0) << o.scene << ": not a world, a difficulty and a number, so no row shows it";
        if (o.world < 0) continue;
        const bool fresh = expected[{o.world, o.difficulty}].emplace(o.number, o.scene).second;
        EXPECT_TRUE(fresh) << o.scene << ": two levels with number " << o.number << " in one row";
    }
    for (int w = 0; w < static_cast<int>(progress::kWorlds.size()); ++w)
        for (int d = 0; d < static_cast<int>(progress::kDifficulties.size()); ++d) {
            std::vector<std::string> want;
            for (auto& [n, scene] : expected[{w, d}]) want.push_back(scene);
            EXPECT_EQ(RowButtons(menu, w, d), want) << progress::kWorlds[w] << progress::kDifficulties[d];
        }
}

TEST(MenuRows, EachLevelChainsToTheNextOfItsRowAndTheFifthToTheMenu) {
    std::vector<Offered> levels;
    {
        LevelRun menu("MainMenu");
        levels = OfferedLevels(menu.game());
    }
    for (const auto& o : levels) {
        if (o.world < 0) continue;  // reported above
        LevelRun run(o.scene);
        auto* next = run.Object("NextLevel")->GetComponent<level::NextLevel>();
        ASSERT_NE(next, nullptr) << o.scene;
        const std::string row = std::string(progress::kWorlds[o.world]) + progress::kDifficulties[o.difficulty];
        const bool last = o.number >= kLevelsPerRow;
        EXPECT_EQ(next->nextLevelName, last ? "MainMenu" : row + std::to_string(o.number + 1)) << o.scene;
        EXPECT_EQ(next->nextLevelNumber, o.number + 1) << o.scene;
    }
}

// The proof that a level can be won is its replay, which CI plays: an
// offered level without one would ship unproven.
TEST(MenuRows, EveryOfferedLevelShipsAReplay) {
    LevelRun menu("MainMenu");
    for (const auto& o : OfferedLevels(menu.game()))
        EXPECT_TRUE(fs::exists(fs::path(HOPVAULT_SOURCE_DIR) / "levels" / (o.scene + ".replay")))
            << o.scene << ": no levels/" << o.scene << ".replay";
}

// The hundred levels: five in each of the twenty rows.
TEST(MenuRows, EveryRowHoldsFiveLevels) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& menu = *run.Object("MainMenuController")->GetComponent<menu::MainMenuController>();
    for (int w = 0; w < static_cast<int>(progress::kWorlds.size()); ++w)
        for (int d = 0; d < static_cast<int>(progress::kDifficulties.size()); ++d) {
            auto names = RowButtons(menu, w, d);
            EXPECT_EQ(names.size(), static_cast<size_t>(kLevelsPerRow))
                << progress::kWorlds[w] << progress::kDifficulties[d] << " holds " << names.size();
            const std::string row = std::string(progress::kWorlds[w]) + progress::kDifficulties[d];
            for (int n = 1; n <= kLevelsPerRow && n <= static_cast<int>(names.size()); ++n)
                EXPECT_EQ(names[n - 1], row + std::to_string(n));
        }
}

}  // namespace
