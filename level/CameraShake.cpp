/*
 * Shakes the camera in two independent ways. In the first, an inducer waits, adds stress by
 * distance to the receivers in its scene and clears a global flag, while a receiver turns its
 * trauma into noise offsets only as long as that flag is set. The receiver remembers the offsets
 * it applied so that the next frame can replace them. The second way uses neither trauma nor flag:
 * animator states set the noise of the follow rig.
 */
#include "level/CameraShake.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"

#include <algorithm>
#include <cmath>

namespace level {

bool shakeRequested = false;

using engine::Vec3;

namespace {

// The time axis of the noise runs 25 samples per second of game time.
constexpr float kNoiseRate = 25;

// Works per axis: a maximum of 0.75, noise of 0.5 and shake of 0.4 give an offset of 0.15.
Vec3 Scaled(Vec3 maximum, Vec3 noise, float shake) {
    return Vec3{maximum.x * noise.x, maximum.y * noise.y, maximum.z * noise.z} * shake;
}

}  // namespace

void StressReceiver::Fields(engine::FieldVisitor& v) {
    v.Field("_trauma", _trauma);
    v.Field("_lastPosition", _lastPosition);
    v.Field("_lastRotation", _lastRotation);
    v.Field("TraumaExponent", TraumaExponent);
    v.Field("MaximumAngularShake", MaximumAngularShake);
    v.Field("MaximumTranslationShake", MaximumTranslationShake);
}

// Stress adds up but is capped: two hits of 0.6 give 1, not 1.2.
void StressReceiver::InduceStress(float stress) { _trauma = std::clamp(_trauma + stress, 0.0f, 1.0f); }

// Subtracts only what this receiver added, so movement written by others is kept.
void StressReceiver::RemoveLastOffsets() {
    engine::Object& o = object();
    o.SetLocalPosition(o.localPosition() - _lastPosition);
    o.SetLocalRotation(o.localRotation() - _lastRotation);
    _lastPosition = {};
    _lastRotation = {};
}

void StressReceiver::Update() {
    // While the flag is clear, remaining trauma and any applied offset stay as they are.
    if (!shakeRequested) return;
    // No trauma is no shake, whatever the exponent (0 to the power 0 would
    // shake a calm camera at full strength for ever).
    float trauma = std::clamp(_trauma, 0.0f, 1.0f);
    // An exponent above 1 softens weak trauma: 0.5 with exponent 2 shakes at 0.25.
    float shake = trauma > 0 ? std::clamp(std::pow(trauma, TraumaExponent), 0.0f, 1.0f) : 0.0f;
    // Written as a negation so that a NaN from an odd exponent ends here too.
    if (!(shake > 0)) {
        if (_lastPosition == Vec3{} && _lastRotation == Vec3{}) return;
        RemoveLastOffsets();
        return;
    }
    float t = static_cast<float>(engine::Time::time()) * kNoiseRate;
    // Stretches the noise so that 0 becomes -1 and 1 stays 1. Each of the six axes has its own
    // first coordinate, which keeps them from moving alike.
    auto n = [t](int s) { return 2 * engine::PerlinNoise(static_cast<float>(s), t) - 1; };
    Vec3 position = Scaled(MaximumTranslationShake, {n(0), n(1), n(2)}, shake);
    Vec3 rotation = Scaled(MaximumAngularShake, {n(3), n(4), n(5)}, shake);
    engine::Object& o = object();
    // Adds only the change since the last offset: going from 0.3 to 0.1 moves the camera by -0.2.
    o.SetLocalPosition(o.localPosition() + (position - _lastPosition));
    o.SetLocalRotation(o.localRotation() + (rotation - _lastRotation));
    _lastPosition = position;
    _lastRotation = rotation;
    // Drained after use, so the frame shakes at the full value; a trauma of 0.6 lasts about 0.6 s
    // of shaking frames.
    _trauma = std::clamp(_trauma - engine::Time::deltaTime(), 0.0f, 1.0f);
}

void TraumaInducer::Fields(engine::FieldVisitor& v) {
    v.Field("Delay", Delay);
    v.Field("MaximumStress", MaximumStress);
    v.Field("Range", Range);
}

void TraumaInducer::Start() { StartRoutine(InduceCor()); }

float TraumaInducer::StressAt(float distance) const {
    // Also keeps the division below from meeting a zero range.
    if (!(Range > 0) || distance >= Range) return 0;
    float q = std::clamp(distance / Range, 0.0f, 1.0f);
    // Halfway out, with the default 0.6, the stress is 0.6 * (1 - 0.25) = 0.45.
    return MaximumStress * (1 - q * q);
}

engine::Routine TraumaInducer::InduceCor() {
    co_await engine::WaitForSeconds(Delay);
    // The effect's pictures play by themselves; the stress is what is left.
    Vec3 here = object().position();
    for (StressReceiver* receiver : scene().FindComponents<StressReceiver>()) {
        float d = (receiver->object().position() - here).Length();
        if (d <= Range) receiver->InduceStress(StressAt(d));
    }
    // Cleared even if no receiver was in range.
    shakeRequested = false;
}

namespace {

// Sets the follow rig's wobble while the state lasts. With a settle time,
// the wobble dies down over it: a boss's fall is a quake, not an endless
// tremor, though its bool stays set until the level restarts.
class RigWobble : public engine::StateBehaviour {
public:
    RigWobble(float amplitude, float frequency, float settle = 0)
        : amplitude_(amplitude), frequency_(frequency), settle_(settle) {}
    void OnStateEnter(engine::Animator& a) override {
        // Entering the state again starts the wobble at full strength.
        elapsed_ = 0;
        if (auto* rig = a.object().GetComponent<engine::FollowCamera>()) {
            rig->noiseAmplitude = amplitude_;
            rig->noiseFrequency = frequency_;
        }
    }
    void OnStateUpdate(engine::Animator& a) override {
        // Without a settle time the amplitude set on entry holds until the state is left.
        if (settle_ <= 0) return;
        elapsed_ += engine::Time::deltaTime();
        // With an amplitude of 0.35 and a settle time of 1.5 s, 0.175 is left after 0.75 s and
        // nothing from 1.5 s on.
        if (auto* rig = a.object().GetComponent<engine::FollowCamera>())
            rig->noiseAmplitude = amplitude_ * std::max(0.0f, 1 - elapsed_ / settle_);
    }
    void OnStateExit(engine::Animator& a) override {
        if (auto* rig = a.object().GetComponent<engine::FollowCamera>()) rig->noiseAmplitude = 0;
    }

private:
    float amplitude_, frequency_, settle_;
    float elapsed_ = 0;
};

}  // namespace

std::shared_ptr<const engine::AnimatorController> FollowCameraAnimations() {
    static auto c = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("SmallShake");
        c->AddBool("BigShake");
        c->AddState("Still");
        c->AddState("SmallShake").AddBehaviour<RigWobble>(kSmallShakeAmplitude, kSmallShakeFrequency);
        c->AddState("BigShake").AddBehaviour<RigWobble>(kBigShakeAmplitude, kBigShakeFrequency, kBigShakeSettle);
        c->SetDefaultState("Still");
        c->AddAnyStateTransition("BigShake").WhenBool("BigShake", true);
        // Testing BigShake here as well makes the three conditions exclude one another, so for any
        // pair of bools exactly one transition applies.
        c->AddAnyStateTransition("SmallShake").WhenBool("SmallShake", true).WhenBool("BigShake", false);
        c->AddAnyStateTransition("Still").WhenBool("SmallShake", false).WhenBool("BigShake", false);
        return c;
    }();
    return c;
}

}  // namespace level
