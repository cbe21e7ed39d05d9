// What the traps share: an effect that removes itself, and the level's list
// of things taken out since the last checkpoint, which a respawn switches
// back on.
#pragma once

#include "engine/base.h"

namespace engine {
class Object;
class Scene;
class Template;
}  // namespace engine

namespace hazards {

// Adds the object to GameManager::enemiesToInstantiate unless it is there.
void ListAsTakenOut(engine::Object& o);

// A copy of `effect` at a point, removed after `seconds`; nothing for an empty template.
void ShowEffect(engine::Scene& s, const engine::Template& effect, engine::Vec3 at, engine::Vec3 rotation,
                double seconds);

inline constexpr double kExplosionSeconds = 5;
inline constexpr double kSmokePuffSeconds = 0.5;

}  // namespace hazards
