#include "app/Subsystems.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "level/LevelScene.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A small valid level: a 6x4 map, ground along the bottom, a GameManager.
json GoodMap() {
    json ground = json::array();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ground.push_back(y == 3 || (y == 1 && x == 4) ? 2 : 0);
    json tileset = {{"firstgid", 1},  {"name", "t"},         {"image", HOPVAULT_SOURCE_DIR "/assets/worlds/spring/tiles.png"}, {"imagewidth", 512},
                    {"imageheight", 256}, {"tilewidth", 64}, {"tileheight", 64},     {"columns", 8},
                    {"tilecount", 32}};
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"width", 6},
            {"height", 4},
            {"tilewidth", 64},
            {"tileheight", 64},
            {"infinite", false},
            {"tilesets", {tileset}},
            {"properties", json::array()},
            {"layers",
             {{{"type", "tilelayer"}, {"name", "Ground"}, {"width", 6}, {"height", 4}, {"data", ground}},
              {{"type", "objectgroup"},
               {"name", "Objects"},
               {"objects", {{{"id", 1}, {"name", "GameManager"}, {"type", "GameManager"}, {"point", true},
                             {"x", 128}, {"y", 192}}}}}}}};
}

struct LevelFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("hv-levels-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        app::RegisterSubsystems(nullptr, HOPVAULT_SOURCE_DIR);  // the templates and kinds a level may name
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& text, const std::string& name = "Level.tmj") {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::string Check(const json& map) { return level::CheckLevelFile(Write(map.dump()), HOPVAULT_SOURCE_DIR); }
};

}  // namespace

TEST_F(LevelFiles, AGoodLevelPassesTheCheck) { EXPECT_EQ(Check(GoodMap()), ""); }

TEST_F(LevelFiles, FaultsAreNamedWithFileObjectAndProblem) {
    struct Case { const char* what; std::function<void(json&)> spoil; const char* mentions; };
    const Case cases[] = {
        {"not a map", [](json& m) { m["type"] = "tileset"; }, "not a Tiled map"},
        {"no width", [](json& m) { m.erase("width"); }, "\"width\" is missing"},
        {"infinite", [](json& m) { m["infinite"] = true; }, "infinite"},
        {"short data", [](json& m) { m["layers"][0]["data"].erase(0); }, "expected 24 tiles, found 23"},
        {"stray tile", [](json& m) { m["layers"][0]["data"][0] = 999; }, "belongs to no tileset"},
        {"compressed", [](json& m) { m["layers"][0]["data"] = "eJw="; m["layers"][0]["compression"] = "zlib"; },
         "compressed"},
        {"untyped object", [](json& m) { m["layers"][1]["objects"].push_back({{"id", 7}, {"x", 0}, {"y", 0}}); },
         "object 7: the object has no type"},
        {"unknown type", [](json& m) {
             m["layers"][1]["objects"].push_back({{"id", 8}, {"type", "Frobnicator"}, {"x", 0}, {"y", 0}});
         }, "unknown type \"Frobnicator\""},
        {"no such field", [](json& m) {
             m["layers"][1]["objects"][0]["properties"] = {{{"name", "wobble"}, {"type", "int"}, {"value", 1}}};
         }, "object 1 \"GameManager\" (type GameManager): no behaviour has a field \"wobble\""},
        {"wrong value", [](json& m) {
             m["properties"] = {{{"name", "timeLeft"}, {"type", "string"}, {"value", "long"}}};
         }, "timeLeft: expected a number"},
        {"unknown map property", [](json& m) {
             m["properties"] = {{{"name", "gravityOfTheSituation"}, {"type", "int"}, {"value", 1}}};
         }, "no level-wide field"},
        {"bad world", [](json& m) { m["properties"] = {{{"name", "world"}, {"type", "string"}, {"value", "Moon"}}}; },
         "\"world\" must be one of"},
        {"no controller", [](json& m) { m["layers"][1]["objects"] = json::array(); }, "exactly one object of type GameManager (found 0)"},
        {"two controllers", [](json& m) { m["layers"][1]["objects"].push_back(m["layers"][1]["objects"][0]); },
         "(found 2)"},
        {"missing tileset file", [](json& m) { m["tilesets"][0] = {{"firstgid", 1}, {"source", "nowhere.tsj"}}; },
         "nowhere.tsj: cannot open"},
    };
    for (const auto& c : cases) {
        json map = GoodMap();
        c.spoil(map);
        std::string problem = Check(map);
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find("Level.tmj"), std::string::npos) << c.what << ": " << problem;
    }
    EXPECT_NE(level::CheckLevelFile(Write("{ not json"), HOPVAULT_SOURCE_DIR).find("not valid JSON"),
              std::string::npos);
    EXPECT_NE(level::CheckLevelFile((dir / "absent.tmj").string(), HOPVAULT_SOURCE_DIR).find("cannot open"),
              std::string::npos);
}

TEST_F(LevelFiles, GroundTilesMergeIntoFewCollidersInWorldUnits) {
    json map = GoodMap();
    map["properties"] = {{{"name", "originX"}, {"type", "float"}, {"value", -3}}};
    std::string file = Write(map.dump());
    engine::Scene scene(nullptr, "Level", -1);
    level::BuildLevelScene(scene, file, HOPVAULT_SOURCE_DIR);
    engine::Object* ground = scene.Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag(), "Ground");
    auto boxes = ground->GetComponents<engine::BoxCollider2D>();
    ASSERT_EQ(boxes.size(), 2u);  // the bottom row in one piece, and the lone block
    EXPECT_EQ(boxes[0]->size(), (engine::Vec2{1, 1}));   // row 1 comes first (top down)
    engine::Vec2 at = ground->position().xy();
    EXPECT_EQ(at + boxes[0]->offset(), (engine::Vec2{1.5f, 2.5f}));
    EXPECT_EQ(boxes[1]->size(), (engine::Vec2{6, 1}));
    EXPECT_EQ(at + boxes[1]->offset(), (engine::Vec2{0, 0.5f}));
    engine::Object* manager = scene.Find("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->position(), (engine::Vec3{-1, 1, 0}));  // 2 tiles in, on the ground
}
