// The giant boss. For now only its class-wide state, which outlives scene
// loads and which the level session and the character's contacts read and
// write before the giant itself fights: its patrol and attack flags and the
// key it dropped.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace enemies {

class BossGiant : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BossGiant"; }
    static bool bossIsPatrolling;                         // the giant walks its beat
    static bool bossIsAttacking;                          // the giant chases the character
    static engine::Ref<engine::Object> keyGeneratedBoss;  // the key it dropped
    static void ListStatics(engine::FieldVisitor& v);
    // After a death, a reload or leaving a level: back on patrol.
    static void Calm();
    // The character stepped on a danger mark: the giant attacks.
    static void Alarm();
};

}  // namespace enemies
