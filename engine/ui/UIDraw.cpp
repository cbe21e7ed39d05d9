// Drawing of the UI elements (UI.h) with the renderer's primitives.
#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui/UI.h"
#include "engine/video.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Multiplies channel by channel, alpha included: white leaves a colour as it is, and a tint with
// alpha 0.5 halves the opacity.
Color Tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The sprite and colour an image shows, given the state of the button,
// toggle or touch button on its object.
void Look(const Object& o, const Image& img, const Sprite*& sprite, Color& color) {
    // The result points into a component and is not a copy, so it must be used before that
    // component changes or goes away.
    sprite = &img.sprite;
    color = img.color;
    if (auto* toggle = o.GetComponent<Toggle>(); toggle && toggle->isOn() && !toggle->onSprite.empty())
        sprite = &toggle->onSprite;
    const Selectable* sel = o.GetComponent<Selectable>();
    const TouchButton* touch = o.GetComponent<TouchButton>();
    // Disabled wins over pressed, and either one's sprite replaces the toggle's onSprite chosen
    // above. A state sprite is drawn in the image's own colour; the tint is applied only when
    // there is no such sprite.
    if (sel && !sel->interactable) {
        if (!sel->disabledSprite.empty()) sprite = &sel->disabledSprite;
        else color = Tinted(color, sel->disabledTint);
    } else if ((sel && sel->pressed()) || (touch && touch->held())) {
        // An object with only a TouchButton has no tint of its own to read, so it darkens to a
        // fixed 0.75.
        if (sel && !sel->pressedSprite.empty()) sprite = &sel->pressedSprite;
        else color = Tinted(color, sel ? sel->pressedTint : Color{0.75f, 0.75f, 0.75f, 1});
    }
}

void DrawImage(Renderer& r, const Object& o, const Image& img, const UIPlacement& pl) {
    const Sprite* sprite;
    Color color;
    Look(o, img, sprite, color);
    if (color.a <= 0 || img.fillAmount <= 0) return;
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (sprite->empty()) {  // a plain rectangle: shades, fades, bars
        const ScreenBox& b = pl.box;
        float w = b.w * fill;
        // The filled part starts at the left edge, or at the right edge when mirrored: with x 100,
        // w 200 and fill 0.25, a mirrored bar covers 250 to 300.
        r.FillRect(pl.mirroredX ? b.x + b.w - w : b.x, b.y, w, b.h, color);
        ++r.mutableStats().uiElements;
        return;
    }
    Vec2 fileSize = r.textures().FileSize(sprite->image);
    if (fileSize.x <= 0) return;
    bool region = sprite->regionW > 0 && sprite->regionH > 0;
    // The aspect ratio comes from the region when the sprite has one, since the whole file may
    // have a different shape.
    Vec2 picture = region ? Vec2{float(sprite->regionW), float(sprite->regionH)} : fileSize;
    ScreenBox box = pl.box;
    if (img.preserveAspect && picture.x > 0 && picture.y > 0) {
        // The smaller ratio makes both sides fit: a 100 x 100 picture in a 400 x 200 box gets
        // min(4, 2) = 2 and is drawn 200 x 200 in the middle.
        float fit = std::min(box.w / picture.x, box.h / picture.y);
        Vec2 c = box.center();
        box = {c.x - picture.x * fit * 0.5f, c.y - picture.y * fit * 0.5f, picture.x * fit, picture.y * fit};
    }
    // Checked before the texture is requested, so an element collapsed by its scale asks for none.
    if (box.w < 0.5f || box.h < 0.5f) return;
    Vec2 part{picture.x / fileSize.x, picture.y / fileSize.y};
    Texture t = r.textures().Get(sprite->image, WantedPixels(fileSize, part, {box.w, box.h}));
    if (!t) return;
    UvRect uv = RegionUv(float(sprite->regionX), float(sprite->regionY), float(sprite->regionW), float(sprite->regionH),
                         fileSize, t);
    float u0 = uv.u0, v0 = uv.v0, u1 = uv.u1, v1 = uv.v1;
    // Mirroring swaps the corner positions and leaves the texture coordinates alone, so the fill
    // below needs no case of its own.
    float left = pl.mirroredX ? box.x + box.w : box.x, right = pl.mirroredX ? box.x : box.x + box.w;
    float top = pl.mirroredY ? box.y + box.h : box.y, bottom = pl.mirroredY ? box.y : box.y + box.h;
    // The far edge and its texture coordinate are cut by the same share, so a partly filled
    // picture is cropped and not squeezed. Mirrored, `left` is the box's right edge and the fill
    // grows leftwards from it.
    right = left + (right - left) * fill;
    u1 = u0 + (u1 - u0) * fill;
    Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    r.Quad(t.texture, corners, uvs, color);
    ++r.mutableStats().uiElements;
}

// Places a block of text in a box: across by the alignment, centred down.
Vec2 BlockTopLeft(const ScreenBox& box, Vec2 block, TextAlign align) {
    float x = align == TextAlign::Left     ? box.x
              : align == TextAlign::Center ? box.center().x - block.x * 0.5f
                                           : box.x + box.w - block.x;
    return {x, box.center().y - block.y * 0.5f};
}

constexpr float kPlateHeight = 1.25f;       // of the text's height
constexpr float kPlateEnds = kPlateHeight;  // both round ends together, of the text's height

// A pill round the text block: straight along the middle, its ends round,
// made of thin bands so it needs no picture.

void DrawPlate(Renderer& r, Vec2 at, Vec2 block, Color color) {
    // Text 40 pixels high gives a plate 50 high with 25 added at each side. The two ends together
    // are then 50 wide, which is the 1.25 text heights that kPlateEnds reserves in DrawLabel.
    const float h = block.y * kPlateHeight, pad = h * 0.5f;
    const float x = at.x - pad, y = at.y + block.y * 0.5f - h * 0.5f, w = block.x + 2 * pad;
    const int bands = std::max(4, static_cast<int>(h / 3));
    const float r0 = h * 0.5f;
    for (int i = 0; i < bands; ++i) {
        const float top = y + h * float(i) / float(bands), bottom = y + h * float(i + 1) / float(bands);
        // How far the band's middle lies from the plate's middle, as a share of the radius. The
        // circle equation turns it into the inset: with radius 25 and dy 0.6, the band is
        // shortened by 25 * (1 - 0.8) = 5 pixels at each end.
        const float dy = std::fabs((top + bottom) * 0.5f - (y + r0)) / r0;
        const float inset = r0 * (1 - std::sqrt(std::max(0.0f, 1 - dy * dy)));
        r.FillRect(x + inset, top, w - 2 * inset, bottom - top, color);
    }
}

void DrawLabel(Renderer& r, const TextLabel& label, const UIPlacement& pl) {
    if (label.text.empty() || !label.enabled) return;
    TextRenderer::Layout layout = r.text().Lay(label.Runs(), pl.canvasScale, label.alignment);
    // Only the size of the scale is used, so text under a mirrored parent still reads the right
    // way round.
    Vec2 scale{std::fabs(pl.scale.x), std::fabs(pl.scale.y)};
    Vec2 block{layout.size.x * scale.x, layout.size.y * scale.y};
    // A plate's round ends stay inside the element too.
    const float room = label.plate.a > 0 ? std::max(0.0f, pl.box.w - kPlateEnds * block.y) : pl.box.w;
    // A block 300 x 40 with a plate in a box 200 wide has room for 200 - 50 = 150, so it is halved
    // to 150 x 20. The ends shrink with the text, and the plate comes out 175 wide.
    if (label.shrinkToFit && block.x > room && block.x > 0) {
        float fit = room / block.x;
        scale = scale * fit;
        block = block * fit;
    }
    Vec2 at = BlockTopLeft(pl.box, block, label.alignment);
    if (label.plate.a > 0) {
        Color plate = label.plate;
        // Fading the label's colour fades its plate along with it.
        plate.a *= label.color.a;
        DrawPlate(r, at, block, plate);
    }
    // The rim goes under the text and over the plate, hence this order. It is at least one pixel
    // wide, however small the canvas is.
    if (label.outline)
        r.DrawLayoutRim(layout, at, scale, label.outlineColor, std::max(1.0f, label.outlineWidth * pl.canvasScale));
    r.DrawLayout(layout, at, scale, 1);
    ++r.mutableStats().labels;
}

void DrawFieldText(Renderer& r, const InputField& field, const UIPlacement& pl) {
    // The placeholder disappears as soon as the field has the focus, before anything is typed.
    bool showPlaceholder = field.text().empty() && !field.focused();
    std::string shown = showPlaceholder ? field.placeholder : field.DisplayText();
    Color color = showPlaceholder ? field.placeholderColor : field.textColor;
    Vec2 scale{std::fabs(pl.scale.x), std::fabs(pl.scale.y)};
    ScreenBox inner = pl.box;
    float pad = field.padding * pl.canvasScale * scale.x;
    inner.x += pad;
    inner.w = std::max(0.0f, inner.w - 2 * pad);
    std::vector<TextRun> runs;
    if (!shown.empty()) runs.push_back({shown, {color, field.fontSize, false}});
    TextRenderer::Layout layout = r.text().Lay(runs, pl.canvasScale, TextAlign::Left);
    Vec2 block{layout.size.x * scale.x, layout.size.y * scale.y};
    Vec2 at = BlockTopLeft(inner, block, TextAlign::Left);
    r.DrawLayout(layout, at, scale, 1);
    bool caretOn = (SDL_GetTicks() / 530) % 2 == 0;  // the usual blink
    if (field.focused() && caretOn) {
        // Taken from the font size and not from the laid-out text, so the caret has its full
        // height in an empty field.
        float h = field.fontSize * pl.canvasScale * scale.y;
        float x = at.x + (showPlaceholder ? 0 : block.x) + 1;
        r.FillRect(x, pl.box.center().y - h * 0.5f, std::max(1.0f, 2 * pl.canvasScale), h, field.textColor);
    }
}

}  // namespace

void DrawCanvases(Renderer& r, const Scene& scene) {
    ForEachElement(scene, r.width(), r.height(), [&](Object& o, const UIPlacement& pl) {
        if (auto* slider = o.GetComponent<Slider>()) slider->SyncVisuals();  // before its children are placed
        // Within one object the order is images, video, labels, then field text, so writing lands
        // on top of its background. DrawLabel checks `enabled` itself; the other components are
        // checked here.
        for (auto* img : o.GetComponents<Image>())
            if (img->enabled) DrawImage(r, o, *img, pl);
        if (auto* video = o.GetComponent<VideoPlayer>(); video && video->enabled) video->Draw(r, pl.box);
        for (auto* label : o.GetComponents<TextLabel>()) DrawLabel(r, *label, pl);
        if (auto* field = o.GetComponent<InputField>(); field && field->enabled) DrawFieldText(r, *field, pl);
    });
}

}  // namespace engine
