// How long large level files take to load, check and leave: a solid map and
// one of scattered tiles (a checkerboard, which no merging can shrink) of the
// same size, and groups nested deep. Load time must grow with the file's
// size, whatever the tiles look like.
//
//   build/LevelLoadBench
#include "app/Runtime.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/store.h"
#include "level/LevelScene.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds a Tiled map in memory, so a case needs no level file in the source tree. `solid(x, y)` is
// asked for each cell, and tiles are pushed row by row, so cell (x, y) lands at index y * width +
// x. A solid cell holds 2, the second tile of a tileset whose first id is 1, and 0 leaves the cell
// empty.
json Map(int width, int height, const std::function<bool(int, int)>& solid) {
    json data = json::array();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) data.push_back(solid(x, y) ? 2 : 0);
    // The figures must agree with each other: 512 / 64 gives 8 columns, 256 / 64 gives 4 rows,
    // hence 32 tiles. The image path is relative to the level file, which is why main links
    // `assets` beside `levels`.
    json tileset = {{"firstgid", 1},     {"name", "t"},        {"image", "../assets/worlds/spring/tiles.png"},
                    {"imagewidth", 512}, {"imageheight", 256}, {"tilewidth", 64},
                    {"tileheight", 64},  {"columns", 8},       {"tilecount", 32}};
    json manager = {{"id", 1}, {"name", "GameManager"}, {"type", "GameManager"}, {"point", true}, {"x", 128},
                    {"y", 64}};
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"width", width},
            {"height", height},
            {"tilewidth", 64},
            {"tileheight", 64},
            {"infinite", false},
            {"tilesets", {tileset}},
            {"layers",
             {{{"type", "tilelayer"}, {"name", "Ground"}, {"width", width}, {"height", height}, {"data", data}},
              {{"type", "objectgroup"}, {"name", "Objects"}, {"objects", {manager}}}}}};
}

// Groups nested `depth` deep around the map's own layers.
json Nested(int depth) {
    json map = Map(20, 10, [](int, int y) { return y == 9; });
    json layers = map["layers"];
    // Each turn wraps the array of the turn before in one new group, so the map's own layers end
    // up innermost; depth 32 gives 32 groups around them.
    for (int i = 0; i < depth; ++i) layers = json::array({{{"type", "group"}, {"name", "g"}, {"layers", layers}}});
    map["layers"] = layers;
    return map;
}

double Seconds(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    engine::AudioDevice::SetAutoOpen(false);
    engine::KeyValueStore store;
    engine::SetStore(&store);
    // The process id in the name keeps two runs at the same time out of each other's files.
    fs::path content = fs::temp_directory_path() / ("hv-loadbench-" + std::to_string(::getpid()));
    fs::create_directories(content / "levels");
    fs::create_symlink(fs::path(HOPVAULT_SOURCE_DIR) / "assets", content / "assets");
    struct Case {
        const char* name;
        json map;
    };
    // The first two cases have the same 200,000 cells, so they differ by tile pattern alone. The
    // third halves the width of the second, so comparing those two shows how time grows with size.
    const Case cases[] = {
        {"Solid2000x100", Map(2000, 100, [](int, int) { return true; })},
        {"Scattered2000x100", Map(2000, 100, [](int x, int y) { return (x + y) % 2 == 0; })},
        {"Scattered1000x100", Map(1000, 100, [](int x, int y) { return (x + y) % 2 == 0; })},
        {"Groups32Deep", Nested(32)},
    };
    json list = json::array();
    for (const Case& c : cases) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a game reads the file.
        std::ofstream(content / "levels" / (std::string(c.name) + ".tmj")) << c.map.dump();
        list.push_back({{"name", c.name}, {"kind", "level"}, {"file", std::string(c.name) + ".tmj"}});
    }
    std::ofstream(content / "levels" / "scenes.json") << list.dump();
    std::printf("level files: load (build, wake, first frame), leave, and --check-level\n");
    for (const Case& c : cases) {
        auto game = app::CreateGame(content.string());
        // CreateGame stays outside the timing. The first frame is inside it, so work put off until
        // then still counts as loading.
        double load = Seconds([&] {
            game->LoadSceneNow(c.name);
            game->Frame(1.0 / 60);
        });
        // Counted now because the scene goes with the game on the next line.
        size_t objects = game->scene().objects().size();
        double leave = Seconds([&] { game.reset(); });
        std::string file = (content / "levels" / (std::string(c.name) + ".tmj")).string();
        std::string problem;
        double check = Seconds([&] { problem = level::CheckLevelFile(file, content.string()); });
        std::printf("%-20s load %8.3f s  leave %7.3f s  check %7.3f s  %zu objects%s\n", c.name, load, leave, check,
                    objects, problem.empty() ? "" : "  (check FAILED)");
    }
    // Removes the link to `assets`, not what it points to.
    fs::remove_all(content);
    return 0;
}
