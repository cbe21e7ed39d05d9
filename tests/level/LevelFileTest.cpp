/*
 * Exercises the level check, the level reader and the scene builder on small maps written to a
 * temporary folder. A test takes the known good map, changes one thing in its JSON, writes it out
 * and looks for a phrase in the problem text, where an empty text means the level was accepted.
 * Accepted maps may then be built into a scene, so that positions, colliders and field values can
 * be compared in world units. The fixture registers the subsystems before a test body runs, since
 * the check has to know the object types and fields a level names.
 */
#include "app/Subsystems.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "level/LevelFile.h"
#include "level/LevelScene.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A small valid level: a 6x4 map, ground along the bottom, a GameManager.
json GoodMap() {
    // Row by row from the top, 24 numbers in all. The bottom row (y 3) and one block at x 4 in row
    // 1 hold gid 2, the rest 0 for no tile, so seven cells are solid. The collider test depends on
    // exactly this layout.
    json ground = json::array();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ground.push_back(y == 3 || (y == 1 && x == 4) ? 2 : 0);
    // The numbers must agree with each other: 512 / 64 gives 8 columns, 256 / 64 gives 4 rows,
    // hence 32 tiles. With firstgid 1 the valid gids run from 1 to 32, which is why 999 is a stray
    // tile further down.
    json tileset = {
        {"firstgid", 1},     {"name", "t"},        {"image", HOPVAULT_SOURCE_DIR "/assets/worlds/spring/tiles.png"},
        {"imagewidth", 512}, {"imageheight", 256}, {"tilewidth", 64},
        {"tileheight", 64},  {"columns", 8},       {"tilecount", 32}};
    // The spoiling lambdas reach in by index: layer 0 is the ground, layer 1 the object layer and
    // its object 0 the GameManager. Changing the order here would make them spoil the wrong thing.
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
               {"objects",
                {{{"id", 1},
                  {"name", "GameManager"},
                  {"type", "GameManager"},
                  {"point", true},
                  {"x", 128},
                  {"y", 192}}}}}}}};
}

struct LevelFiles : ::testing::Test {
    // The process id keeps test programs that run at the same time out of each other's files.
    // Tests within one process share the path, which works because TearDown removes the folder
    // with its contents.
    fs::path dir = fs::temp_directory_path() / ("hv-levels-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        app::RegisterSubsystems(nullptr, HOPVAULT_SOURCE_DIR);  // the templates and kinds a level may name
    }
    void TearDown() override { fs::remove_all(dir); }
    // The default name matters: the fault tests expect "Level.tmj" to appear in the message.
    // Writing under a name already in use replaces the earlier file.
    std::string Write(const std::string& text, const std::string& name = "Level.tmj") {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete on disk before its path is handed back.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Gives an empty text for an accepted level and otherwise the problem in words. It overwrites
    // Level.tmj on each call, so two maps cannot be kept side by side this way.
    std::string Check(const json& map) { return level::CheckLevelFile(Write(map.dump()), HOPVAULT_SOURCE_DIR); }
};

}  // namespace

TEST_F(LevelFiles, AGoodLevelPassesTheCheck) { EXPECT_EQ(Check(GoodMap()), ""); }

TEST_F(LevelFiles, FaultsAreNamedWithFileObjectAndProblem) {
    // One fault per case: spoil changes a fresh good map in place, and mentions is a part of the
    // message that must come back, not the whole of it.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* mentions;
    };
    const Case cases[] = {
        {"not a map", [](json& m) { m["type"] = "tileset"; }, "not a Tiled map"},
        {"no width", [](json& m) { m.erase("width"); }, "\"width\" is missing"},
        {"infinite", [](json& m) { m["infinite"] = true; }, "infinite"},
        {"short data", [](json& m) { m["layers"][0]["data"].erase(0); }, "expected 24 tiles, found 23"},
        {"stray tile", [](json& m) { m["layers"][0]["data"][0] = 999; }, "belongs to no tileset"},
        {"compressed",
         [](json& m) {
             // The data turns from an array into a text here, and the message still has to speak
             // of compression, not just of a wrong kind of value.
             m["layers"][0]["data"] = "eJw=";
             m["layers"][0]["compression"] = "zlib";
         },
         "compressed"},
        {"untyped object",
         [](json& m) {
             // Without a name or type the object can be identified by its id alone, so the message
             // reads "object 7:". The GameManager case below shows the full form with id, name and
             // type.
             m["layers"][1]["objects"].push_back({{"id", 7}, {"x", 0}, {"y", 0}});
         },
         "object 7: the object has no type"},
        {"unknown type",
         [](json& m) {
             m["layers"][1]["objects"].push_back({{"id", 8}, {"type", "Frobnicator"}, {"x", 0}, {"y", 0}});
         },
         "unknown type \"Frobnicator\""},
        {"no such field",
         [](json& m) {
             // The outer braces make an array and the inner ones a single property object in it,
             // which is the shape Tiled uses for a property list.
             m["layers"][1]["objects"][0]["properties"] = {{{"name", "wobble"}, {"type", "int"}, {"value", 1}}};
         },
         "object 1 \"GameManager\" (type GameManager): no behaviour has a field \"wobble\""},
        {"wrong value",
         [](json& m) {
             // A map property without a dot in its name is meant for a level-wide field. The
             // declared type matches the value here, so it is the field timeLeft that refuses the
             // text.
             m["properties"] = {{{"name", "timeLeft"}, {"type", "string"}, {"value", "long"}}};
         },
         "timeLeft: expected a number"},
        {"unknown map property",
         [](json& m) {
             m["properties"] = {{{"name", "gravityOfTheSituation"}, {"type", "int"}, {"value", 1}}};
         },
         "no level-wide field"},
        {"bad world",
         [](json& m) {
             m["properties"] = {{{"name", "world"}, {"type", "string"}, {"value", "Moon"}}};
         },
         "\"world\" must be one of"},
        {"no controller", [](json& m) { m["layers"][1]["objects"] = json::array(); },
         "exactly one object of type GameManager (found 0)"},
        {"two controllers", [](json& m) { m["layers"][1]["objects"].push_back(m["layers"][1]["objects"][0]); },
         "(found 2)"},
        {"missing tileset file",
         [](json& m) {
             // Swaps the embedded tileset for a reference to a separate file. The message must
             // name that file, since the level itself can be read without trouble.
             m["tilesets"][0] = {{"firstgid", 1}, {"source", "nowhere.tsj"}};
         },
         "nowhere.tsj: cannot open"},
    };
    // The map is built anew in the loop, so faults do not pile up and a message can be traced to
    // its own case.
    for (const auto& c : cases) {
        json map = GoodMap();
        c.spoil(map);
        std::string problem = Check(map);
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find("Level.tmj"), std::string::npos) << c.what << ": " << problem;
    }
    // These two faults come before there is a map to spoil: a text that breaks off inside an
    // object, and a path at which nothing was written.
    EXPECT_NE(level::CheckLevelFile(Write("{ not json"), HOPVAULT_SOURCE_DIR).find("not valid JSON"),
              std::string::npos);
    EXPECT_NE(level::CheckLevelFile((dir / "absent.tmj").string(), HOPVAULT_SOURCE_DIR).find("cannot open"),
              std::string::npos);
}

TEST_F(LevelFiles, GroundTilesMergeIntoFewCollidersInWorldUnits) {
    json map = GoodMap();
    // Shifts the map three units to the left, so that a loader that ignored the origin would get
    // the x values below wrong. The whole number -3 is accepted for a float property.
    map["properties"] = {{{"name", "originX"}, {"type", "float"}, {"value", -3}}};
    std::string file = Write(map.dump());
    engine::Scene scene(nullptr, "Level", -1);
    level::BuildLevelScene(scene, file, HOPVAULT_SOURCE_DIR);
    engine::Object* ground = scene.Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag(), "Ground");
    auto boxes = ground->GetComponents<engine::BoxCollider2D>();
    // An assertion that stops the test, because boxes[0] and boxes[1] are read below.
    ASSERT_EQ(boxes.size(), 2u);                        // the bottom row in one piece, and the lone block
    EXPECT_EQ(boxes[0]->size(), (engine::Vec2{1, 1}));  // row 1 comes first (top down)
    // Offsets are relative to the object, so the object's position is added before comparing. The
    // test thereby leaves open where the Ground object itself stands.
    engine::Vec2 at = ground->position().xy();
    // Tile x 4 with origin -3 spans 1 to 2, centre 1.5. World y runs upwards from the bottom of
    // the map, so row 1 of 4 spans 2 to 3, centre 2.5.
    EXPECT_EQ(at + boxes[0]->offset(), (engine::Vec2{1.5f, 2.5f}));
    EXPECT_EQ(boxes[1]->size(), (engine::Vec2{6, 1}));
    // Six tiles from -3 to 3 have their centre at 0, and the bottom row spans 0 to 1, centre 0.5.
    EXPECT_EQ(at + boxes[1]->offset(), (engine::Vec2{0, 0.5f}));
    // Pixel 128 is 2 tiles from the left, and -3 + 2 gives -1. Pixel 192 is 3 tiles from the top,
    // and 4 - 3 gives 1, the upper edge of the bottom row.
    engine::Object* manager = scene.Find("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->position(), (engine::Vec3{-1, 1, 0}));  // 2 tiles in, on the ground
}

// Files a hostile tester writes: each is refused with a line naming the file
// and the fault, and none may throw anything but the load error (the check
// used to end the program on several of these).
TEST_F(LevelFiles, HostileValuesAreRefusedNotThrown) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* mentions;
    };
    // The numbers sit at the limits of 32-bit arithmetic. 4294967296 is 2 to the power 32 and
    // would become 0 if cut down to an int, while a firstgid of 1 plus 2147483647 tiles no longer
    // fits a signed int. The check has to notice this before it calculates with them.
    const Case cases[] = {
        {"text for a bool", [](json& m) { m["layers"][0]["visible"] = "yes"; }, "\"visible\" must be true or false"},
        {"number for a text", [](json& m) { m["layers"][1]["objects"][0]["name"] = 5; }, "\"name\" must be a text"},
        {"text for a gid", [](json& m) { m["layers"][0]["data"][0] = "2"; }, "tile data must be whole numbers"},
        {"negative gid", [](json& m) { m["layers"][1]["objects"][0]["gid"] = -1; }, "tile data must be whole numbers"},
        {"bool for a property list", [](json& m) { m["properties"] = true; }, "\"properties\" must be an array"},
        {"layers not an array",
         [](json& m) {
             // A lone pair of a text and a value becomes an object, {"a": 1}, in the JSON library.
             // The key is therefore present but holds the wrong kind of container.
             m["layers"] = {{"a", 1}};
         },
         "\"layers\" must be an array"},
        {"a layer not an object", [](json& m) { m["layers"].push_back(7); }, "each layer must be a JSON object"},
        {"width beyond int", [](json& m) { m["width"] = 4294967296ull; }, "\"width\" is out of range"},
        {"source not a text",
         [](json& m) {
             m["tilesets"][0] = {{"firstgid", 1}, {"source", 3}};
         },
         "\"source\" must be a text"},
        {"tilecount at the top of int", [](json& m) { m["tilesets"][0]["tilecount"] = 2147483647; },
         "more tiles than gids can number"},
        {"firstgid at the top of int", [](json& m) { m["tilesets"][0]["firstgid"] = 2147483647; },
         "more tiles than gids can number"},
        {"huge map",
         [](json& m) {
             // The product is 10,000,000,000 cells, more than an int can count, while the ground
             // data still holds 24 numbers. The expected complaint is about the size, not about
             // the number of tiles.
             m["width"] = 100000;
             m["height"] = 100000;
         },
         "larger than"},
    };
    for (const auto& c : cases) {
        json map = GoodMap();
        c.spoil(map);
        // Stays empty if Check throws, so the two searches below fail as well and the loop goes on
        // to the next case.
        std::string problem;
        EXPECT_NO_THROW(problem = Check(map)) << c.what;
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find("Level.tmj"), std::string::npos) << c.what << ": " << problem;
    }
}

TEST_F(LevelFiles, NumbersBeyondADoubleAndFoldersAreRefused) {
    // A whole number of 400 digits fits no integer type, so the parser falls back to a double,
    // whose largest value is about 1.8e308, and overflows there too.
    std::string nines(400, '9');
    // Written as raw text because a json value cannot carry such a number into the file: infinity
    // is dumped as null.
    const std::pair<std::string, const char*> texts[] = {
        {R"({"type": "map", "width": 1e999})", "number overflow"},
        {R"({"type": "map", "width": )" + nines + "}", "number overflow"},
    };
    for (const auto& [text, mentions] : texts) {
        std::string problem = level::CheckLevelFile(Write(text), HOPVAULT_SOURCE_DIR);
        EXPECT_NE(problem.find(mentions), std::string::npos) << problem;
    }
    // The path exists, so a test for existence alone would let it through. The folder has to be
    // told apart from a file, both for the level and for the tileset it refers to below.
    fs::create_directories(dir / "folder.tmj");
    EXPECT_NE(level::CheckLevelFile((dir / "folder.tmj").string(), HOPVAULT_SOURCE_DIR).find("is a folder"),
              std::string::npos);
    fs::create_directories(dir / "tiles.tsj");
    json map = GoodMap();
    map["tilesets"][0] = {{"firstgid", 1}, {"source", "tiles.tsj"}};
    EXPECT_NE(Check(map).find("tiles.tsj: is a folder"), std::string::npos) << Check(map);
}

// What physics would refuse (an assertion that ends the program) the check
// refuses first; what it accepts loads and runs.
TEST_F(LevelFiles, PlacesBeyondPhysicsRangeAreRefusedAndTheEdgeOfTheRangeLoads) {
    // Takes x and y in pixels, 64 to the unit, and the rotation in degrees. The coin has no name,
    // so messages call it "object 9 (type Coin)".
    auto withCoin = [](double x, double y, double rotation) {
        json map = GoodMap();
        map["layers"][1]["objects"].push_back(
            {{"id", 9}, {"type", "Coin"}, {"x", x}, {"y", y}, {"width", 64}, {"height", 64}, {"rotation", rotation}});
        return map;
    };
    struct Case {
        const char* what;
        json map;
        const char* mentions;
    };
    json farOrigin = GoodMap();
    farOrigin["properties"] = {{{"name", "originY"}, {"type", "float"}, {"value", 1e308}}};
    // 1e38 still fits a float, while 1e308 fits only a double. Both kinds are tried, because a
    // test for infinity after conversion to float would miss the first.
    const Case cases[] = {
        {"x 1e38", withCoin(1e38, 0, 0), "object 9 (type Coin): the object lies beyond 100000 units"},
        {"y -1e308", withCoin(0, -1e308, 0), "object 9 (type Coin): the object lies beyond"},
        {"rotation 1e38", withCoin(0, 0, 1e38), "object 9 (type Coin): a rotation of 1e+38 degrees"},
        {"origin 1e308", farOrigin, "\"originY\" puts the map beyond"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Check(c.map).find(c.mentions), std::string::npos) << c.what << ": " << Check(c.map);

    // Just inside the range: accepted, and it loads, wakes and steps.
    json edge = withCoin(64.0 * 99990, 0, 359);
    ASSERT_EQ(Check(edge), "");
    std::string file = Write(edge.dump());
    engine::Scene scene(nullptr, "Level", -1);
    level::BuildLevelScene(scene, file, HOPVAULT_SOURCE_DIR);
    // Objects are woken and started before the first fixed update, and the physics step follows
    // with its before and after calls around it. There is nothing to compare afterwards: getting
    // to the end without an assertion from the physics is the result.
    scene.WakeAll();
    scene.RunStarts();
    scene.RunFixedUpdates();
    scene.physics().BeforeStep();
    scene.physics().Step(0.02f);
    scene.physics().AfterStep();
}

TEST_F(LevelFiles, DeepGroupsLoadUpToALimitAndDeeperOnesAreRefusedQuickly) {
    auto nested = [](int depth) {
        json map = GoodMap();
        json layers = map["layers"];
        // Wraps the layers so far in one more group per pass, so the original layers end up
        // innermost. The explicit array call keeps the single group inside a list, as a layers
        // value must be.
        for (int i = 0; i < depth; ++i) layers = json::array({{{"type", "group"}, {"name", "g"}, {"layers", layers}}});
        map["layers"] = layers;
        return map;
    };
    EXPECT_EQ(Check(nested(20)), "");  // the layers inside are found
    // 40 groups add an array and an object each, about 80 levels of JSON. That stays below the
    // parser's limit of 128 tested further down, so it is the limit of 32 on groups that answers
    // here.
    EXPECT_NE(Check(nested(40)).find("groups are nested more than 32 levels deep"), std::string::npos);
    // Memory used to grow with the square of the depth (5,000 levels: 6 GB).
    json map = GoodMap();
    // The text is put together by hand: open and close are the two halves of one group, repeated
    // 20000 times around the dumped layers array. That makes some 40000 levels of nesting.
    std::string open, close, inner = map["layers"].dump();
    for (int i = 0; i < 20000; ++i) {
        open += "[{\"type\":\"group\",\"name\":\"g\",\"layers\":";
        close += "}]";
    }
    map.erase("layers");
    std::string text = map.dump();
    // Inserts before the last character, the closing brace of the map. The leading comma is valid
    // because other members remain after "layers" was erased.
    text.insert(text.size() - 1, ",\"layers\":" + open + inner + close);
    std::string deep = Write(text);
    EXPECT_NE(level::CheckLevelFile(deep, HOPVAULT_SOURCE_DIR).find("nested more than 128 levels deep"),
              std::string::npos);
}

TEST_F(LevelFiles, AMissingOrFolderTilesetImageIsReported) {
    fs::create_directories(dir / "assets" / "tiles.png");  // a folder by the name of a picture
    fs::create_directories(dir / "levels");
    for (const char* image : {"tiles.png", "nothing.png"}) {
        json map = GoodMap();
        // The image path is relative to the folder of the level file, hence the step up out of
        // levels. The root folder given to the check is the temporary one here, not the source
        // tree.
        map["tilesets"][0]["image"] = std::string("../assets/") + image;
        std::ofstream(dir / "levels" / "Level.tmj") << map.dump();
        std::string problem = level::CheckLevelFile((dir / "levels" / "Level.tmj").string(), dir.string());
        // The message must show the path with the ".." worked out, and name the layer whose tiles
        // need the picture.
        EXPECT_NE(problem.find(std::string("layer \"Ground\": the tileset image ") + (dir / "assets" / image).string()),
                  std::string::npos)
            << problem;
        // The comparison goes through std::string so that the characters are compared and not the
        // two pointers.
        EXPECT_NE(problem.find(image == std::string("tiles.png") ? "is a folder" : "is missing"), std::string::npos)
            << problem;
    }
}

// "Class.field" map properties reach every object of the class: the cameras
// and the follow rig every level is given (these were silently ignored), the
// level's objects and what templates make at run time; one that reaches
// nothing, or a value the field refuses, is reported.
TEST_F(LevelFiles, ClassPropertiesReachTheStandardObjectsAndUnreachedOnesAreReported) {
    auto withProperty = [](const char* name, const char* type, json value) {
        json map = GoodMap();
        map["properties"] = {{{"name", name}, {"type", type}, {"value", value}}};
        return map;
    };
    // The property is the text written in the map. The object, class and field say where its value
    // must turn up in the built scene.
    struct Reached {
        const char* property;
        json value;
        const char* object;
        const char* cls;
        const char* field;
    };
    const Reached reached[] = {
        {"StressReceiver.TraumaExponent", 3.5, "Main Camera", "StressReceiver", "TraumaExponent"},
        {"FollowCamera.orthographicSize", 9.0, "FollowCamera", "FollowCamera", "orthographicSize"},
    };
    for (const auto& r : reached) {
        json map = withProperty(r.property, "float", r.value);
        ASSERT_EQ(Check(map), "") << r.property;
        engine::Scene scene(nullptr, "Level", -1);
        level::BuildLevelScene(scene, Write(map.dump()), HOPVAULT_SOURCE_DIR);
        engine::Object* o = scene.Find(r.object);
        ASSERT_NE(o, nullptr) << r.object;
        json shown;
        // Picks the component by its class name and reads its fields back as JSON. If none
        // matches, shown stays null and the lookup below throws, which fails the test.
        for (auto& c : o->components())
            if (std::string_view(c->TypeName()) == r.cls) shown = engine::FieldsToJson(*c);
        // Equality is exact although the values may pass through a float: 3.5 and 9.0 have exact
        // binary forms. A value such as 0.1 would need a tolerance.
        EXPECT_EQ(shown.value(r.field, json()), r.value) << r.property << ": " << shown.dump();
    }
    // Only a template has it (the character, made when the level starts).
    EXPECT_EQ(Check(withProperty("PlayerMovement.runSpeed", "float", 7.0)), "");

    struct Refused {
        const char* property;
        json value;
        const char* mentions;
    };
    // Three different ways to fail: the class is there but the misspelt field is not, no object
    // has the class, and the field exists but takes no text.
    const Refused refused[] = {
        {"StressReceiver.TraumaExponnet", 3.0,
         "map property \"StressReceiver.TraumaExponnet\": no object of class StressReceiver in the level or its "
         "templates has a field \"TraumaExponnet\""},
        {"Nobody.speed", 1.0, "no object of class Nobody"},
        {"FollowCamera.orthographicSize", "wide", "orthographicSize: expected a number"},
    };
    for (const auto& r : refused) {
        // The declared type follows the value, so the text "wide" is a proper string property and
        // the refusal comes from the field.
        std::string problem = Check(withProperty(r.property, r.value.is_string() ? "string" : "float", r.value));
        EXPECT_NE(problem.find(r.mentions), std::string::npos) << r.property << ": " << problem;
    }
}

// A tuning number beyond what the engine takes (past a float, or so large
// the physics would overflow into infinity and abort) is refused by the
// check and by the loader alike, on one line naming the property; the edge
// of the range still loads.
TEST_F(LevelFiles, TuningNumbersBeyondWhatTheEngineTakesAreRefusedOnOneLineNamingTheProperty) {
    struct Case {
        const char* property;
        json value;
        bool refused;
    };
    // The two accepted cases take the upper and the lower end of the range, showing that both
    // limits are themselves allowed. -1e7 shows that the size counts, not the sign.
    const Case cases[] = {
        {"PlayerMovement.runSpeed", 3.5e38, true},  // beyond a float: infinity
        {"PlayerMovement.runSpeed", 1e308, true},
        {"PlayerMovement.runSpeed", 3e38, true},  // a float, but no speed the physics can take
        {"PlayerMovement.runSpeed", -1e7, true},
        {"FollowCamera.orthographicSize", engine::kLargestFieldNumber, false},
        {"PlayerMovement.runSpeed", -engine::kLargestFieldNumber, false},
    };
    for (const auto& c : cases) {
        json map = GoodMap();
        map["properties"] = {{{"name", c.property}, {"type", "float"}, {"value", c.value}}};
        const std::string problem = Check(map);
        if (!c.refused) {
            EXPECT_EQ(problem, "") << c.property << " " << c.value;
            continue;
        }
        // The refused cases above share the field runSpeed, so its name is fixed here. A refused
        // case for another field would need this text changed. dump() writes the number as the
        // message does, 1e308 as 1e+308.
        const std::string line = "map property \"" + std::string(c.property) +
                                 "\": runSpeed: expected a number from -1000000 to 1000000, got " + c.value.dump();
        EXPECT_NE(problem.find(line), std::string::npos) << problem;
        EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << problem;
        engine::Scene scene(nullptr, "Level", -1);
        // The loader must refuse by itself, without relying on an earlier check. The line after
        // the call is reached only if the level loaded; an exception of another type leaves the
        // test and fails it.
        try {
            level::BuildLevelScene(scene, Write(map.dump()), HOPVAULT_SOURCE_DIR);
            ADD_FAILURE() << "loaded " << c.value;
        } catch (const engine::SceneLoadError& e) {
            // The texts can be equal to the letter because Write uses the same path both times, so
            // the file name in them agrees.
            EXPECT_EQ(std::string(e.what()), problem);
        }
    }
    // An object's own properties go through the same check, numbers in texts too.
    json map = GoodMap();
    map["layers"][1]["objects"].push_back({{"id", 2},
                                           {"name", "Bouncer1"},
                                           {"type", "Bouncer"},
                                           {"x", 200},
                                           {"y", 192},
                                           {"properties", {{{"name", "jumpForce"}, {"type", "float"}, {"value", 1e308}}}}});
    EXPECT_NE(Check(map).find("jumpForce: expected a number from -1000000 to 1000000, got 1e+308"), std::string::npos)
        << Check(map);
}

// A level read again (a reload after a death) is not parsed again while
// its file and its tilesets stay as they were; any change is read afresh.
TEST_F(LevelFiles, AReadAgainSeesEveryChangeOfTheFileAndOfItsTilesets) {
    // The tileset as a file of its own. It has no firstgid, since that belongs to the map that
    // refers to it.
    json tileset = {{"type", "tileset"}, {"name", "t"},       {"image", HOPVAULT_SOURCE_DIR "/assets/worlds/spring/tiles.png"},
                    {"imagewidth", 512}, {"imageheight", 256}, {"tilewidth", 64},
                    {"tileheight", 64},  {"columns", 8},       {"tilecount", 32}};
    Write(tileset.dump(), "t.tsj");
    json map = GoodMap();
    map["tilesets"] = json::array({{{"firstgid", 1}, {"source", "t.tsj"}}});
    std::string file = Write(map.dump());
    // The first read has to parse; the second may use what was kept and must give the same answer.
    EXPECT_EQ(level::ReadLevelMap(file).map.width, 6);
    EXPECT_EQ(level::ReadLevelMap(file).map.width, 6) << "read again, unchanged";
    map["properties"] = json::array({{{"name", "timeLeft"}, {"type", "int"}, {"value", 42}}});
    Write(map.dump());
    EXPECT_EQ(level::ReadLevelMap(file).levelProperties.value("timeLeft", 0), 42) << "the file changed";
    // 16 tiles still cover the gid 2 used by the ground, so the map remains valid. The longer name
    // also changes the length of the file.
    tileset["tilecount"] = 16;
    tileset["name"] = "tt";
    Write(tileset.dump(), "t.tsj");
    // The level file was not written again, so the new name can be seen only if the reader also
    // looks at the tilesets behind it.
    EXPECT_EQ(level::ReadLevelMap(file).map.tilesets.at(0).name, "tt") << "its tileset changed";
}
