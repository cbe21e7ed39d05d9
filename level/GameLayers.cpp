/*
 * Binds each layer number to its name in the engine's table; Register must run before a layer is
 * looked up by name.
 */
#include "level/GameLayers.h"

#include "engine/physics.h"

namespace level::layers {

void Register() {
    engine::Layers::SetName(Player, "Player");
    engine::Layers::SetName(Crate, "Crate");
    engine::Layers::SetName(Enemies, "Enemies");
    engine::Layers::SetName(Traps, "Traps");
    engine::Layers::SetName(Ground, "Ground");
    engine::Layers::SetName(Bullet, "Bullet");
    engine::Layers::SetName(Pickups, "Pickups");
}

}  // namespace level::layers
