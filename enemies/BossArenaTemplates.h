// The arena boss "ArenaBoss" (tag "Boss", layer "Enemies"): Boss on a
// kinematic body with a trigger box, and the animation state machine its
// state behaviours run on:
//
//   Intro --idle--> Idle <--jump/idle--> Jump          (first phase)
//   Intro --jump--> Jump
//   Idle, Jump --stageTwo--> Rage --idle/jump--> Idle2 <--> Jump2  (second phase)
//   any state --death--> Death
//
// Intro and Rage (the roar into the second phase) carry introBehavior and
// wait for their clip to end; the idle and jump states carry IdleBehavior
// and JumpBehavior, quicker in the second phase; Death carries
// DeathBehavior. Phase changes are checked before the moves, so the call
// for the second phase is never lost behind a "jump".
//
// Its look: ArenaBossLook turns it toward the character and shows the hit
// pose for a moment when it loses hit points.
#pragma once

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>
#include <memory>
#include <string>

namespace enemies {

class Boss;

inline constexpr const char* kArenaBossTemplate = "ArenaBoss";
// Clip names of the arena's sounds (synthesised, BossArenaTemplates.cpp).
inline constexpr const char* kArenaRoarClip = "arenaRoar";
inline constexpr const char* kArenaFallClip = "arenaFall";
inline constexpr const char* kArenaHurtClip = "arenaHurt";
inline constexpr const char* kArenaThemeClip = "arenaTheme";
inline constexpr const char* kArenaWinClip = "arenaWin";

std::shared_ptr<const engine::AnimatorController> ArenaBossAnimations();
void RegisterBossArenaTemplates();

// Clears triggers left over from the state before, so that a pick made on
// entering (introBehavior's) is the one taken.
class ResetTriggersBehavior : public engine::StateBehaviour {
public:
    const char* TypeName() const override { return "ResetTriggersBehavior"; }
    void OnStateEnter(engine::Animator& a) override;
};

// Plays the sound on the animated object's child of that name on entering.
class SoundBehavior : public engine::StateBehaviour {
public:
    explicit SoundBehavior(std::string child = "") : child(std::move(child)) {}
    const char* TypeName() const override { return "SoundBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;
    std::string child;
};

// The boss's look beyond its clips: faces the character, and after each
// loss of hit points shows its phase's hit pose for `hitSeconds`.
class ArenaBossLook : public engine::Behaviour {
public:
    const char* TypeName() const override { return "ArenaBossLook"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    float hitSeconds = 0.12f;
    float hitLeft = 0;
    int32_t lastHealth = 0;
    engine::Ref<Boss> boss;
    engine::Ref<engine::Object> target;  // the character, found at the start
};

}  // namespace enemies
