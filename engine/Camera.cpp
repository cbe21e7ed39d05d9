/*
 * Maps world points to pixels and back for an orthographic view whose half height is
 * orthographicSize, and finds the scene's main camera.
 */
#include "engine/Camera.h"

#include "engine/Object.h"
#include "engine/Scene.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kSmallestSize = 0.01f;  // a zero or negative size would divide by zero
}

float CameraView::PixelsPerUnit() const {
    // The screen height spans twice the size: 1080 pixels at size 5.4 give 100 pixels per unit.
    return float(screenHeight) / (2.0f * std::max(orthographicSize, kSmallestSize));
}

Vec2 CameraView::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    // Screen y grows downwards, hence the subtraction: on 1920 x 1080 at 100 pixels per unit, a
    // point one unit right of and above the centre lands at (1060, 440).
    return {(world.x - center.x) * ppu + screenWidth * 0.5f, screenHeight * 0.5f - (world.y - center.y) * ppu};
}

Vec2 CameraView::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    return {(screen.x - screenWidth * 0.5f) / ppu + center.x, (screenHeight * 0.5f - screen.y) / ppu + center.y};
}

WorldRect CameraView::VisibleRect() const {
    float halfH = std::max(orthographicSize, kSmallestSize);
    // A window of height zero counts as one pixel high, which avoids dividing by zero.
    float halfW = halfH * float(screenWidth) / float(std::max(screenHeight, 1));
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
    return view;
}

Camera* Camera::Main(const Scene& scene) {
    // Disabled cameras are passed over; callers must expect null.
    for (Object* o : scene.FindGameObjectsWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled) return c;
    return nullptr;
}

}  // namespace engine
