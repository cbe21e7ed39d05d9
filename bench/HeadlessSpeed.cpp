// How many times faster than real time a level runs headless: the figure
// that bounds how many replays, tests and bots a machine can play.
//
//   build/HeadlessSpeed [scene|all] [frames]
//
// With no scene or "all", every level a player is offered, in build order.
#include "app/Runtime.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Every level a player is offered, read from a game made for the purpose
// (the list is a part of the game, gone with it).
std::vector<std::string> OfferedLevels() {
    auto game = app::CreateGame(HOPVAULT_SOURCE_DIR);
    std::vector<std::string> names;
    for (const auto& e : game->scenes().entries())
        if (e.kind == "level" && e.offered) names.push_back(e.name);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 3600;
    if (argc > 2) {
        char* end = nullptr;
        long n = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || n < 1 || n > 1'000'000) {
            std::fprintf(stderr, "HeadlessSpeed: frames must be a whole number from 1 to 1000000, got \"%s\"\n", argv[2]);
            return 2;
        }
        frames = int(n);
    }
    engine::AudioDevice::SetAutoOpen(false);
    engine::KeyValueStore store;  // in memory: the disk is not what is measured
    engine::SetStore(&store);
    std::vector<std::string> scenes;
    if (argc > 1 && std::string(argv[1]) != "all") scenes.push_back(argv[1]);
    else scenes = OfferedLevels();
    for (const auto& scene : scenes) Measure(scene, frames);
    return 0;
}
