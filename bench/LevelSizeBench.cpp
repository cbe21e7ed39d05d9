// Whether a frame costs what is on screen rather than what is in the level:
// the first Spring level repeated side by side 1 to 32 times (the same
// character run, the same screen, 32 times the objects), and the longest
// shipped level against the shortest. Each figure is the median of five
// runs of 3600 frames in the process.
//
//   build/LevelSizeBench [N]   (N: only the level repeated N times, for a profiler)
#include "FrameCost.h"

#include "app/Runtime.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A full run plays 3600 frames, one minute at 60 frames a second. The short run's 60 frames end
// before KeepBusy first turns the character round at frame 240.
const int kFrames = bench::Short() ? 60 : 3600;
const int kRuns = bench::Short() ? 1 : 5;

// Objects a level has once: the repeats hold everything else.
const std::set<std::string> kOnce = {"GameManager", "CameraBoundary", "Exit",  "KeyRed",
                                     "KeyBlue",     "KeyGreen",       "KeyPurple", "Portal"};

// `map` repeated `times` times to the right.
json Widened(const json& map, int times) {
    // Starts from a copy, so whatever is not rewritten below, such as the tilesets, stays as in
    // the source map.
    json out = map;
    const int width = map["width"];
    // Object positions are in pixels while the map's width is in tiles, so one repeat is width
    // times tilewidth: 100 tiles of 64 would move a copy by 6400.
    const double shift = double(width) * double(map["tilewidth"]);
    out["width"] = width * times;
    // Copies take ids from the map's own counter onwards, and the advanced counter is written back
    // at the end, so ids stay unique.
    int nextId = map.value("nextobjectid", 1000);
    for (auto& layer : out["layers"]) {
        if (layer["type"] == "tilelayer") {
            const json& data = layer["data"];
            const int height = layer["height"];
            json wide = json::array();
            // Tile data is stored row by row, so each row is repeated in full before the next
            // begins: with width 3 and two repeats, a b c becomes a b c a b c. Appending whole
            // copies of the layer would stack the map downwards instead.
            for (int y = 0; y < height; ++y)
                for (int k = 0; k < times; ++k)
                    for (int x = 0; x < width; ++x) wide.push_back(data[size_t(y * width + x)]);
            layer["data"] = wide;
            // The layer's width must change with its data, or the rows would be cut at the wrong
            // places.
            layer["width"] = width * times;
        } else if (layer["type"] == "objectgroup") {
            json objects = json::array();
            for (const auto& o : layer["objects"]) {
                json first = o;
                // The camera's limits are stretched over all repeats. This type is also in kOnce,
                // so the one wide boundary is kept and not copied.
                if (o.value("type", "") == "CameraBoundary") first["width"] = double(o["width"]) * times;
                objects.push_back(first);
                if (kOnce.count(o.value("type", ""))) continue;
                // Starts at 1 because the original, pushed above, is repeat 0. With four repeats
                // an object gets three copies, moved by 1, 2 and 3 times the shift.
                for (int k = 1; k < times; ++k) {
                    json copy = o;
                    copy["x"] = double(o["x"]) + shift * k;
                    copy["id"] = nextId++;
                    copy["name"] = o.value("name", "") + "_" + std::to_string(k);
                    objects.push_back(copy);
                }
            }
            layer["objects"] = objects;
        }
    }
    out["nextobjectid"] = nextId;
    return out;
}

// Makes a new game for each run, so every run starts from the same freshly loaded scene. Only the
// frames are timed, not the loading. If `objects` is given, it receives the count taken before
// play, while nothing has been spawned or destroyed by it.
double MedianMicroseconds(const std::string& contentDir, const std::string& scene, size_t* objects = nullptr) {
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        auto game = app::CreateGame(contentDir);
        game->LoadSceneNow(scene);
        if (objects) *objects = game->scene().objects().size();
        runs.push_back(bench::MicrosecondsPerFrame(*game, kFrames));
    }
    return bench::Median(runs);
}

// Writes a widened copy of the level for each repeat count into a temporary content folder, then
// measures them in turn. With `only` above zero just that width is written and measured, which
// keeps a profile free of the others.
void RepeatedLevel(const std::map<std::string, double>& before, int only) {
    const fs::path source(HOPVAULT_SOURCE_DIR);
    fs::path content = fs::temp_directory_path() / ("hv-levelsize-" + std::to_string(::getpid()));
    fs::create_directories(content / "levels");
    fs::create_directory_symlink(source / "assets", content / "assets");
    // Linked so that relative paths from the widened maps to their tilesets resolve as they do
    // beside the original.
    fs::create_directory_symlink(source / "levels" / "tilesets", content / "levels" / "tilesets");
    json map = json::parse(std::ifstream(source / "levels" / "SpringEasy1.tmj"));
    std::vector<int> times = {1, 2, 4, 8, 16, 32};
    if (only > 0) times = {only};
    else if (bench::Short()) times = {1, 32};
    json list = json::array();
    for (int t : times) {
        std::string name = "SpringEasy1x" + std::to_string(t);
        std::ofstream(content / "levels" / (name + ".tmj")) << Widened(map, t).dump();
        list.push_back({{"name", name}, {"kind", "level"}, {"file", name + ".tmj"}});
    }
    std::ofstream(content / "levels" / "scenes.json") << list.dump();
    std::printf("SpringEasy1 repeated side by side, %d frames, median of %d runs in the process:\n", kFrames, kRuns);
    double one = 0;
    for (int t : times) {
        std::string name = "SpringEasy1x" + std::to_string(t);
        size_t objects = 0;
        double us = MedianMicroseconds(content.string(), name, &objects);
        // Both built-in lists begin with 1, so the plain level is measured first and its figure
        // divides all the later ones.
        if (t == times.front()) one = us;
        std::string key = "repeated" + std::to_string(t) + "x_ratio";
        std::printf("  %2dx wide: %7.1f us a frame (%s), %5.2fx the 1x level (%s), %zu objects\n", t, us,
                    bench::Before(before, "repeated" + std::to_string(t) + "x_us", "%.1f us").c_str(), us / one,
                    bench::Before(before, key, "%.2fx").c_str(), objects);
        if (t == 32)
            std::printf("goal: 32x wide costs at most 3x the 1x level a frame: %.2fx, %s (%s)\n", us / one,
                        us / one <= 3 ? "met" : "NOT met", bench::Before(before, key, "%.2fx").c_str());
    }
    // Must come after the last measurement, since each run loads from this folder. The links are
    // removed without touching the source tree behind them.
    fs::remove_all(content);
}

// Reads the widths from the level files, not from loaded scenes, so that only the two levels
// chosen are ever built.
void LongestAgainstShortest(const std::map<std::string, double>& before) {
    const fs::path source(HOPVAULT_SOURCE_DIR);
    auto game = app::CreateGame(source.string());
    std::string longest, shortest;
    // The starting values lie beyond real widths, so the first level read becomes both longest and
    // shortest. The comparisons are strict, so on equal widths the earlier entry stays.
    int longestWidth = 0, shortestWidth = 1 << 30;
    for (const auto& e : game->scenes().entries()) {
        if (e.kind != "level" || !e.offered || e.file.empty()) continue;
        json map = json::parse(std::ifstream(source / "levels" / e.file));
        int w = map.value("width", 0);
        if (w > longestWidth) longestWidth = w, longest = e.name;
        if (w < shortestWidth) shortestWidth = w, shortest = e.name;
    }
    // The game was needed only for its list of scenes; it is gone before timing starts.
    game.reset();
    double l = MedianMicroseconds(source.string(), longest);
    double s = MedianMicroseconds(source.string(), shortest);
    std::printf("longest shipped level %s (%d tiles wide): %.1f us a frame; shortest %s (%d tiles wide): %.1f us\n",
                longest.c_str(), longestWidth, l, shortest.c_str(), shortestWidth, s);
    std::printf("goal: the longest level costs at most 2x the shortest a frame: %.2fx, %s (%s)\n", l / s,
                l / s <= 2 ? "met" : "NOT met", bench::Before(before, "longest_over_shortest", "%.2fx").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument this is 0, which runs all the widths and then the comparison of shipped
    // levels.
    const int only = argc > 1 ? std::stoi(argv[1]) : 0;
    engine::AudioDevice::SetAutoOpen(false);
    engine::KeyValueStore store;  // in memory: the disk is not what is measured
    engine::SetStore(&store);
    auto before = bench::ReadBefore(std::string(HOPVAULT_SOURCE_DIR) + "/bench/before.txt");
    RepeatedLevel(before, only);
    if (only == 0) LongestAgainstShortest(before);
    // `store` lives on main's stack, so the global pointer is cleared before it goes out of scope.
    engine::SetStore(nullptr);
    return 0;
}
