// How many times faster than real time a level runs headless: the figure
// that bounds how many replays, tests and bots a machine can play.
//
//   build/HeadlessSpeed [scene] [frames]
//
// With no scene, every level a player is offered, in build order.
#include "app/Runtime.h"
#include "engine/Audio.h"
#include "engine/Game.h"
#include "engine/KeyValueStore.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Measure(const std::string& scene, int frames) {
    auto game = app::CreateGame(HOPVAULT_SOURCE_DIR);
    game->LoadSceneNow(scene);
    // Keep the character busy: run right and jump now and then.
    int frame = 0;
    game->pollInput = [&](engine::Game& g) {
        g.input().Set(engine::Input::Source::Script, engine::Control::Right, (frame / 240) % 2 == 0);
        g.input().Set(engine::Input::Source::Script, engine::Control::Left, (frame / 240) % 2 == 1);
        g.input().Set(engine::Input::Source::Script, engine::Control::Jump, frame % 40 < 2);
    };
    auto start = std::chrono::steady_clock::now();
    for (frame = 1; frame <= frames; ++frame) game->Frame(1.0 / 60);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double played = frames / 60.0;
    std::printf(
        "%s headless: %d frames (%.1f s of play) in %.3f s: %.0f times real time, %.1f us a frame, %zu objects\n",
        scene.c_str(), frames, played, seconds, played / seconds, seconds / frames * 1e6,
        game->scene().objects().size());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 2 ? std::stoi(argv[2]) : 3600;
    engine::AudioDevice::SetAutoOpen(false);
    engine::KeyValueStore store;  // in memory: the disk is not what is measured
    engine::SetStore(&store);
    std::vector<std::string> scenes;
    if (argc > 1) {
        scenes.push_back(argv[1]);
    } else {
        for (const auto& e : app::CreateGame(HOPVAULT_SOURCE_DIR)->scenes().entries())
            if (e.kind == "level" && e.offered) scenes.push_back(e.name);
    }
    for (const auto& scene : scenes) Measure(scene, frames);
    return 0;
}
