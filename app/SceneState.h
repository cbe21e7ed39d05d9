// The whole state of a running scene as JSON, for snapshots
// of headless runs and for the in-game overlay.
//
// One snapshot holds frame, time, timeScale, scene, buildIndex; every object
// with name, tag, layer, active, position, rotation, scale, its components'
// fields under "behaviours" (keyed by class name), and shortcuts for text
// labels, animation parameters, bodies and colliders; the static fields of
// every class; the sound (global pause, what plays, the mixer volumes);
// and every key of the progress store.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Game;
class Object;
}

namespace app {

nlohmann::json Snapshot(engine::Game& game, uint64_t frame);
nlohmann::json DescribeObject(engine::Object& o);

}  // namespace app
