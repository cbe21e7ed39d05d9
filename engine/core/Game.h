// The game: the scene list, the active scene and the main loop.
//
// Every frame, in this order: input; the ad service's callbacks
// (AdService.h); zero or more physics steps of 0.02 s of game time
// (physics-step updates, the physics world's step, then the contact
// handlers); frame updates (every behaviour's, then the animation state
// machines', then the sound sources'; see UpdateGroup in Component.h);
// timed routines; after-frame updates (every behaviour's, then the follow
// cameras'); tweens; drawing. A scene load asked for during a frame happens
// once that frame's step has run to its end.
#pragma once

#include "engine/input.h"
#include "engine/core/Scene.h"
#include "engine/platform.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A scene that cannot be built: says which file, object and fault.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SceneEntry {
    std::string name;
    std::string kind;     // which builder makes it ("level", "menu", ...)
    std::string file;     // data file, relative to the content folder; may be empty
    bool offered = true;  // false for test fixtures that players never see
};

class SceneList {
public:
    // Reads the ordered list from a JSON file: [{"name":..., "kind":..., "file":...}].
    static SceneList FromFile(const std::string& path);
    void Add(SceneEntry e) { entries_.push_back(std::move(e)); }
    int IndexOf(const std::string& name) const;  // -1 when absent
    const SceneEntry* At(int index) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }
    std::string baseDir;  // folder that the entries' files are relative to

private:
    std::vector<SceneEntry> entries_;
};

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class Game {
public:
    using SceneBuilder = std::function<void(Scene&, const SceneEntry&, const SceneList&)>;

    explicit Game(SceneList scenes);
    ~Game();
    static Game* Current();  // the running game, for behaviours

    void RegisterBuilder(const std::string& kind, SceneBuilder builder);
    // Adds to the builder of a kind: `more` runs after it, on the scene it
    // built. How one part of a game furnishes a scene another part owns.
    void ExtendBuilder(const std::string& kind, SceneBuilder more);

    // Loads at once (throws SceneLoadError) — the first scene, tools, tests.
    void LoadSceneNow(const std::string& name);
    // Requests: the new scene replaces the old one after the current step.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Loads over a few frames; the new scene replaces the old one by itself.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    int asyncLoadFrames = 30;  // frames an asynchronous load takes at least

    Scene& scene() { return *scene_; }
    bool hasScene() const { return scene_ != nullptr; }
    const SceneList& scenes() const { return scenes_; }
    Input& input() { return input_; }

    // The screen the game is shown on: set by the runner (a window, or the
    // size a headless run was given), read by cameras and the UI.
    const ScreenInfo& screen() const { return screen_; }
    void SetScreen(ScreenInfo screen) { screen_ = screen; }

    // One whole frame of `realSeconds` of real time.
    void Frame(double realSeconds);
    // Fraction of a physics step since the last one, for smooth drawing.
    float interpolation() const { return interpolation_; }

    // Hooks of the application: poll devices before input is latched, draw
    // at the end of the frame, hear about a failed load.
    std::function<void(Game&)> pollInput;
    std::function<void(Game&)> draw;
    std::function<void(const std::string& message)> onLoadError;
    // What the player sees of the world (the main camera's view), asked at
    // the start of every frame; far outside it level objects rest (see
    // Scene::SetActivityArea). Unset, or nothing: everything runs.
    std::function<std::optional<ViewBox>(Game&)> viewOfInterest;
    // Called after every scene load, before the new scene's first frame.
    std::function<void(Scene&)> onSceneLoaded;
    // Headless runs wait at the end of each frame for the HTTP requests in
    // flight (see engine/Http.h), so replies come in the same frame every run.
    bool settleHttp = false;

private:
    void BuildScene(int index);
    void ApplyPendingLoad();
    void RunPhysicsSteps();
    void UpdateActivity();

    SceneList scenes_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    Input input_;
    ScreenInfo screen_;
    std::optional<int> pendingLoad_;
    struct AsyncLoad {
        int index;
        int framesLeft;
        std::shared_ptr<AsyncOperation> op;
    };
    std::optional<AsyncLoad> asyncLoad_;
    double accumulator_ = 0;
    float interpolation_ = 0;
};

}  // namespace engine
