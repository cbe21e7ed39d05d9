// The trauma camera shake. A StressReceiver on the main camera gathers
// stress (trauma, 0..1) from TraumaInducers on effect objects, and shakes
// the camera by Perlin noise scaled by trauma^TraumaExponent, but only in
// frames in which the shake flag (shakeRequested) is set; the trauma drains at 1 per
// second in those frames only.
//
// The shake lives in the camera's local position and rotation: each frame
// the last offsets are replaced by new ones, and removed once the shake has
// died down. A follow rig placing the camera keeps the translation offset
// (see CameraOffset in engine/FollowCamera.h); the view shows the turn
// about z as a roll (engine/Camera.h).
//
// Also here: the follow camera's animation state machine, whose bools
// "SmallShake" and "BigShake" wobble the rig while either is set.
// Units: world units, degrees, game seconds.
#pragma once

#include "engine/core.h"
#include "engine/render.h"
#include "engine/base.h"

#include <memory>

namespace engine {
class AnimatorController;
}

namespace level {

// Set for the frames in which a missile reached the character; the shake
// runs only then, and an inducer clears it. The missiles set it under their
// own name (HomingMissile::doShake, a reference to this one).
extern bool shakeRequested;

class StressReceiver : public engine::Behaviour, public engine::CameraOffset {
public:
    const char* TypeName() const override { return "StressReceiver"; }
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;
    engine::Vec2 ViewOffset() const override { return _lastPosition.xy(); }

    // Adds stress; the trauma stays within 0..1.
    void InduceStress(float stress);

    float _trauma = 0;
    engine::Vec3 _lastPosition{};               // translation offset of the last shaking frame
    engine::Vec3 _lastRotation{};               // rotation offset of the last shaking frame, degrees
    float TraumaExponent = 1;                   // shake = trauma^TraumaExponent, at most 1; no trauma, no shake
    engine::Vec3 MaximumAngularShake{5, 5, 5};  // degrees per axis
    engine::Vec3 MaximumTranslationShake{0.75f, 0.75f, 0.75f};  // units per axis

private:
    void RemoveLastOffsets();
};

// On an effect object: after `Delay` seconds it stresses every receiver
// within `Range`, by MaximumStress at its own position falling to nothing at
// the range's edge (1 - (d / Range)^2), then clears HomingMissile::doShake.
// A Range of 0 or less stresses nobody.
class TraumaInducer : public engine::Behaviour {
public:
    const char* TypeName() const override { return "TraumaInducer"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    engine::Routine InduceCor();
    // The stress a receiver `distance` units away gets (0 at or past Range).
    float StressAt(float distance) const;

    float Delay = 1;  // seconds
    float MaximumStress = 0.6f;
    float Range = 45;  // units
};

// The follow camera's states: "Still", "SmallShake" and "BigShake", chosen by
// the bools of the same names (BigShake wins when both are set).
std::shared_ptr<const engine::AnimatorController> FollowCameraAnimations();

// Wobbles of the follow camera in its shake states, units and hertz.
inline constexpr float kSmallShakeAmplitude = 0.12f, kSmallShakeFrequency = 18;
inline constexpr float kBigShakeAmplitude = 0.35f, kBigShakeFrequency = 24;
inline constexpr float kBigShakeSettle = 1.5f;  // seconds for the big shake to die down

}  // namespace level
