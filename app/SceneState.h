// The whole state of a running scene as JSON, for snapshots
// of headless runs and for the in-game overlay.
//
// One snapshot holds frame, time, timeScale, scene, buildIndex; every object
// with name, tag, layer, active, position, rotation, scale, its components'
// fields under "behaviours" (keyed by class name), and shortcuts for text
// labels, animation parameters, bodies and colliders; the static fields of
// every class; the sound (global pause, what plays, the mixer volumes);
// every key of the progress store; and the phone's services ("platform":
// the wall clock, the toast on screen, and every toast, link opened, text
// shared, quit request and log line so far, each with its frame).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Game;
class Object;
}  // namespace engine

namespace app {

nlohmann::json Snapshot(engine::Game& game, uint64_t frame);
nlohmann::json DescribeObject(engine::Object& o);
nlohmann::json PlatformSection();

}  // namespace app
