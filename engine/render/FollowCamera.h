// A follow-camera rig: a virtual camera that follows a target with damping,
// kept inside a confining box so the view never shows past it. The main
// camera takes the position of the live rig after every frame's updates.
//
// Switching the rig's object off freezes the view; switching it on again
// cuts straight to the target instead of gliding there.
//
// Shakes: the rig's own noise (`noiseAmplitude`, set by its animations)
// wobbles the main camera around the confined point, so a strong shake may
// show up to its amplitude past the box. A component on the main camera
// that is a CameraOffset (a trauma shake, say) keeps its offset: the rig
// places the camera at the followed point plus every such offset.
// Units: world units, game seconds, hertz.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {

class BoxCollider2D;

// Something on the main camera that moves it away from where a rig puts it.
class CameraOffset {
public:
    virtual ~CameraOffset() = default;
    // World units, added to the rig's point in the plane.
    virtual Vec2 ViewOffset() const = 0;
};

class FollowCamera : public Component {
public:
    const char* TypeName() const override { return "FollowCamera"; }
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;
    UpdateGroup updateGroup() const override { return UpdateGroup::Camera; }

    Ref<Object> follow;             // the target (null: stay)
    Ref<BoxCollider2D> confiner;    // the area the view may show (null: anywhere)
    Vec2 damping{0.25f, 0.35f};     // seconds to close most of the gap, per axis
    Vec2 offset{2.0f, 1.0f};        // from the target to the view's centre (x mirrors with the target)
    float orthographicSize = 5.4f;  // half the view height
    float aspect = 16.0f / 9.0f;    // view width / height; taken from the game's screen when known
    float noiseAmplitude = 0;       // largest wobble per axis, units (0: still)
    float noiseFrequency = 20;      // wobbles per second

    // Puts the view on the target at once.
    void Cut();
    // The view's centre after confining `center`.
    Vec2 Confine(Vec2 center) const;
    // Half the view's width and height.
    Vec2 HalfView() const { return {orthographicSize * aspect, orthographicSize}; }
    // The rig's wobble at this moment, within +-noiseAmplitude per axis.
    Vec2 Noise() const;

private:
    Vec2 TargetPoint() const;
    bool cutPending_ = true;
};

}  // namespace engine
