// The level designers' catalogue: the shipped Tiled project is the one the
// game makes from its field tables, and every field it lists is one a level
// file may set.
#include "app/Subsystems.h"
#include "app/TiledTypes.h"
#include "engine/core.h"
#include "level/LevelFile.h"

#include <gtest/gtest.h>

#include <fstream>

using nlohmann::json;

namespace {

// Registers the subsystems before asking for the catalogue. Both tests call this first, and the
// second one then looks the same names up in engine::Templates.
json Types() {
    app::RegisterSubsystems(nullptr, HOPVAULT_SOURCE_DIR);
    return app::LevelObjectTypes();
}

}  // namespace

TEST(TiledCatalogue, TheShippedProjectIsTheOneTheGameMakes) {
    json types = Types();
    struct File {
        const char* name;
        json expected;
    };
    for (const File& f : {File{"objecttypes.json", app::TiledObjectTypesFile(types)},
                          File{"hopvault.tiled-project", app::TiledProjectFile(types)}}) {
        // A file that did not open stops the test here, before the parser could throw on it.
        std::ifstream in(std::string(HOPVAULT_SOURCE_DIR) + "/levels/" + f.name);
        ASSERT_TRUE(in) << f.name;
        // Compared as parsed values: spacing and the order of keys do not matter, the order of
        // array entries does.
        EXPECT_EQ(json::parse(in), f.expected) << f.name << " is stale: run build/hopvault --export-tiled-types levels";
    }
}

TEST(TiledCatalogue, EveryListedFieldIsOneALevelMaySet) {
    json types = Types();
    for (const char* needed : {"WalkerSpring", "JumperWinter", "IdlerGraveyard", "MissileTrap", "HomingMissileRed",
                               "FireTrap", "Bomb", "Barrel", "Bouncer", "Graves", "ShuttlePlatform",
                               "SwingPlatformRight", "SwingPlatformUp", "Saw", "Coin", "Portal", "Marker",
                               "ArenaPlayer", "ArenaBoss"})
        EXPECT_TRUE(types.contains(needed)) << needed;
    // Run-time state is not a tuning: it is not offered.
    for (const auto& [type, field] : {std::pair{"WalkerSpring", "groundSeen"}, {"BossZombie", "playerSeen"},
                                      {"ArenaBoss", "lastHealth"}, {"ArenaBoss", "isDead"},
                                      {"MissileTrap", "PlayerInfo1"}, {"Exit", "hasWin"}})
        for (auto& m : types[type]) EXPECT_NE(m["name"], field) << type << " offers its run-time " << field;
    EXPECT_FALSE(types.contains("CuteBoy")) << "characters come with the level controller";
    EXPECT_FALSE(types.contains("Explosion")) << "effects are made by behaviours";
    for (auto& [name, members] : types.items()) {
        engine::Template t = engine::Templates::Get(name);
        if (!t.valid()) continue;  // a level object kind of its own (GameManager, Marker...)
        engine::Scene scratch(nullptr, "check", -1);
        engine::Object& o = t.Build(scratch);
        for (auto& m : members) {
            if (m["value"] == "") continue;  // an empty reference: Tiled writes no unchanged default
            std::string error;
            EXPECT_TRUE(level::SetObjectField(o, m["name"], m["value"], error)) << name << "." << m["name"];
            EXPECT_EQ(error, "") << name << "." << m["name"] << " takes its own default";
        }
    }
    json walker = types["WalkerSpring"];
    auto field = [&](const char* n) {
        for (auto& m : walker)
            if (m["name"] == n) return m;
        return json();
    };
    EXPECT_EQ(field("walkSpeed"), (json{{"name", "walkSpeed"}, {"type", "float"}, {"value", 2.0}}));
    EXPECT_EQ(field("health"), (json{{"name", "health"}, {"type", "int"}, {"value", 100}}));
}
