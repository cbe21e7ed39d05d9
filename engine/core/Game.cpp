/*
 * Holds the scene list, builds and swaps scenes, and runs the frame loop. A load request only
 * records an index; ApplyPendingLoad acts on it as the last step of Frame, and BuildScene then
 * assembles the new scene beside the old one before replacing it. RunPhysicsSteps turns uneven
 * frame times into fixed steps, carrying the remainder in accumulator_ to the next frame. Frame
 * does nothing without a scene, not even apply a requested load, so the first scene has to come
 * from LoadSceneNow.
 */
#include "engine/core/Game.h"

#include "engine/ads.h"
#include "engine/http.h"
#include "engine/base.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Tween.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace engine {

namespace {
Game* current = nullptr;
constexpr int kMaxStepsPerFrame = 8;  // a long stall slows the game down instead of freezing it
}  // namespace

SceneList SceneList::FromFile(const std::string& path) {
    nlohmann::json j;
    try {
        j = ReadJsonFile(path);
    } catch (const JsonFileError& e) {
        throw SceneLoadError(std::string(e.what()) + " (the scene list)");
    }
    if (!j.is_array()) throw SceneLoadError(path + ": the scene list must be a JSON array");
    SceneList list;
    list.baseDir = std::filesystem::path(path).parent_path().string();
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        const std::string where = path + ": entry " + std::to_string(i);
        // An absent optional key gives an empty text, but a key that is present with a value other
        // than text throws, whether or not it is required.
        auto text = [&](const char* key, bool required) -> std::string {
            auto it = e.find(key);
            if (it == e.end() && !required) return "";
            if (it == e.end() || !it->is_string()) throw SceneLoadError(where + " needs a text \"" + key + "\"");
            return *it;
        };
        if (!e.is_object()) throw SceneLoadError(where + " must be a JSON object");
        SceneEntry entry{text("name", true), text("kind", true), text("file", false), true};
        if (auto it = e.find("offered"); it != e.end()) {
            if (!it->is_boolean()) throw SceneLoadError(where + ": \"offered\" must be true or false");
            entry.offered = *it;
        }
        // Names are the lookup key and IndexOf stops at the first match, so a second entry of the
        // same name could not be reached by name.
        if (list.IndexOf(entry.name) >= 0)
            throw SceneLoadError(path + ": scene \"" + entry.name + "\" is listed twice");
        list.Add(std::move(entry));
    }
    return list;
}

int SceneList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the vector, so a later Add may invalidate it. Null for an index outside
// the list.
const SceneEntry* SceneList::At(int index) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[index];
}

Game::Game(SceneList scenes) : scenes_(std::move(scenes)) {
    current = this;
    Time::Clock::Reset();
}

Game::~Game() {
    // The scene goes first, while Current() still returns this game and the other members are
    // alive, for code that runs during its teardown. The pointer is cleared only if no later Game
    // has taken it over.
    scene_.reset();
    if (current == this) current = nullptr;
}

Game* Game::Current() { return current; }

void Game::RegisterBuilder(const std::string& kind, SceneBuilder builder) { builders_[kind] = std::move(builder); }

void Game::ExtendBuilder(const std::string& kind, SceneBuilder more) {
    SceneBuilder first = builders_.count(kind) ? builders_[kind] : SceneBuilder();
    // The lambda holds copies of both functions, so extensions chain: registering A, then
    // extending with B and C, runs A, B, C. With no builder registered, `more` serves alone. A
    // later RegisterBuilder for the kind replaces the whole chain.
    builders_[kind] = [first, more](Scene& s, const SceneEntry& e, const SceneList& l) {
        if (first) first(s, e, l);
        more(s, e, l);
    };
}

// The old scene is destroyed before this returns, so code running inside that scene must use
// LoadScene instead.
void Game::LoadSceneNow(const std::string& name) {
    int index = scenes_.IndexOf(name);
    if (index < 0) throw SceneLoadError("unknown scene \"" + name + "\" (see --list-scenes)");
    BuildScene(index);
}

void Game::LoadScene(const std::string& name) {
    int index = scenes_.IndexOf(name);
    if (index < 0) {
        if (onLoadError) onLoadError("unknown scene \"" + name + "\"");
        return;
    }
    // One slot: the last valid request of a frame wins, and an unknown name leaves an earlier
    // request standing.
    pendingLoad_ = index;
}

void Game::LoadScene(int buildIndex) {
    if (!scenes_.At(buildIndex)) {
        if (onLoadError) onLoadError("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Game::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    int index = scenes_.IndexOf(name);
    if (index < 0) {
        if (onLoadError) onLoadError("unknown scene \"" + name + "\"");
        return op;
    }
    // Nothing is built in the background. ApplyPendingLoad counts the frames down, and the whole
    // build then happens at the end of the last one.
    asyncLoad_ = AsyncLoad{index, asyncLoadFrames, op};
    return op;
}

// Expects an index that the caller has checked. While the builder runs, scene() still refers to
// the old scene, if there is one.
void Game::BuildScene(int index) {
    startup::StartupSpan span("level load");
    const SceneEntry& entry = *scenes_.At(index);
    auto it = builders_.find(entry.kind);
    if (it == builders_.end())
        throw SceneLoadError("scene \"" + entry.name + "\": no builder for kind \"" + entry.kind + "\"");
    auto fresh = std::make_unique<Scene>(this, entry.name, index);
    it->second(*fresh, entry, scenes_);  // throws SceneLoadError; the old scene stays
    if (scene_) {
        // Kept objects must move over before the reset, or they would be destroyed with the old
        // scene. They arrive after the builder has run, so it does not find them in the new scene.
        for (auto& kept : scene_->ReleaseKept()) fresh->Adopt(std::move(kept));
        scene_.reset();
    }
    scene_ = std::move(fresh);
    asyncLoad_.reset();  // a load the old scene started is not this scene's to finish
    // The physics clock starts afresh with the scene: time left over from
    // the old scene's last frame would shift every step of the new one, so
    // a level entered from the menu would play differently from one started
    // on its own.
    accumulator_ = 0;
    interpolation_ = 0;
    // Waking waits until scene_ is the new scene, so that code woken here gets it from scene().
    scene_->WakeAll();
    if (onSceneLoaded) onSceneLoaded(*scene_);
}

void Game::ApplyPendingLoad() {
    if (asyncLoad_ && --asyncLoad_->framesLeft <= 0) {
        asyncLoad_->op->progress = 1;
        asyncLoad_->op->isDone = true;
        // Takes the place of a LoadScene request made in the same frame, and is built further down
        // in this same call.
        pendingLoad_ = asyncLoad_->index;
        asyncLoad_.reset();
    } else if (asyncLoad_) {
        // With 30 frames, the first call leaves 29 and reports 1 - 29/30, about 0.03. The max
        // keeps the divisor from being zero.
        asyncLoad_->op->progress = 1.0f - float(asyncLoad_->framesLeft) / float(std::max(1, asyncLoadFrames));
    }
    if (!pendingLoad_) return;
    int index = *pendingLoad_;
    // Cleared before building, so a failed load is not tried again every frame, and a load
    // requested while the new scene wakes is kept for the end of the next frame.
    pendingLoad_.reset();
    try {
        BuildScene(index);
    } catch (const SceneLoadError& e) {
        if (onLoadError) onLoadError(e.what());
    }
}

void Game::RunPhysicsSteps() {
    constexpr double step = Time::kFixedDeltaTime;
    accumulator_ += Time::deltaTime();
    int steps = 0;
    // The small tolerance lets a step run when rounding has left the accumulator a hair under
    // 0.02. With 0.05 s gathered, two steps run, 0.01 s stays and interpolation_ becomes 0.5.
    while (accumulator_ + 1e-9 >= step && steps < kMaxStepsPerFrame) {
        Time::Clock::BeginFixedStep();
        scene_->RunFixedUpdates();
        PhysicsWorld& world = scene_->physics();
        world.BeforeStep();
        world.Step(static_cast<float>(step));
        world.AfterStep();
        world.DispatchContacts();
        Time::Clock::EndFixedStep();
        accumulator_ -= step;
        ++steps;
    }
    // At the limit, time beyond one step is dropped. With 0.5 s gathered, eight steps use 0.16 s
    // and the remaining 0.34 s is cut to 0.02 s, so the backlog cannot grow from frame to frame.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, step);
    // The clamp is needed because the tolerance above can leave the accumulator slightly below
    // zero.
    interpolation_ = static_cast<float>(std::clamp(accumulator_ / step, 0.0, 1.0));
}

// What the camera showed last frame: far outside it, level objects rest.
void Game::UpdateActivity() {
    scene_->SetActivityArea(viewOfInterest ? viewOfInterest(*this) : std::nullopt);
    scene_->UpdateActivity();
}

void Game::Frame(double realSeconds) {
    if (!scene_) return;
    Time::Clock::BeginFrame(realSeconds);
    platform::AdvanceRealTime(realSeconds);
    if (pollInput) pollInput(*this);
    input_.Latch();
    // The ad service moves on in real time and answers on the main thread,
    // before anything reads input; an advert on screen takes all of it.
    Ads().Tick(Time::unscaledDeltaTime());
    if (Ads().covering()) input_.Withhold();
    UpdateActivity();
    RunPhysicsSteps();
    scene_->RunUpdates();
    scene_->routines().Resume();
    scene_->RunLateUpdates();
    scene_->tweens().Advance(Time::deltaTime(), Time::unscaledDeltaTime());
    scene_->RunDelayedDestroys();
    if (draw) draw(*this);
    // Comes after updates, routines, tweens and drawing, which may still hold pointers to objects
    // destroyed during this frame.
    scene_->FreeDestroyed();
    http::EndFrame(settleHttp);
    Time::Clock::EndFrame();
    // Has to stay last: replacing the scene any earlier would destroy objects whose code is still
    // running.
    ApplyPendingLoad();
}

}  // namespace engine
