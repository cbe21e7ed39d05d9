// Shared by the physics sources only: conversions between the engine's
// transforms and Box2D's, and the tolerances that decide what counts as a
// move made by code.
#pragma once

#include "engine/base.h"
#include "engine/core.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// A pose in the plane: world position and in-plane turn in radians.
struct Pose {
    Vec2 position;
    float angle = 0;
};

// The in-plane turn of an object: the angle of its up axis. It equals the
// z angle unless the object is mirrored, where it is the z angle negated.
inline float PlanarAngle(const Mat3& rotation) {
    Vec3 up = rotation * Vec3{0, 1, 0};
    if (std::fabs(up.x) < 1e-12f && std::fabs(up.y) < 1e-12f) return 0;
    return std::atan2(-up.x, up.y);
}

// +1 when turning the z angle turns the object counter-clockwise on screen,
// -1 when the object is mirrored (by a 180° turn about x or y).
inline float TurnSign(const Mat3& rotation) {
    float det = rotation(0, 0) * rotation(1, 1) - rotation(0, 1) * rotation(1, 0);
    return det < 0 ? -1.0f : 1.0f;
}

inline Pose PoseOf(const Object& o) { return {o.position().xy(), PlanarAngle(Mat3::FromEuler(o.rotation()))}; }

// Grows whenever the object or any ancestor is moved, turned or scaled.
inline uint32_t ChainVersion(const Object& o) {
    uint32_t v = 0;
    for (const Object* p = &o; p; p = p->parent()) v += p->transformVersion();
    return v;
}

// Angle difference wrapped into (-pi, pi].
inline float AngleDelta(float to, float from) {
    constexpr float kPi = 3.14159265358979323846f;
    float d = std::remainder(to - from, 2 * kPi);
    return d <= -kPi ? d + 2 * kPi : d;
}

inline Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Closer than this, a value read back from an object counts as unchanged
// (reading a child's world transform back rounds a little).
inline bool Same(float a, float b) { return std::fabs(a - b) <= 1e-5f + 1e-6f * std::fabs(a); }
inline bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
inline bool SameAngle(float a, float b) { return std::fabs(AngleDelta(a, b)) <= 1e-5f; }
inline bool SamePose(const Pose& a, Vec2 position, float angle) {
    return Same(a.position, position) && SameAngle(a.angle, angle);
}

}  // namespace engine::physics_detail
