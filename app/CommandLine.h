// The command line of hopvault.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace app {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    enum class Mode { Window, Headless, CheckLevels, ListScenes, ExportTiledTypes, Help } mode = Mode::Window;
    std::string scene;  // empty: the game's first scene
    int frames = 1;     // headless; in a window, 0 = until closed
    bool framesGiven = false;
    bool frameStats = false;               // window: print frame-time percentiles at the end
    bool stateOverlay = false;             // window: start with the state overlay shown
    bool profileStartup = false;           // window: print the start-up timeline and the memory by kind
    bool requireWin = false;               // fail unless the level is won (replays)
    bool requireBossDead = false;          // fail unless every boss of the arena is dead at the end
    double fps = 60;                       // fixed frame rate: headless, and in a window with --input or --record
    std::string inputFile;                 // input script to play
    std::string snapshotFile;              // headless
    std::vector<uint64_t> snapshotFrames;  // empty: the last frame
    std::string screenshotFile;            // headless: PNG of the last snapshot frame
    std::string dataDir;                   // empty: the per-user folder
    std::string contentDir;                // empty: found next to the program
    std::vector<std::pair<std::string, int32_t>> storeInts;
    std::vector<std::pair<std::string, std::string>> storeTexts;
    std::vector<std::string> levelFiles;   // --check-level
    std::string tiledTypesDir;             // --export-tiled-types: where the Tiled project goes
    std::string recordFile;                // window: write the session's input here
    std::optional<uint64_t> wallClock;     // the local wall clock's start, in ticks; empty: headless runs
                                           // start at a fixed time, a window at the system's clock
    std::optional<std::string> adsScript;  // how the simulated ad service behaves (engine/AdScript.h)
    std::string backend;                   // the backend's base URL; empty: HOPVAULT_BACKEND, else the placeholder
    std::string backendCa;                 // CA file the backend's certificate is checked against; empty:
                                           // HOPVAULT_BACKEND_CA, else the system's certificates
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool touch = false;  // play as on a touch screen (also found by itself in a window)
};

// Throws UsageError with one line naming the bad argument.
Options ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace app
