#include "app/Runtime.h"

#include "app/TiledTypes.h"

#include "app/AdSetup.h"
#include "app/Backend.h"
#include "app/Content.h"
#include "app/InputScript.h"
#include "app/SceneState.h"
#include "app/Subsystems.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "level/LevelScene.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

namespace app {

namespace fs = std::filesystem;

std::string FindDataDir(const std::string& requested) {
    if (!requested.empty()) {
        std::error_code ec;
        fs::create_directories(requested, ec);
        return requested;
    }
    char* pref = SDL_GetPrefPath("HopVault", "HopVault");
    if (!pref) return (fs::temp_directory_path() / "hopvault").string();
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

std::unique_ptr<engine::Game> CreateGame(const std::string& contentDir) {
    fs::path list = fs::path(contentDir) / "levels" / "scenes.json";
    auto game = std::make_unique<engine::Game>(engine::SceneList::FromFile(list.string()));
    RegisterSubsystems(game.get(), contentDir);
    // Far from what the main camera shows, the level's objects rest.
    game->viewOfInterest = [](engine::Game& g) -> std::optional<engine::ViewBox> {
        engine::Camera* camera = engine::Camera::Main(g.scene());
        if (!camera) return std::nullopt;
        engine::PlayArea area = g.screen().known() ? g.screen().area() : engine::PlayArea{0, 0, 1920, 1080};
        engine::WorldRect seen = camera->View(area.width, area.height).VisibleRect();
        return engine::ViewBox{seen.min, seen.max};
    };
    return game;
}

void ApplyStoreOverrides(const Options& o, engine::KeyValueStore& store) {
    engine::KeyValueStore::Transaction together(store);
    for (auto& [k, v] : o.storeInts) store.SetInt(k, v);
    for (auto& [k, v] : o.storeTexts) store.SetString(k, v);
}

namespace {

// Opens the player's store; the store itself says once, on the log and in a
// toast, if an unreadable one was set aside or progress cannot be saved.
std::unique_ptr<engine::KeyValueStore> OpenStore(const Options& o, std::ostream&) {
    fs::path file = fs::path(FindDataDir(o.dataDir)) / "progress.db";
    auto store = std::make_unique<engine::KeyValueStore>(file);
    engine::SetStore(store.get());
    ApplyStoreOverrides(o, *store);
    return store;
}

// Texts that are not UTF-8 (a label fed odd bytes) show with replacement
// characters instead of ending the run.
std::string SnapshotLine(engine::Game& game, uint64_t frame) {
    return Snapshot(game, frame).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

class SnapshotWriter {
public:
    SnapshotWriter(const Options& o) : frames_(o.snapshotFrames.begin(), o.snapshotFrames.end()) {
        if (frames_.empty()) frames_.insert(static_cast<uint64_t>(o.frames));
        if (!o.snapshotFile.empty()) {
            file_.open(o.snapshotFile);
            if (!file_) throw UsageError("--snapshot: cannot write " + o.snapshotFile);
        }
    }
    void At(uint64_t frame, engine::Game& game) {
        if (file_.is_open() && frames_.count(frame)) file_ << SnapshotLine(game, frame) << "\n";
    }
    // The run ends early (the game quit): the frame it ended in stands for
    // the snapshots still to come.
    void AtEnd(uint64_t frame, engine::Game& game) {
        if (file_.is_open() && !frames_.count(frame) && !frames_.empty() && *frames_.rbegin() > frame)
            file_ << SnapshotLine(game, frame) << "\n";
    }

private:
    std::set<uint64_t> frames_;
    std::ofstream file_;
};

}  // namespace

bool LevelWon(engine::Game& game) {
    if (!game.hasScene()) return false;
    // Read through the snapshot's view of the exit, so the runner needs no
    // knowledge of the level's classes.
    for (auto* o : game.scene().objects())
        for (auto& c : o->components())
            if (std::string_view(c->TypeName()) == "WinLevelController" &&
                engine::FieldsToJson(*c).value("hasWin", false))
                return true;
    return false;
}

bool BossesDead(engine::Game& game) {
    if (!game.hasScene()) return false;
    int bosses = 0;
    for (auto* o : game.scene().objects())
        for (auto& c : o->components())
            if (std::string_view(c->TypeName()) == "Boss") {
                if (!engine::FieldsToJson(*c).value("isDead", false)) return false;
                ++bosses;
            }
    return bosses > 0;
}

void SetScreen(engine::Game& game, int width, int height, bool touch) {
    engine::ScreenInfo screen = game.screen();  // keeps which controls are in use besides touch
    screen.width = width;
    screen.height = height;
    screen.touch = touch;
    game.SetScreen(screen);
    // The rigs pick the shape up in their next update; a frame drawn before
    // that (a screenshot of the scene as loaded) gets it now.
    if (!game.hasScene()) return;
    for (auto* rig : game.scene().FindComponents<engine::FollowCamera>()) rig->aspect = game.screen().area().aspect();
}

namespace {

// Draws the last frame of a headless run into a PNG.
bool SaveHeadlessScreenshot(engine::Game& game, const Options& o, std::ostream& err) {
    try {
        engine::Renderer renderer(o.windowWidth, o.windowHeight);
        renderer.Draw(game);
        std::string error;
        if (!renderer.SaveScreenshot(o.screenshotFile, &error)) {
            err << "hopvault: --screenshot: " << error << "\n";
            return false;
        }
        return true;
    } catch (const engine::RenderError& e) {
        err << "hopvault: --screenshot: " << e.what() << "\n";
        return false;
    }
}

}  // namespace

int RunHeadless(const Options& o, std::ostream& out, std::ostream& err) {
    std::optional<InputScriptPlayer> player;
    try {
        if (!o.inputFile.empty()) player.emplace(InputScript::Load(o.inputFile));
    } catch (const InputScriptError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    }
    std::optional<RunAdService> ads;
    try {
        ads.emplace(o);
    } catch (const UsageError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    }
    engine::AudioDevice::SetAutoOpen(false);              // headless: no sound device, sources keep their state
    engine::Random::Seed(engine::Random::kHeadlessSeed);  // the same draws every run
    // Toasts, links, shares and quits are recorded for the snapshot, never
    // sent to the desktop; the clock starts where it is told, or at a fixed time.
    engine::platform::Install(engine::platform::RecordingServices(
        o.wallClock.value_or(engine::platform::DefaultRecordedClockTicks()), true, kMessagePrefix));
    try {
        InstallBackend(o, false);
    } catch (const UsageError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    }
    auto store = OpenStore(o, err);
    std::unique_ptr<engine::Game> game;
    std::string content = FindContentDir(o.contentDir);
    UseContent(content);
    try {
        game = CreateGame(content);
        SetScreen(*game, o.windowWidth, o.windowHeight, o.touch);  // before the scene: its tips name the controls
        game->LoadSceneNow(o.scene);
        SetScreen(*game, o.windowWidth, o.windowHeight, o.touch);
    } catch (const engine::SceneLoadError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitLoad;
    }
    SnapshotWriter snapshots(o);
    // A reply comes in the frame after its request, however fast the network.
    game->settleHttp = true;
    uint64_t frame = 0;
    if (player)
        game->pollInput = [&](engine::Game& g) {
            player->Feed(
                frame, g.input(), [&](const std::string& name) { return level::ClickButton(g, name); },
                [&](const std::string& name, const std::string& text) { return level::TypeText(g, name, text); });
        };
    game->onLoadError = [&](const std::string& m) { err << "hopvault: " << m << "\n"; };
    snapshots.At(0, *game);
    const double frameLength = 1.0 / o.fps;
    bool won = false;
    for (frame = 1; frame <= static_cast<uint64_t>(o.frames); ++frame) {
        game->Frame(frameLength);
        snapshots.At(frame, *game);
        if (o.requireWin && !won && LevelWon(*game)) {
            won = true;
            out << o.scene << ": won in frame " << frame << "\n";
        }
        if (engine::platform::QuitRequested()) {
            snapshots.AtEnd(frame, *game);
            break;
        }
    }
    if (player)
        for (auto& w : player->warnings()) err << "hopvault: " << w << "\n";
    (void)out;
    if (!o.screenshotFile.empty() && !SaveHeadlessScreenshot(*game, o, err)) return kExitUsage;
    if (o.requireWin && !won) {
        err << "hopvault: " << o.scene << " was not won in " << o.frames << " frames\n";
        return kExitNotWon;
    }
    if (o.requireBossDead) {
        if (!BossesDead(*game)) {
            err << "hopvault: " << o.scene << ": the boss is not dead after " << frame - 1 << " frames\n";
            return kExitNotWon;
        }
        out << o.scene << ": the boss is dead at the end\n";
    }
    return kExitOk;
}

int CheckLevels(const Options& o, std::ostream& out, std::ostream& err) {
    RegisterSubsystems(nullptr, FindContentDir(o.contentDir));
    int bad = 0;
    for (const auto& file : o.levelFiles) {
        std::string problem = level::CheckLevelFile(file, FindContentDir(o.contentDir));
        if (problem.empty()) {
            out << file << ": ok\n";
        } else {
            err << problem << "\n";
            ++bad;
        }
    }
    return bad ? kExitLoad : kExitOk;
}

int ListScenes(const Options& o, std::ostream& out, std::ostream& err) {
    try {
        fs::path list = fs::path(FindContentDir(o.contentDir)) / "levels" / "scenes.json";
        engine::SceneList scenes = engine::SceneList::FromFile(list.string());
        for (const auto& e : scenes.entries()) out << e.name << "\n";
    } catch (const engine::SceneLoadError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitLoad;
    }
    return kExitOk;
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    switch (o.mode) {
        case Options::Mode::Help: out << UsageText(); return kExitOk;
        case Options::Mode::Headless: return RunHeadless(o, out, err);
        case Options::Mode::CheckLevels: return CheckLevels(o, out, err);
        case Options::Mode::ListScenes: return ListScenes(o, out, err);
        case Options::Mode::ExportTiledTypes:
            RegisterSubsystems(nullptr, FindContentDir(o.contentDir));
            if (!ExportTiledTypes(o.tiledTypesDir, err)) return kExitUsage;
            out << "wrote " << o.tiledTypesDir << "/hopvault.tiled-project and objecttypes.json\n";
            return kExitOk;
        case Options::Mode::Window: return RunWindow(o, out, err);
    }
    return kExitOk;
}

}  // namespace app
