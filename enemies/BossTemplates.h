// The bosses' templates. "BossGiantSpring" and "BossGiantDesert": the giant
// in two looks, a 3.2-unit frame with its feet 1.2 below the pivot (so a
// level places it 1.2 above the ground, and its two patrol marks at the same
// height), a dynamic body of mass 1.5 and gravity scale 3 that cannot turn (its
// jump of 700 lands in about 0.6 s), its strike area (a
// circle in front, off until it strikes), its ground probe under its feet
// and its three sound sources. Its key is "KeyPurple" unless the level says
// another. "GiantDeathEffect<Look>" shows it falling where it died.
//
// "BossZombie" and "BossZombieKey" (the same with `giveKey`, leaving a
// "KeyPurple"): the zombie the graves raise, a 2.4-unit frame with its feet
// 0.6 below the pivot (where the graves stand), a dynamic body of mass 1.2 and
// gravity scale 3 that cannot turn, reaching forward to its hands, its ground
// probe at its feet and its four sound sources. A level picks the one with
// the key by the graves' `zombiePrefab`. "ZombieRiseEffect" throws up earth
// where it climbs out; "ZombieDeathEffect" shows it falling where it died.
#pragma once

namespace enemies {

inline constexpr const char* kGiantLooks[2] = {"Spring", "Desert"};
inline constexpr const char* kZombie = "BossZombie";
inline constexpr const char* kZombieWithKey = "BossZombieKey";
inline constexpr const char* kZombieRiseEffect = "ZombieRiseEffect";
inline constexpr const char* kZombieDeathEffect = "ZombieDeathEffect";

void RegisterBossTemplates();

}  // namespace enemies
