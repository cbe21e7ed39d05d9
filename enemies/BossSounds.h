// The bosses' own sounds, from the synthesiser: the giant's stomping patrol,
// its chase roar and its strike; the zombie's rising, groans, chase snarls
// and swipe. Defined once, when the enemies register.
#pragma once

namespace enemies {

void DefineBossClips();

inline constexpr const char* kGiantPatrolClip = "giantPatrol";
inline constexpr const char* kGiantFollowClip = "giantFollow";
inline constexpr const char* kGiantAttackClip = "giantAttack";
inline constexpr const char* kZombieRiseClip = "zombieRise";
inline constexpr const char* kZombieAttackClip = "zombieAttack";
inline constexpr const char* kZombieGroanClips[2] = {"zombieGroan0", "zombieGroan1"};
inline constexpr const char* kZombieFollowClips[2] = {"zombieSnarl0", "zombieSnarl1"};

}  // namespace enemies
