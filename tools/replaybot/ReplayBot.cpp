// Finds a winning replay for a simple left-to-right level: the character
// holds Right from the first frame, and the bot searches for the frames to
// press Jump (and, after a blue potion, Fire1) in, one obstacle at a time:
// whenever a try dies or stalls, it tries a press at each frame of the
// second before and keeps the one that gets furthest. Writes the replay.
//
//   build/hopvault_replaybot SCENE OUT.replay [--content DIR] [--fire FRAME...]
//
// Plays as the headless runner does (fixed 60 fps frames, the fixed seed, a
// fresh store); check the result with `hopvault --headless --require-win`.
#include "app/InputScript.h"
#include "app/Runtime.h"
#include "engine/Audio.h"
#include "engine/Game.h"
#include "engine/KeyValueStore.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "level/LevelScene.h"
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kJumpGap = 16;  // frames between two presses: the character's jump cooldown and more

struct Outcome {
    bool won = false;
    int frame = 0;       // of the win, or of the failure
    float progress = 0;  // the furthest x reached
};

std::string Script(const std::vector<int>& jumps, const std::vector<int>& fires) {
    std::ostringstream s;
    s << "1 down Right\n";
    std::vector<std::pair<int, std::string>> presses;
    for (int j : jumps) presses.emplace_back(j, "Jump");
    for (int f : fires) presses.emplace_back(f, "Fire1");
    std::sort(presses.begin(), presses.end());
    for (auto& [frame, what] : presses) s << frame << " press " << what << "\n";
    return s.str();
}

Outcome Play(const std::string& scene, const std::string& content, const std::string& script) {
    engine::AudioDevice::SetAutoOpen(false);
    engine::Random::Seed(engine::Random::kHeadlessSeed);
    engine::AudioSource::SetGlobalPause(false);
    engine::KeyValueStore store;
    engine::SetStore(&store);
    level::GameManager::ResetStatics();
    std::istringstream in(script);
    app::InputScriptPlayer player(app::InputScript::Parse(in, "bot"));
    auto game = app::CreateGame(content);
    app::SetScreen(*game, 1280, 720, false);
    game->LoadSceneNow(scene);
    app::SetScreen(*game, 1280, 720, false);
    uint64_t frame = 0;
    game->pollInput = [&](engine::Game& g) {
        player.Feed(frame, g.input(), [&](const std::string& n) { return level::ClickButton(g, n); });
    };
    Outcome out;
    float lastProgress = -1e9f;
    int lastGain = 0;
    for (frame = 1; frame <= kMaxFrames; ++frame) {
        game->Frame(1.0 / 60);
        if (app::LevelWon(*game)) {
            out.won = true;
            out.frame = static_cast<int>(frame);
            break;
        }
        engine::Object* hero = game->scene().FindWithTag("Player");
        auto* move = hero ? hero->GetComponent<player::PlayerMovement>() : nullptr;
        // Dead, or fallen below the ground line into a pit (the fall timer
        // would only say so seconds later).
        if (!move || !move->canControl || hero->position().y < 3) {
            out.frame = static_cast<int>(frame);
            break;
        }
        float x = hero->position().x;
        out.progress = std::max(out.progress, x);
        if (x > lastProgress + 0.05f) {
            lastProgress = x;
            lastGain = static_cast<int>(frame);
        } else if (static_cast<int>(frame) - lastGain > 90) {  // stalled against something
            out.frame = lastGain;
            break;
        }
    }
    game.reset();
    engine::SetStore(nullptr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: hopvault_replaybot SCENE OUT.replay [--content DIR] [--fire FRAME...]\n";
        return 2;
    }
    std::string scene = argv[1], outFile = argv[2];
    std::vector<int> fires;
    std::string content = HOPVAULT_SOURCE_DIR;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a != "--fire") fires.push_back(std::stoi(a));
    }
    engine::platform::Install(
        engine::platform::RecordingServices(engine::platform::DefaultRecordedClockTicks(), true, app::kMessagePrefix));
    std::vector<int> jumps;
    Outcome now = Play(scene, content, Script(jumps, fires));
    for (int round = 0; round < 40 && !now.won; ++round) {
        std::printf("try %d: failed at frame %d, x %.1f\n", round, now.frame, now.progress);
        int lo = std::max(2, now.frame - 70);
        if (!jumps.empty()) lo = std::max(lo, jumps.back() + kJumpGap);
        Outcome best = now;
        int bestJump = -1;
        for (int j = now.frame - 1; j >= lo; --j) {
            std::vector<int> tryJumps = jumps;
            tryJumps.push_back(j);
            Outcome o = Play(scene, content, Script(tryJumps, fires));
            bool better = o.won ? !best.won || o.frame < best.frame : !best.won && o.frame > best.frame + 5;
            if (better) {
                best = o;
                bestJump = j;
            }
        }
        if (bestJump < 0) {
            // Nothing in reach helps: take back the last press and look again earlier.
            if (jumps.empty()) break;
            jumps.pop_back();
            now = Play(scene, content, Script(jumps, fires));
            now.frame = std::max(2, now.frame - 20);
            continue;
        }
        jumps.push_back(bestJump);
        now = best;
    }
    if (!now.won) {
        std::printf("no win found (furthest x %.1f)\n", now.progress);
        return 1;
    }
    std::ofstream out(outFile);
    out << "# " << scene << " from start to exit: Right held, jumps where the bot found them.\n"
        << Script(jumps, fires);
    std::printf("won in frame %d with %zu jumps\n", now.frame, jumps.size());
    return 0;
}
