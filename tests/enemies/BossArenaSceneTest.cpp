// The bonus arena as a scene: what its builder wires together, the faults
// of an arena file named as the level check names a level's, how the
// referee ends the fight, and the menu's way in.
#include "app/Subsystems.h"
#include "enemies/Boss.h"
#include "enemies/BossArenaController.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "level/LevelScene.h"
#include "player/Player.h"
#include "player/Weapon.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using nlohmann::json;
using testing_support::LevelRun;
using testing_support::Seconds;
namespace fs = std::filesystem;

namespace {

// The accessors look their object up at each call and keep nothing, because a lost fight loads the
// scene again and a stored reference would then point to a destroyed object. They dereference what
// they find, so the arena scene must be the one loaded.
struct Arena {
    LevelRun run{"BossArena"};
    enemies::Boss& boss() { return *run.scene().FindWithTag("Boss")->GetComponent<enemies::Boss>(); }
    player::Player& hero() { return *run.scene().FindWithTag("Player")->GetComponent<player::Player>(); }
    enemies::BossArenaController& referee() {
        return *run.Object("ArenaController")->GetComponent<enemies::BossArenaController>();
    }
    const std::string& Text(const char* name) { return run.Object(name)->GetComponent<engine::TextLabel>()->text; }
};

}  // namespace

TEST(BossArenaScene, TheBuilderWiresTheBossTheWeaponAndTheCameraTogether) {
    Arena a;
    a.run.Frames(1);
    engine::Object* camera = a.run.Object("Main Camera");
    ASSERT_NE(camera, nullptr);
    auto* shake = camera->GetComponent<engine::Animator>();
    EXPECT_FLOAT_EQ(camera->GetComponent<engine::Camera>()->orthographicSize, 7) << "the map's value";
    EXPECT_NEAR(camera->position().x, 20, 0.2f) << "on the map's marker";
    enemies::Boss& boss = a.boss();
    EXPECT_EQ(boss.health, 60) << "the map's value";
    EXPECT_EQ(boss.camAnim.get(), shake);
    auto* bar = a.run.Object("BossHealthBar")->GetComponent<engine::Slider>();
    EXPECT_EQ(boss.healthBar.get(), bar);
    // The bar's range comes from the map's 60 hit points, so a full boss shows a full bar.
    EXPECT_FLOAT_EQ(bar->maxValue(), 60);
    EXPECT_FLOAT_EQ(bar->value(), 60);
    auto* weapon = a.run.scene().FindWithTag("Player")->GetComponentInChildren<player::Weapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->camAnim.get(), shake);
    EXPECT_EQ(a.Text("TextPlayerHealth"), "x 100");
    boss.health = 40;
    // The bar is brought up to date during a frame, not when the health is written.
    a.run.Frames(1);
    EXPECT_FLOAT_EQ(bar->value(), 40) << "the bar follows the boss";
}

TEST(BossArenaScene, TheRefereeSaysWhoWonAndStartsALostFightAgain) {
    {
        // Each outcome gets an arena of its own, because a won or lost fight does not go back to
        // its start within the scene.
        Arena a;
        a.run.Frames(1);
        a.boss().health = 0;
        // The first frame brings the boss into its death state, and the second lets the referee
        // see it whichever of the two updates first.
        a.run.Frames(2);
        EXPECT_TRUE(a.boss().isDead);
        EXPECT_TRUE(a.referee().won);
        EXPECT_EQ(a.Text("TextArenaResult"), "BOSS DEFEATED!");
    }
    {
        Arena a;
        a.run.Frames(1);
        a.hero().health = 0;
        a.run.Frames(1);
        EXPECT_TRUE(a.referee().lost);
        EXPECT_EQ(a.Text("TextArenaResult"), "DEFEATED... TRY AGAIN!");
        EXPECT_FALSE(a.hero().enabled) << "a beaten character stops";
        // The defeat message stands for a while before the restart, and 2.6 s is enough for it to
        // pass. The hero and referee read afterwards belong to the new scene.
        a.run.Frames(Seconds(2.6));
        EXPECT_EQ(a.run.scene().name(), "BossArena");
        EXPECT_EQ(a.hero().health, 100) << "the arena started again";
        EXPECT_FALSE(a.referee().lost);
    }
    {
        Arena a;
        a.run.Press(engine::Control::Pause);
        a.run.Frames(1);
        EXPECT_EQ(a.run.scene().name(), "MainMenu") << "pause leaves for the menu";
    }
}

TEST(BossArenaScene, TheMenusBonusButtonOpensTheArena) {
    LevelRun run("MainMenu");
    run.Frames(5);
    ASSERT_TRUE(level::ClickButton(run.game(), "PlayButton"));
    // The bonus button is clicked only after the play button has had a second to take effect.
    run.Frames(60);
    ASSERT_TRUE(level::ClickButton(run.game(), "BonusButton"));
    // The wait ends as soon as the arena is loaded and gives up after 600 frames, in which case
    // the check below fails with the scene's name.
    run.FramesUntil([&] { return run.scene().name() == "BossArena"; }, 600);
    EXPECT_EQ(run.scene().name(), "BossArena");
}

namespace {

struct ArenaFiles : ::testing::Test {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() / ("hv-arena-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        // The level check needs the templates and field tables registered, as it looks up object
        // classes and their fields by name.
        app::RegisterSubsystems(nullptr, HOPVAULT_SOURCE_DIR);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The shipped arena, its tileset found from anywhere.
    static json Shipped() {
        json map = json::parse(std::ifstream(HOPVAULT_SOURCE_DIR "/levels/BossArena.tmj"));
        // The map is written to a temporary directory, where a relative tileset path would lead
        // nowhere, so the path is made absolute.
        for (auto& t : map["tilesets"]) t["source"] = HOPVAULT_SOURCE_DIR "/levels/" + t["source"].get<std::string>();
        return map;
    }
    std::string Check(const json& map) {
        // The stream is a temporary that is destroyed at the end of this statement. That closes
        // the file, so the check below reads it complete.
        std::ofstream(dir / "Arena.tmj") << map.dump();
        return level::CheckLevelFile((dir / "Arena.tmj").string(), HOPVAULT_SOURCE_DIR);
    }
    static void SetProperty(json& map, const std::string& name, json value) {
        // The property is appended without looking for one of the same name. A value that is not a
        // string is labelled float, so 90 is written as a float property.
        map["properties"].push_back(
            {{"name", name}, {"type", value.is_string() ? "string" : "float"}, {"value", value}});
    }
};

}  // namespace

TEST_F(ArenaFiles, TheLevelCheckNamesWhatIsWrongWithAnArena) {
    // The unspoiled map must pass first, or the faults reported below could not be put down to the
    // spoiling.
    EXPECT_EQ(Check(Shipped()), "") << "the shipped arena is good";
    struct Case {
        const char* fault;
        std::function<void(json&)> spoil;
        const char* said;
    };
    const Case cases[] = {
        {"no boss",
         [](json& m) {
             // The pointer leads into the map itself, so erasing from the layer changes the map
             // that is checked. If there were several object layers, the last would be used.
             json* layer = nullptr;
             for (auto& l : m["layers"])
                 if (l["type"] == "objectgroup") layer = &l;
             auto& objects = (*layer)["objects"];
             for (size_t i = 0; i < objects.size(); ++i)
                 if (objects[i]["type"] == "ArenaBoss") objects.erase(i);
         },
         "exactly one ArenaBoss and one ArenaPlayer (found 0 and 1)"},
        {"a level's field", [](json& m) { SetProperty(m, "timeLeft", 90); }, "an arena has no level-wide field"},
        {"a class field mistyped", [](json& m) { SetProperty(m, "Boss.helth", 90); },
         "no object of class Boss in the level or its templates has a field \"helth\""},
        {"a state behaviour's field of the wrong kind",
         [](json& m) { SetProperty(m, "Animator.Idle.IdleBehavior.minTime", "soon"); }, "expected a number"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one fault from hiding or adding to the next.
        json map = Shipped();
        c.spoil(map);
        const std::string said = Check(map);
        // Only a part of the message is compared, so its other wording may change. An empty
        // answer, meaning no fault found, fails here too.
        EXPECT_NE(said.find(c.said), std::string::npos) << c.fault << ": " << said;
        EXPECT_NE(said.find("Arena.tmj"), std::string::npos) << c.fault << ": names the file";
    }
}
