/*
 * Feeds raw bytes to the game's loaders: levels and scene lists through a file in a folder of this
 * process, scripts through a string stream. The list and script entries catch only their loader's
 * own refusal type, so any other exception reaches the fuzzer. The level entry catches nothing and
 * relies on the check to turn bad files away before the build.
 */
#include "tools/fuzz/FuzzEntries.h"

#include "app/InputScript.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/physics.h"
#include "level/LevelScene.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

std::string Write(const std::string& name, const uint8_t* data, size_t size) {
    fs::path file = fs::path(WorkFolder()) / "levels" / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // loader opens the path. Each input replaces the last one of that name.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file.string();
}

}  // namespace

const std::string& WorkFolder() {
    static const std::string folder = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        fs::path dir = fs::temp_directory_path() / ("hopvault-fuzz-" + std::to_string(getpid()));
        fs::create_directories(dir / "levels");
        // Taking an error code keeps a link that already exists from throwing.
        std::error_code ec;
        fs::create_directory_symlink(fs::path(HOPVAULT_SOURCE_DIR) / "levels" / "tilesets", dir / "levels" / "tilesets",
                                     ec);
        fs::create_directory_symlink(fs::path(HOPVAULT_SOURCE_DIR) / "assets", dir / "assets", ec);
        engine::AudioDevice::SetAutoOpen(false);
        return dir.string();
    }();
    return folder;
}

void LevelFile(const uint8_t* data, size_t size) {
    // Static because SetStore is given its address, which must stay valid after this call returns.
    static engine::KeyValueStore memory;  // levels read progress keys as they start
    engine::SetStore(&memory);
    const std::string file = Write("Level.tmj", data, size);
    // Any text from the check is a refusal and ends the run here.
    if (!level::CheckLevelFile(file, WorkFolder()).empty()) return;
    engine::Scene scene(nullptr, "Level", -1);
    level::BuildLevelScene(scene, file, WorkFolder());
    // Objects wake before they start, and both come before the single physics step of 0.02 s, so
    // accepted levels also run their first behaviour.
    scene.WakeAll();
    scene.RunStarts();
    scene.RunFixedUpdates();
    scene.physics().BeforeStep();
    scene.physics().Step(0.02f);
    scene.physics().AfterStep();
}

void SceneList(const uint8_t* data, size_t size) {
    const std::string file = Write("scenes.json", data, size);
    try {
        engine::SceneList::FromFile(file);
    } catch (const engine::SceneLoadError&) {
        // refused with a message: what a bad list should get
    }
}

void InputScript(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        app::InputScript script = app::InputScript::Parse(in, "fuzz.txt");
        std::istringstream again(script.Write());
        app::InputScript::Parse(again, "written");  // what it writes it reads back
    } catch (const app::InputScriptError&) {}
}

}  // namespace fuzz
