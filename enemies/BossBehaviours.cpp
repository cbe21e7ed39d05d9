/*
 * Turns the states of the boss's machine into timed or one-off actions. The idle and jump states
 * draw a duration on entering, count it down on each update and then fire the trigger that lets
 * the machine move on. The intro fires its trigger at once, and the death state only sets a flag
 * on the Boss.
 */
#include "enemies/BossBehaviours.h"

#include "enemies/Boss.h"
#include "engine/core.h"
#include "engine/base.h"

#include <algorithm>
#include <cmath>

namespace enemies {

float RandomInclusive(float min, float max) {
    // A whole number of 2^24 steps, drawn from 0 to 2^24 itself, reaches
    // both ends, which a draw in [min, max) never does.
    constexpr int32_t kSteps = 1 << 24;
    // The + 1 is there because Range leaves out its upper bound. With min 1 and max 3, a draw of 0
    // gives 1, 2^23 gives 2 and 2^24 gives 3.
    float t = static_cast<float>(engine::Random::Range(0, kSteps + 1)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

void IdleBehavior::Fields(engine::FieldVisitor& v) {
    v.Field("timer", timer);
    v.Field("minTime", minTime);
    v.Field("maxTime", maxTime);
}

void IdleBehavior::OnStateEnter(engine::Animator&) { timer = RandomInclusive(minTime, maxTime); }

void IdleBehavior::OnStateUpdate(engine::Animator& a) {
    if (timer <= 0) a.SetTrigger("jump");
    else timer -= engine::Time::deltaTime();
}

void JumpBehavior::Fields(engine::FieldVisitor& v) {
    v.Field("timer", timer);
    v.Field("minTime", minTime);
    v.Field("maxTime", maxTime);
    v.Field("playerPos", playerPos);
    v.Field("speed", speed);
}

void JumpBehavior::OnStateEnter(engine::Animator& a) {
    playerPos.Reset(a.scene().FindWithTag("Player"));
    timer = RandomInclusive(minTime, maxTime);
}

void JumpBehavior::OnStateUpdate(engine::Animator& a) {
    if (timer <= 0) a.SetTrigger("idle");
    else timer -= engine::Time::deltaTime();
    engine::Object* target = playerPos.get();
    if (!target) return;
    engine::Object& self = a.object();
    const engine::Vec3 at = self.position();
    const float goal = target->position().x;
    // A negative speed counts as 0, since std::clamp needs its lower bound, -step, to be no
    // greater than step.
    const float step = std::max(0.0f, speed) * engine::Time::deltaTime();
    const float dx = std::clamp(goal - at.x, -step, step);  // never past the character
    self.SetPosition({at.x + dx, at.y, 0});
}

void DeathBehavior::Fields(engine::FieldVisitor& v) { v.Shown("boss", boss.get()); }

void DeathBehavior::OnStateEnter(engine::Animator& a) {
    boss.Reset(a.object().GetComponent<Boss>());
    if (Boss* b = boss.get()) b->isDead = true;
}

void introBehavior::Fields(engine::FieldVisitor& v) { v.Field("rand", rand); }

void introBehavior::OnStateEnter(engine::Animator& a) {
    rand = engine::Random::Range(0, 2);
    a.SetTrigger(rand == 1 ? "jump" : "idle");
}

}  // namespace enemies
