// A follow-camera rig: a virtual camera that follows a target with damping,
// kept inside a confining box so the view never shows past it. The main
// camera takes the position of the live rig after every frame's updates.
//
// Switching the rig's object off freezes the view; switching it on again
// cuts straight to the target instead of gliding there.
// Units: world units and game seconds.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class BoxCollider2D;

class FollowCamera : public Component {
public:
    const char* TypeName() const override { return "FollowCamera"; }
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;

    Ref<Object> follow;              // the target (null: stay)
    Ref<BoxCollider2D> confiner;     // the area the view may show (null: anywhere)
    Vec2 damping{0.25f, 0.35f};      // seconds to close most of the gap, per axis
    Vec2 offset{2.0f, 1.0f};         // from the target to the view's centre (x mirrors with the target)
    float orthographicSize = 5.4f;   // half the view height
    float aspect = 16.0f / 9.0f;     // view width / height; the window sets it

    // Puts the view on the target at once.
    void Cut();
    // The view's centre after confining `center`.
    Vec2 Confine(Vec2 center) const;

private:
    Vec2 TargetPoint() const;
    bool cutPending_ = true;
};

}  // namespace engine
