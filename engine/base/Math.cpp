/*
 * Carries out the matrix maths behind an object's three angles: FromEuler composes a rotation from
 * degrees, and ToEuler takes one apart again, passing each angle through WrapDegrees. The two rely
 * on the same order and signs in RotX, RotY and RotZ, so a change to one needs the matching change
 * in the other.
 */
#include "engine/base/Math.h"

namespace engine {

Mat3 Mat3::operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = (*this)(i, 0) * o(0, j) + (*this)(i, 1) * o(1, j) + (*this)(i, 2) * o(2, j);
    return r;
}

Vec3 Mat3::operator*(Vec3 v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Mat3 Mat3::Transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = (*this)(j, i);
    return r;
}

Mat3 Mat3::Inverse() const {
    const Mat3& a = *this;
    float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    // A determinant this near zero gives the all-zero matrix instead of a division: a uniform
    // scale of 0.00005 has 1.25e-13 and counts as singular.
    if (std::fabs(det) < 1e-12f) return Mat3{std::array<float, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}};
    float inv = 1.0f / det;
    Mat3 r;
    r(0, 0) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) * inv;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
    r(1, 0) = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) * inv;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
    r(2, 0) = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) * inv;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
    return r;
}

static Mat3 RotX(float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return Mat3{{1, 0, 0, 0, c, -s, 0, s, c}};
}
static Mat3 RotY(float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return Mat3{{c, 0, s, 0, 1, 0, -s, 0, c}};
}
static Mat3 RotZ(float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return Mat3{{c, -s, 0, s, c, 0, 0, 0, 1}};
}

Mat3 Mat3::FromEuler(Vec3 d) { return RotY(d.y) * RotX(d.x) * RotZ(d.z); }

Mat3 Mat3::Scale(Vec3 s) { return Mat3{{s.x, 0, 0, 0, s.y, 0, 0, 0, s.z}}; }

float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    // fmod keeps the sign of d, so -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    // Snap values that are 360 within rounding back to 0, so that a full turn reads 0.
    if (r >= 359.9995f) r = 0;
    return r;
}

// Inverse of R = Ry * Rx * Rz. Row 1 of R is (cx*sz, cx*cz, -sx).
Vec3 Mat3::ToEuler() const {
    const Mat3& r = *this;
    float sx = -r(1, 2);
    // Rounding can push the entry just past 1, where asin would give NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    // asin gives -90..90, so a larger x returns as another triple for the same rotation: (120, 0,
    // 0) reads (60, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {  // gimbal lock: fold z into y
        // With x at 90 only y - z can be recovered: y = 50, z = 20 reads back as y = 30, z = 0. At
        // -90 it is y + z.
        y = std::atan2(-r(2, 0), r(0, 0));
        z = 0;
    }
    auto clean = [](float rad) {
        float d = rad * kRadToDeg;
        float rounded = std::round(d);
        if (std::fabs(d - rounded) < 1e-3f) d = rounded;  // 179.99997 reads 180
        return WrapDegrees(d);
    };
    return {clean(x), clean(y), clean(z)};
}

}  // namespace engine
