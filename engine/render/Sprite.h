// Sprites and their renderer component. A sprite names an image file (SVG
// or PNG, relative to the assets folder) and how big it is in the world; the
// renderer draws it at the object's transform in draw order.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string image;       // e.g. "characters/CuteBoy/idle_0.svg"; empty = nothing to draw
    Vec2 size{1, 1};         // world units covered by the whole image (or by `region`)
    Vec2 pivot{0.5f, 0.5f};  // 0..1 from the image's left and bottom edge
    // A region of the image in pixels of the file (x, y, w, h; top-left origin);
    // all zero = the whole image. Tilesets use this.
    int regionX = 0, regionY = 0, regionW = 0, regionH = 0;
    bool operator==(const Sprite&) const = default;
    bool empty() const { return image.empty(); }
    static Sprite Of(std::string image, Vec2 size = {1, 1}) {
        Sprite s;
        s.image = std::move(image);
        s.size = size;
        return s;
    }
};

class SpriteRenderer : public Component {
public:
    const char* TypeName() const override { return "SpriteRenderer"; }
    void Fields(FieldVisitor& v) override;
    Sprite sprite;
    Color color = Color::White();
    int sortingOrder = 0;  // higher draws later (on top)
    bool flipX = false;
    bool flipY = false;
    // Repeats the sprite across `tiledSize` world units (backdrops); 0 = off.
    Vec2 tiledSize{0, 0};
    // Tiled sprites only: how much the pattern slides back as the view moves
    // sideways, 0..1. A backdrop layer that the camera carries stands still
    // on screen at 0 and passes at the speed of the world at 1; the values in
    // between give depth (far mountains low, near hills higher). Worked out
    // from the view at draw time, so it never lags the camera. The pattern
    // slides within one picture's width, so `tiledSize.x` should cover the
    // view plus two pictures.
    float scrollLag = 0;
};

}  // namespace engine
