// The game a bot plays in, and what it looks at in it.
#pragma once

#include "app/Runtime.h"
#include "enemies/BossGiant.h"
#include "enemies/BossZombie.h"
#include "engine/audio.h"
#include "engine/base.h"
#include "engine/core.h"
#include "engine/store.h"
#include "level/GameManager.h"
#include "level/LevelScene.h"
#include "player/PlayerMovement.h"
#include "tools/replaybot/BotRun.h"

#include <cstdint>
#include <memory>
#include <string>

namespace replaybot {

// A game on a fresh store in memory, its scene loaded, as a headless run
// starts one.
class Session {
public:
    explicit Session(const PlaySettings& s) {
        engine::AudioDevice::SetAutoOpen(false);
        engine::Random::Seed(s.seed);
        engine::AudioSource::SetGlobalPause(false);
        engine::SetStore(&store_);
        level::GameManager::ResetStatics();
        // The bosses' class-wide state as at the start of the game: the play
        // before this one may have ended mid-fight.
        enemies::BossGiant::Calm();
        enemies::BossGiant::keyGeneratedBoss.Reset(nullptr);
        enemies::BossZombie::keyGeneratedZombie.Reset(nullptr);
        app::UseContent(s.content);
        game_ = app::CreateGame(s.content);
        app::SetScreen(*game_, s.width, s.height, s.touch);
        game_->LoadSceneNow(s.scene);
        app::SetScreen(*game_, s.width, s.height, s.touch);
    }
    ~Session() {
        game_.reset();
        engine::SetStore(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    engine::Game& game() { return *game_; }

private:
    engine::KeyValueStore store_;
    std::unique_ptr<engine::Game> game_;
};

// Plays `player`'s script into the game's input, clicks and typing
// included, as a headless run does: the frame it reads is `frame`, which the
// caller's loop advances.
inline void FeedScriptEachFrame(engine::Game& g, app::InputScriptPlayer& player, const uint64_t& frame) {
    g.pollInput = [&player, &frame](engine::Game& game) {
        player.Feed(
            frame, game.input(), [&](const std::string& n) { return level::ClickButton(game, n); },
            [&](const std::string& n, const std::string& t) { return level::TypeText(game, n, t); });
    };
}

inline level::GameManager* FindGameManager(engine::Game& g) {
    engine::Object* o = g.scene().Find("GameManager");
    return o ? o->GetComponent<level::GameManager>() : nullptr;
}

inline player::PlayerMovement* FindHero(engine::Game& g) {
    engine::Object* hero = g.scene().FindWithTag("Player");
    return hero ? hero->GetComponent<player::PlayerMovement>() : nullptr;
}

inline bool Dead(level::GameManager* gm) { return gm && gm->gameoverCounter > 0; }

}  // namespace replaybot
