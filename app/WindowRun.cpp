#include "app/AdSetup.h"
#include "app/Backend.h"
#include "app/FramePacer.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/MemoryReport.h"
#include "app/Runtime.h"
#include "app/StateOverlay.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "level/LevelScene.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace app {

namespace {

// A fresh start opens the intro, which leads to the main menu.
constexpr const char* kFirstScene = "Intro";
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

// Frame intervals (what the player sees) and work times (updates and
// drawing, without the wait for the display), for the benchmark. The first
// second is left out: it loads the pictures.
class FrameTimes {
public:
    void Add(double interval, double work) {
        if (++seen_ <= kWarmUpFrames) return;
        intervals_.push_back(interval);
        work_.push_back(work);
    }
    std::string Summary(int width, int height) const {
        if (work_.empty()) return "no frames measured";
        char line[400];
        std::snprintf(line, sizeof line, "window %dx%d, %zu frames: frame interval %s; work per frame %s", width,
                      height, work_.size(), Percentiles(intervals_).c_str(), Percentiles(work_).c_str());
        return line;
    }

private:
    static constexpr int kWarmUpFrames = 60;
    static std::string Percentiles(std::vector<double> s) {
        std::sort(s.begin(), s.end());
        auto at = [&](double q) { return s[std::min(s.size() - 1, static_cast<size_t>(q * (s.size() - 1)))] * 1000; };
        char text[160];
        std::snprintf(text, sizeof text, "p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms", at(0.5), at(0.95),
                      at(0.99), s.back() * 1000);
        return text;
    }
    int seen_ = 0;
    std::vector<double> intervals_, work_;
};

// The game reaches the store through a global for as long as the run lasts,
// on every way out.
struct StoreInUse {
    explicit StoreInUse(engine::KeyValueStore& s) { engine::SetStore(&s); }
    ~StoreInUse() { engine::SetStore(nullptr); }
    StoreInUse(const StoreInUse&) = delete;
    StoreInUse& operator=(const StoreInUse&) = delete;
};

// Where rasterised pictures are kept between runs: the user's cache folder
// (XDG_CACHE_HOME, else ~/.cache); none when neither is known.
std::string PictureCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                                 : home && *home ? std::filesystem::path(home) / ".cache"
                                                 : std::filesystem::path();
    return base.empty() ? "" : (base / "hopvault" / "pictures").string();
}

// The moments of a start: the first picture, and the first picture of a
// level (after which the timeline stops recording).
void MarkStartup(engine::Game& game) {
    if (!engine::startup::Enabled()) return;
    if (engine::startup::MarkMs("first frame") < 0) engine::startup::Mark("first frame");
    const engine::SceneEntry* entry = game.hasScene() ? game.scenes().At(game.scene().buildIndex()) : nullptr;
    if (entry && entry->kind == "level") {
        engine::startup::Mark("level on screen");
        engine::startup::Finish();
    }
}

// The on-screen buttons show from the start with --touch, and on a phone,
// where a finger is all there is; in a desktop window the first finger
// brings them up (Devices.h).
bool StartsOnTouch(const Options& o) {
#ifdef __ANDROID__
    if (SDL_GetNumTouchDevices() > 0) return true;
#endif
    return o.touch;
}

}  // namespace

int RunWindow(const Options& o, std::ostream& out, std::ostream& err) {
    // A replay being watched and a session being recorded run as headless
    // runs do, on fixed frames and the fixed seed, so that a recording plays
    // back the same headless and a replay here does what it does in CI. The
    // display's pace still sets how fast the frames come.
    const bool reproducible = !o.inputFile.empty() || !o.recordFile.empty();
    if (o.profileStartup) engine::startup::Enable();
    if (reproducible) engine::Random::Seed(engine::Random::kHeadlessSeed);
    else engine::Random::SeedFromDevice();
    std::optional<RunAdService> ads;
    try {
        ads.emplace(o);
    } catch (const UsageError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    }
    engine::PlatformServices services = engine::platform::DesktopServices(kMessagePrefix);
    if (o.wallClock) services.clock = engine::platform::ClockStartingAt(*o.wallClock);
    engine::platform::Install(std::move(services));
    try {
        InstallBackend(o, true);
    } catch (const UsageError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
    }
    std::filesystem::path storeFile = std::filesystem::path(FindDataDir(o.dataDir)) / "progress.db";
    engine::KeyValueStore store(storeFile);
    StoreInUse storeInUse(store);
    ApplyStoreOverrides(o, store);
    std::string content = FindContentDir(o.contentDir);
    UseContent(content);
    engine::SetPictureCacheDir(PictureCacheFolder());
    try {
        engine::WindowOptions windowOptions;
        windowOptions.width = o.windowWidth;
        windowOptions.height = o.windowHeight;
        windowOptions.fullscreen = o.fullscreen;
        windowOptions.title = kWindowTitle;
        engine::Window window(windowOptions);
        engine::Renderer renderer(window.sdl());
        auto game = CreateGame(content);
        SetScreen(*game, renderer.outputWidth(), renderer.outputHeight(), StartsOnTouch(o));
        // The heap the scene takes, less the sound its load may render.
        size_t heapBefore = ReadProcessMemory().heapInUse + engine::AudioClips::SampleBytes();
        game->LoadSceneNow(o.scene.empty() ? kFirstScene : o.scene);
        size_t heapAfter = ReadProcessMemory().heapInUse;
        size_t sound = engine::AudioClips::SampleBytes();
        size_t sceneHeap = heapAfter > heapBefore + sound ? heapAfter - heapBefore - sound : 0;

        engine::UISystem ui;
        engine::Devices devices;
        devices.window = &window;
        devices.ui = &ui;
        bool overlay = o.stateOverlay;
        StateOverlay stateOverlay;
        devices.onToggleOverlay = [&] { overlay = !overlay; };
        // The store told its own news (a file set aside, progress not saved) as a toast.
        Notice notice;
        game->onLoadError = [&](const std::string& m) {
            err << "hopvault: " << m << "\n";
            notice = {m, engine::Time::unscaledTime() + kNoticeSeconds};
        };
        InputRecorder recorder;
        std::optional<InputScriptPlayer> replay;
        if (!o.inputFile.empty()) replay.emplace(InputScript::Load(o.inputFile));
        bool quit = false;
        uint64_t frame = 0;
        game->pollInput = [&](engine::Game& g) {
            if (!devices.PollEvents(g)) quit = true;
            int w = 0, h = 0;  // a resize lays everything out again from this frame on
            SDL_GetRendererOutputSize(renderer.sdl(), &w, &h);
            if (w != g.screen().width || h != g.screen().height) SetScreen(g, w, h, g.screen().touch);
            if (replay)
                replay->Feed(
                    frame, g.input(), [&](const std::string& n) { return level::ClickButton(g, n); },
                    [&](const std::string& n, const std::string& t) { return level::TypeText(g, n, t); });
        };
        FrameTimes times;
        FramePacer pacer(DisplayRefreshHz(window.sdl()), renderer.vsync());
        double fps = 0;
        uint64_t frameStart = 0, workEnd = 0;
        // The first frame of a scene makes its pictures all at once.
        bool freshScene = true;
        game->onSceneLoaded = [&](engine::Scene&) { freshScene = true; };
        game->draw = [&](engine::Game& g) {
            if (!o.recordFile.empty()) recorder.Observe(frame, g.input());
            if (freshScene) renderer.Prefetch(g);
            freshScene = false;
            renderer.Draw(g);
            notice.Draw(renderer);
            if (overlay) stateOverlay.Draw(renderer, g, fps);
            renderer.FinishDrawing();
            workEnd = SDL_GetPerformanceCounter();  // what follows is the wait for the display
            pacer.BeforePresent();
            renderer.Present();
            pacer.AfterPresent();
            MarkStartup(g);
        };
        bool won = false;
        uint64_t last = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!quit) {
            uint64_t now = SDL_GetPerformanceCounter();
            double dt = std::clamp((now - last) / ticks, 0.0, kLongestFrame);
            last = now;
            if (dt > 0) fps = fps * 0.95 + (1.0 / dt) * 0.05;
            ++frame;
            frameStart = now;
            game->Frame(reproducible ? 1.0 / o.fps : (dt > 0 ? dt : 1.0 / 60));
            times.Add(dt, (workEnd - frameStart) / ticks);
            if (o.requireWin && !won && LevelWon(*game)) {
                won = true;
                out << game->scene().name() << ": won in frame " << frame << "\n";
            }
            if (o.frames > 0 && frame >= static_cast<uint64_t>(o.frames)) quit = true;
        }
        if (o.frameStats) out << times.Summary(renderer.width(), renderer.height()) << "\n" << pacer.Summary() << "\n";
        if (o.profileStartup) out << engine::startup::Report() << MemoryReport(*game, renderer, sceneHeap);
        if (!o.recordFile.empty()) {
            std::string error;
            if (!recorder.Save(o.recordFile, error)) err << "hopvault: --record: " << error << "\n";
            else out << "recorded " << frame << " frames of input to " << o.recordFile << "\n";
        }
        if (o.requireWin && !won) {
            err << "hopvault: " << game->scene().name() << " was not won in " << frame << " frames\n";
            return kExitNotWon;
        }
        if (o.requireBossDead && !BossesDead(*game)) {
            err << "hopvault: " << game->scene().name() << ": the boss is not dead after " << frame << " frames\n";
            return kExitNotWon;
        }
    } catch (const InputScriptError& e) {
        err << "hopvault: " << e.what() << "\n";
        return kExitUsage;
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
    return kExitOk;
}

}  // namespace app
