// The state behaviours of the arena boss's animation state machine. Each
// instance belongs to one state of one boss; "the animated object" is the
// object whose Animator runs the state. The triggers they fire ("jump",
// "idle") are their only contract with the machine, which the arena's boss
// template builds (BossArenaTemplates.h).
#pragma once

#include "engine/render.h"
#include "engine/base.h"

#include <cstdint>

namespace enemies {

class Boss;

// Waits a random time in [minTime, maxTime], then asks for "jump" on every
// frame until the state is left.
class IdleBehavior : public engine::StateBehaviour {
public:
    IdleBehavior() = default;
    IdleBehavior(float minTime, float maxTime) : minTime(minTime), maxTime(maxTime) {}
    const char* TypeName() const override { return "IdleBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;
    void OnStateUpdate(engine::Animator& a) override;

    float timer = 0;  // seconds left
    float minTime = 0, maxTime = 0;
};

// Chases the character along the boss's own height for a random time in
// [minTime, maxTime], then asks for "idle" on every frame until the state is
// left, chasing on meanwhile.
class JumpBehavior : public engine::StateBehaviour {
public:
    JumpBehavior() = default;
    JumpBehavior(float minTime, float maxTime, float speed) : minTime(minTime), maxTime(maxTime), speed(speed) {}
    const char* TypeName() const override { return "JumpBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;
    void OnStateUpdate(engine::Animator& a) override;

    float timer = 0;
    float minTime = 0, maxTime = 0;
    engine::Ref<engine::Object> playerPos;  // the object tagged "Player", found on entering
    float speed = 0;                        // units per second
};

// Marks the boss dead: from then on it hurts no one.
class DeathBehavior : public engine::StateBehaviour {
public:
    const char* TypeName() const override { return "DeathBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;

    engine::Ref<Boss> boss;  // found on entering
};

// Picks the first move at random: "jump" or "idle", one half each.
class introBehavior : public engine::StateBehaviour {
public:
    const char* TypeName() const override { return "introBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;

    int32_t rand = 0;  // the last pick: 1 asked for "jump", 0 for "idle"
};

// A random number in [min, max], both ends included.
float RandomInclusive(float min, float max);

}  // namespace enemies
