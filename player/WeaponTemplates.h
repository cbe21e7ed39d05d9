// The arena's character set: the character "ArenaPlayer" (tag "Player",
// layer "Player", a body that runs on the ground, Player, and its Weapon
// on a child "Weapon" with the muzzle "ShotPoint"), the shot
// "ArenaProjectile" (layer "Bullet", a small trigger circle), and the two
// explosions a hit leaves, "ArenaExplosion" and "ArenaSparks".
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {
class AudioSource;
}

namespace player {

// Plays a sound as its object starts: an effect's bang.
class SoundOnStart : public engine::Behaviour {
public:
    const char* TypeName() const override { return "SoundOnStart"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    engine::Ref<engine::AudioSource> sound;
};

// On the weapon: the character it belongs to faces the way it aims, and
// the weapon moves to that hand (`handX` units from the character's centre).
class FaceTheAim : public engine::Behaviour {
public:
    const char* TypeName() const override { return "FaceTheAim"; }
    void Fields(engine::FieldVisitor& v) override;
    void LateUpdate() override;
    float handX = 0.15f;
    bool facingLeft = false;
};

inline constexpr const char* kArenaPlayerTemplate = "ArenaPlayer";
inline constexpr const char* kArenaProjectileTemplate = "ArenaProjectile";
inline constexpr const char* kArenaExplosionTemplate = "ArenaExplosion";
inline constexpr const char* kArenaSparksTemplate = "ArenaSparks";

// Clip names of the arena character's sounds (synthesised, WeaponTemplates.cpp).
inline constexpr const char* kArenaShotClip = "arenaShot";
inline constexpr const char* kArenaHitClip = "arenaHit";

void RegisterWeaponTemplates();

}  // namespace player
