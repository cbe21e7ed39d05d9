// The bosses' templates. "BossGiantSpring" and "BossGiantDesert": the giant
// in two looks, a 3.2-unit frame with its feet 1.2 below the pivot (so a
// level places it 1.2 above the ground, and its two patrol marks at the same
// height), a dynamic body of mass 1.5 and gravity scale 3 that cannot turn (its
// jump of 700 lands in about 0.6 s), its strike area (a
// circle in front, off until it strikes), its ground probe under its feet
// and its three sound sources. Its key is "KeyPurple" unless the level says
// another. "GiantDeathEffect<Look>" shows it falling where it died.
#pragma once

namespace enemies {

inline constexpr const char* kGiantLooks[2] = {"Spring", "Desert"};

void RegisterBossTemplates();

}  // namespace enemies
