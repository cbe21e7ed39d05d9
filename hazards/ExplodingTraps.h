// Three simple hazards: a fire trap that lights a fire every 8 s (each
// burns 5.8 s), a bomb that explodes when the character or a bullet touches
// it and waits, switched off, for a checkpoint respawn, and a barrel that a
// bullet blows up for good. Whether touching a fire, bomb or barrel kills
// is the character's own contact handling, by the object's tag.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace level {
class SoundManager;
}

namespace hazards {

class FireTrapController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "FireTrapController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    engine::Template FirePrefab;

    static constexpr double kBurnSeconds = 5.8;
    static constexpr double kCycleSeconds = 8;

private:
    engine::Routine GenerateFire();
    engine::Ref<engine::Object> fire_;  // the fire burning now, for snapshots
};

class BombTrapController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BombTrapController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    engine::Template explosionPrefab;
    engine::Ref<level::SoundManager> soundManager;
};

class BarrelController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BarrelController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    engine::Ref<level::SoundManager> soundManager;
    engine::Template explosionPrefab;
};

}  // namespace hazards
