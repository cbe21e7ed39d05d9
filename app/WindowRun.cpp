#include "app/InputRecorder.h"
#include "app/InspectorOverlay.h"
#include "app/Runtime.h"
#include "engine/Devices.h"
#include "engine/Game.h"
#include "engine/KeyValueStore.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/Window.h"
#include "level/LevelScene.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace app {

namespace {

// The level a fresh start opens while the menus are being built.
constexpr const char* kFirstScene = "SpringEasy1";
// Longest frame the game is given after a stall, so nothing jumps.
constexpr double kLongestFrame = 0.1;
constexpr double kNoticeSeconds = 8;

struct Notice {
    std::string text;
    double until = 0;
    void Draw(engine::Renderer& r) const {
        if (text.empty() || engine::Time::unscaledTime() > until) return;
        float w = static_cast<float>(r.width());
        r.FillRect(w * 0.1f, 20, w * 0.8f, 64, {0.1f, 0.05f, 0.15f, 0.85f});
        r.DrawText(text, {w * 0.1f + 20, 36}, 22, engine::Color::FromRgb255(255, 98, 83));
    }
};

}  // namespace

int RunWindow(const Options& o, std::ostream& out, std::ostream& err) {
    std::filesystem::path storeFile = std::filesystem::path(FindDataDir(o.dataDir)) / "progress.db";
    engine::KeyValueStore store(storeFile);
    engine::SetStore(&store);
    ApplyStoreOverrides(o, store);
    std::string content = FindContentDir(o.contentDir);
    engine::Renderer::SetAssetsDir(content + "/assets");
    try {
        engine::Window window({o.windowWidth, o.windowHeight, o.fullscreen});
        engine::Renderer renderer(window.sdl());
        auto game = CreateGame(content);
        game->LoadSceneNow(o.scene.empty() ? kFirstScene : o.scene);

        engine::UISystem ui;
        engine::Devices devices;
        devices.window = &window;
        devices.ui = &ui;
        bool overlay = false;
        devices.onToggleInspector = [&] { overlay = !overlay; };
        Notice notice{store.RecoveryNotice(), kNoticeSeconds};
        game->onLoadError = [&](const std::string& m) {
            err << "hopvault: " << m << "\n";
            notice = {m, engine::Time::unscaledTime() + kNoticeSeconds};
        };
        InputRecorder recorder;
        bool quit = false;
        uint64_t frame = 0;
        game->pollInput = [&](engine::Game& g) {
            if (!devices.PollEvents(g)) quit = true;
        };
        double fps = 0;
        game->draw = [&](engine::Game& g) {
            if (!o.recordFile.empty()) recorder.Observe(frame, g.input());
            FitViewsToScreen(g, renderer.width(), renderer.height());
            renderer.Draw(g);
            notice.Draw(renderer);
            if (overlay) DrawInspectorOverlay(renderer, g, fps);
            renderer.Present();
        };
        uint64_t last = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!quit) {
            uint64_t now = SDL_GetPerformanceCounter();
            double dt = std::clamp((now - last) / ticks, 0.0, kLongestFrame);
            last = now;
            if (dt > 0) fps = fps * 0.95 + (1.0 / dt) * 0.05;
            ++frame;
            game->Frame(dt > 0 ? dt : 1.0 / 60);
        }
        if (!o.recordFile.empty()) {
            std::string error;
            if (!recorder.Save(o.recordFile, error)) err << "hopvault: --record: " << error << "\n";
            else out << "recorded " << frame << " frames of input to " << o.recordFile << "\n";
        }
    } catch (const engine::WindowError& e) {
        err << "hopvault: no window (" << e.what() << "); run headless with --headless --scene NAME\n";
        return kExitUsage;
    } catch (const engine::RenderError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    } catch (const engine::SceneLoadError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitLoad;
    }
    engine::SetStore(nullptr);
    return kExitOk;
}

}  // namespace app
