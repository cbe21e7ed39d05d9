// A game with one or more empty scenes, for engine tests that build their
// own objects: TestGame g; auto& o = g.scene().CreateObject("A"); g.Frames(10);
// The first scene is already loaded and running, so components added to it
// wake at once, as they do in a running game.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class TestGame {
public:
    // Scenes named as given; `setup` builds each scene when it loads.
    explicit TestGame(std::vector<std::string> scenes = {"First", "Second"},
                      std::function<void(engine::Scene&)> setup = {});
    engine::Game& game() { return game_; }
    engine::Scene& scene() { return game_.scene(); }
    void Frames(int n, double fps = 60) {
        for (int i = 0; i < n; ++i) game_.Frame(1.0 / fps);
    }

private:
    static engine::SceneList MakeList(const std::vector<std::string>& names);
    engine::Game game_;
};

inline engine::SceneList TestGame::MakeList(const std::vector<std::string>& names) {
    engine::SceneList list;
    for (auto& n : names) list.Add({n, "empty", "", false});
    return list;
}

inline TestGame::TestGame(std::vector<std::string> scenes, std::function<void(engine::Scene&)> setup)
    : game_(MakeList(scenes)) {
    game_.RegisterBuilder("empty", [setup](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList&) {
        if (setup) setup(s);
    });
    game_.LoadSceneNow(scenes.front());
}

}  // namespace testing_support
