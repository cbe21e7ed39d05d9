// The orthographic camera and the mapping between the world and the screen.
//
// Units: world units (y up) and screen pixels (origin at the window's
// top-left corner, y down). `orthographicSize` is half the height of the
// view in world units, so the number of world units across depends on the
// window's shape, never the height. The view is centred on the camera
// object's world position and turns with the camera's turn in the plane
// (about z, anticlockwise; the world then turns the other way on screen).
// Turns about x and y are ignored: the view is always flat on.
//
// The main camera is the first active object tagged "MainCamera" that has a
// Camera. A camera that follows a body should follow
// RigidBody2D::InterpolatedPosition(game.interpolation()), as the renderer
// draws bodies there; following the body's object instead makes it shake.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {

class Scene;

struct WorldRect {
    Vec2 min, max;  // world units; min is the bottom-left corner
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// What one camera sees in a window of a given size: the maths of drawing.
struct CameraView {
    Vec2 center{0, 0};                            // world point at the middle of the window
    float orthographicSize = 5.4f;                // half the view height, world units
    int screenWidth = 1920, screenHeight = 1080;  // pixels
    float roll = 0;                               // degrees the view is turned, anticlockwise

    float PixelsPerUnit() const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // Everything on screen: with a roll, the box around the turned view.
    WorldRect VisibleRect() const;
};

class Camera : public Component {
public:
    const char* TypeName() const override { return "Camera"; }
    void Fields(FieldVisitor& v) override;

    float orthographicSize = 5.4f;  // half the view height, world units (> 0)
    Color backgroundColor = Color::FromRgb255(49, 77, 121);

    // The view in a window of this size, centred on `center` (by default
    // the object's world position).
    CameraView View(int screenWidth, int screenHeight) const;
    CameraView View(int screenWidth, int screenHeight, Vec2 center) const;

    static Camera* Main(const Scene& scene);
};

}  // namespace engine
