/*
 * Maps between world units and screen pixels for an orthographic camera, and picks a scene's main
 * camera. Camera::View copies the component's size and the object's roll into a CameraView, which
 * then calculates without the scene. Both conversions share one scale and turn by opposite angles,
 * so a change to one needs its mirror in the other.
 */
#include "engine/render/Camera.h"

#include "engine/core.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kSmallestSize = 0.01f;  // a zero or negative size would divide by zero
}

float CameraView::PixelsPerUnit() const {
    // The size is half the visible height: size 5 on 1080 pixels gives 1080 / 10 = 108.
    return float(screenHeight) / (2.0f * std::max(orthographicSize, kSmallestSize));
}

namespace {

// `v` turned anticlockwise by `degrees`.
Vec2 Turned(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Vec2 CameraView::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    Vec2 d = Turned(world - center, -roll);
    // Screen y grows downwards, so the world's y is subtracted.
    return {d.x * ppu + screenWidth * 0.5f, screenHeight * 0.5f - d.y * ppu};
}

Vec2 CameraView::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    Vec2 d{(screen.x - screenWidth * 0.5f) / ppu, (screenHeight * 0.5f - screen.y) / ppu};
    return Turned(d, roll) + center;
}

WorldRect CameraView::VisibleRect() const {
    float halfH = std::max(orthographicSize, kSmallestSize);
    float halfW = halfH * float(screenWidth) / float(std::max(screenHeight, 1));
    if (roll != 0) {
        float r = roll * kDegToRad, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
        // Half extents of the upright box enclosing the turned view; a roll of 90 swaps width and
        // height.
        float w = halfW * c + halfH * s, h = halfW * s + halfH * c;
        halfW = w;
        halfH = h;
    }
    return {{center.x - halfW, center.y - halfH}, {center.x + halfW, center.y + halfH}};
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("backgroundColor", backgroundColor);
}

CameraView Camera::View(int w, int h) const { return View(w, h, object().position().xy()); }

CameraView Camera::View(int w, int h, Vec2 center) const {
    CameraView view;
    view.center = center;
    view.orthographicSize = orthographicSize;
    view.screenWidth = w;
    view.screenHeight = h;
    view.roll = WrapDegrees(object().rotation().z);
    return view;
}

Camera* Camera::Main(const Scene& scene) {
    // Disabled cameras are passed over; callers must handle null.
    for (Object* o : scene.FindGameObjectsWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled) return c;
    return nullptr;
}

}  // namespace engine
