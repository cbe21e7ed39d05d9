// The game's physics layers, by number. Level files name them ("layer":
// "Player"); probes and masks use them by name or number.
//   Player   the character            Crate    pushed by bullets
//   Enemies  patrol enemies, bosses   Traps    traps and spikes
//   Ground   level geometry            Bullet   shots
//   Pickups  coins, keys, potions
// Level geometry probed by enemies stays on the engine's "Default".
#pragma once

namespace level::layers {

inline constexpr int Player = 8;
inline constexpr int Crate = 9;
inline constexpr int Enemies = 10;
inline constexpr int Traps = 11;
inline constexpr int Ground = 12;
inline constexpr int Bullet = 13;
inline constexpr int Pickups = 14;

// Gives the layers above their names (at start, from the level subsystem).
void Register();

}  // namespace level::layers
