// Plays a level of the game in the test process, headless, with a fresh
// progress store in memory: LevelRun run("TestFlat"); run.Frames(60);
#pragma once

#include "app/Runtime.h"
#include "enemies/BossGiant.h"
#include "enemies/BossZombie.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/base.h"
#include "level/GameManager.h"
#include "player/PlayerMovement.h"

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// Frames of a 60 fps run in `s` seconds, rounded.
inline int Seconds(double s) { return static_cast<int>(s * 60 + 0.5); }

class LevelRun {
public:
    // `prepare` may write store keys before the level loads.
    explicit LevelRun(const std::string& scene, std::function<void(engine::KeyValueStore&)> prepare = {}) {
        engine::AudioDevice::SetAutoOpen(false);
        engine::Random::Seed(engine::Random::kHeadlessSeed);
        engine::AudioSource::SetGlobalPause(false);  // an earlier run may have ended mid-death or mid-win
        engine::SetStore(&store_);
        if (prepare) prepare(store_);
        level::GameManager::ResetStatics();
        // The bosses' class-wide state as at the start of the game: a run
        // before this one may have ended mid-fight.
        enemies::BossGiant::Calm();
        enemies::BossGiant::keyGeneratedBoss.Reset(nullptr);
        enemies::BossZombie::keyGeneratedZombie.Reset(nullptr);
        game_ = app::CreateGame(HOPVAULT_SOURCE_DIR);
        game_->LoadSceneNow(scene);
    }
    ~LevelRun() {
        game_.reset();
        engine::SetStore(nullptr);
    }

    engine::Game& game() { return *game_; }
    engine::Scene& scene() { return game_->scene(); }
    engine::KeyValueStore& store() { return store_; }
    void Frames(int n, double fps = 60) {
        for (int i = 0; i < n; ++i) game_->Frame(1.0 / fps);
    }
    // Runs frames until `done` holds or `limit` frames have passed; the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        int n = 0;
        while (!done() && n < limit) {
            game_->Frame(1.0 / 60);
            ++n;
        }
        return n;
    }
    void Hold(engine::Control c, bool held = true) { game_->input().Set(engine::Input::Source::Script, c, held); }
    void Press(engine::Control c) {
        Hold(c, true);
        Frames(1);
        Hold(c, false);
    }

    engine::Object* Object(const std::string& name) { return scene().Find(name); }
    engine::Object& Player() { return *scene().FindWithTag("Player"); }
    player::PlayerMovement& Movement() { return *Player().GetComponent<player::PlayerMovement>(); }
    engine::CharacterMotor2D& Motor() { return *Player().GetComponent<engine::CharacterMotor2D>(); }
    engine::RigidBody2D& Body() { return *Player().GetComponent<engine::RigidBody2D>(); }
    level::GameManager& Manager() { return *Object("GameManager")->GetComponent<level::GameManager>(); }

private:
    engine::KeyValueStore store_;
    std::unique_ptr<engine::Game> game_;
};

}  // namespace testing_support
