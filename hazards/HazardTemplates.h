// The templates of the level's hazards, placed by these names in level files
// (their fields set by the objects' properties), and the short-lived effects
// they show. Sizes follow the art at 64 px = 1 world unit.
//
// Tags: "Traps" for what kills on touch (missile traps, fire, bombs, barrels,
// saws), "Ground" for what the character stands on (platforms, bouncers),
// "Untagged" for homing missiles (they kill by distance) and graves. Layers:
// "Traps" for hazards, "Default" for platforms (the enemies' probes see them),
// "Crate" for crates.
#pragma once

namespace hazards {

inline constexpr const char* kMissileTrap = "MissileTrap";
inline constexpr const char* kHomingMissiles[4] = {"HomingMissileRed", "HomingMissileOrange", "HomingMissileGreen",
                                                   "HomingMissileBlue"};
inline constexpr const char* kFireTrap = "FireTrap";
inline constexpr const char* kFire = "Fire";
inline constexpr const char* kBomb = "Bomb";
inline constexpr const char* kBarrel = "Barrel";
inline constexpr const char* kBouncer = "Bouncer";
inline constexpr const char* kGraves = "Graves";
inline constexpr const char* kShuttlePlatform = "ShuttlePlatform";
inline constexpr const char* kSwingPlatformRight = "SwingPlatformRight";
inline constexpr const char* kSwingPlatformUp = "SwingPlatformUp";
inline constexpr const char* kSaw = "Saw";
inline constexpr const char* kCrate = "Crate";

// Effects: whoever creates one removes it (explosions 5 s, impacts 2 s,
// smoke puffs 0.5 s).
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kSmokePuff = "SmokePuff";
inline constexpr const char* kBulletImpact = "BulletImpact";
inline constexpr const char* kEnemyDeathEffect = "EnemyDeathEffect";

void RegisterHazardTemplates();

}  // namespace hazards
