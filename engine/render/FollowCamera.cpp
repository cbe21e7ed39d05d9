#include "engine/render/FollowCamera.h"

#include "engine/render/Camera.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FollowCamera::Fields(FieldVisitor& v) {
    v.Field("follow", follow);
    v.Shown("confiner", confiner.get());
    v.Field("damping", damping);
    v.Field("offset", offset);
    v.Field("orthographicSize", orthographicSize);
    v.Field("aspect", aspect);
    v.Field("noiseAmplitude", noiseAmplitude);
    v.Field("noiseFrequency", noiseFrequency);
}

void FollowCamera::OnEnable() { cutPending_ = true; }

void FollowCamera::Cut() { cutPending_ = true; }

Vec2 FollowCamera::TargetPoint() const {
    Object* t = follow.get();
    if (!t) return object().position().xy();
    Vec2 p = t->position().xy();
    // Follow where the body is drawn, so the picture does not shake.
    if (auto* body = t->GetComponent<RigidBody2D>(); body && scene().game())
        p = body->InterpolatedPosition(scene().game()->interpolation());
    float side = t->right().x < 0 ? -1.0f : 1.0f;
    return p + Vec2{offset.x * side, offset.y};
}

Vec2 FollowCamera::Confine(Vec2 c) const {
    BoxCollider2D* box = confiner.get();
    if (!box) return c;
    Vec2 center = box->object().position().xy() + box->offset();
    Vec2 half = box->size() * 0.5f;
    Vec2 view = HalfView();
    auto clampAxis = [](float v, float lo, float hi) { return lo > hi ? (lo + hi) / 2 : std::clamp(v, lo, hi); };
    return {clampAxis(c.x, center.x - half.x + view.x, center.x + half.x - view.x),
            clampAxis(c.y, center.y - half.y + view.y, center.y + half.y - view.y)};
}

void FollowCamera::LateUpdate() {
    // The view takes the shape of the area it is drawn in, before it is
    // confined, so that no frame shows past the boundary after a resize.
    if (Game* game = scene().game(); game && game->screen().known()) aspect = game->screen().area().aspect();
    Vec2 target = TargetPoint();
    Vec2 now = object().position().xy();
    if (cutPending_) {
        now = target;
        cutPending_ = false;
    } else {
        float dt = Time::deltaTime();
        auto approach = [dt](float from, float to, float damp) {
            if (damp <= 0) return to;
            return from + (to - from) * (1.0f - std::exp(-dt * 3.0f / damp));
        };
        now = {approach(now.x, target.x, damping.x), approach(now.y, target.y, damping.y)};
    }
    now = Confine(now);
    object().SetPosition({now.x, now.y, object().position().z});
    if (Camera* main = Camera::Main(scene())) {
        // The wobble is confined too: at an edge of the boundary it shakes
        // inwards only, so no frame shows past the level.
        Vec2 view = Confine(now + Noise());
        for (auto* nudge : main->object().GetComponents<CameraOffset>()) view += nudge->ViewOffset();
        main->object().SetPosition({view.x, view.y, main->object().position().z});
        main->orthographicSize = orthographicSize;
    }
}

Vec2 FollowCamera::Noise() const {
    if (noiseAmplitude == 0) return {};
    // Two far-apart rows of the noise, one per axis, so they move apart.
    float t = static_cast<float>(Time::time()) * noiseFrequency;
    return Vec2{2 * PerlinNoise(17.5f, t) - 1, 2 * PerlinNoise(41.5f, t) - 1} * noiseAmplitude;
}

}  // namespace engine
