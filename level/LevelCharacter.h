// What the level asks of the character it made for an attempt. The player
// part's movement behaviour is one; the level knows the character by this
// alone, so it does not build on the player part.
#pragma once

#include "engine/base.h"
#include "engine/core.h"

namespace level {

class LevelCharacter : public engine::Behaviour {
public:
    // The attempt is over: no control, no steering, the dead pose.
    virtual void Freeze() = 0;
    // The dead body falls on through what killed it: held sideways, its circle off.
    virtual void FallDead() = 0;
    // A respawn is coming: the potions' effects end with the life that drank them.
    virtual void ForgetPotions() = 0;
    // Alive again at `at`, with the control back.
    virtual void Respawn(engine::Vec3 at) = 0;
    // The level is won: standing still, no control.
    virtual void Stop() = 0;
    // The shoot button works (the blue potion).
    virtual bool CanShoot() const = 0;
};

}  // namespace level
