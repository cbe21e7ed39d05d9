// The user interface: canvases, laid-out elements, images, buttons,
// toggles, sliders, text fields and on-screen touch buttons, and the routing
// of pointers (mouse and fingers) to them.
//
// Layout is in reference pixels of the canvas (1920 × 1080 by default),
// y up, (0, 0) at the bottom-left. The canvas is scaled uniformly to the
// window's height, so a wider window shows more reference pixels across:
// anchor elements to the corners and edges they belong to.
//
// An element's UIRect places it in its parent's rectangle: anchors (0..1 of
// the parent), a pivot (0..1 of its own rectangle) and a size in reference
// pixels. With anchorMin ≠ anchorMax the element stretches with its parent
// and `size` is added to the stretched size. The OBJECT's local position is
// the pivot's offset from the anchor, in reference pixels, and its local
// scale scales the element and its children about the pivot: tweens of
// local position and scale animate UI. An object under a canvas without a
// UIRect lays out as a UIRect with default values.
//
// Drawing order: canvases by sortingOrder, then each canvas's objects depth
// first (a parent before its children, children in order). Pointers hit the
// top-most element; inactive objects are neither drawn nor hit.
#pragma once

#include "engine/core.h"
#include "engine/input.h"
#include "engine/base.h"
#include "engine/render.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Game;
class Object;
class Renderer;
class Scene;

class Canvas : public Component {
public:
    const char* TypeName() const override { return "Canvas"; }
    void Fields(FieldVisitor& v) override;
    Vec2 referenceResolution{1920, 1080};
    int sortingOrder = 0;  // higher draws later (on top)
    // Reference pixels that must fit across: on a screen too narrow for
    // them (4:3, say) the canvas is scaled down to its width instead of its
    // height. 0: always scaled to the height.
    float minimumWidth = 0;
    // Screen pixels per reference pixel in a window of this size.
    float ScaleFor(int screenWidth, int screenHeight) const;
};

class UIRect : public Component {
public:
    const char* TypeName() const override { return "UIRect"; }
    void Fields(FieldVisitor& v) override;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};  // reference pixels
    void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
};

// A rectangle on screen: pixels, top-left corner, y down.
struct ScreenBox {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    ScreenBox Grown(float by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Where an element is in a window of a given size.
struct UIPlacement {
    ScreenBox box;                              // on screen (normalised: w, h >= 0)
    bool mirroredX = false, mirroredY = false;  // a negative scale
    Vec2 scale{1, 1};                           // product of the UI scales down to this element
    float canvasScale = 1;                      // screen pixels per reference pixel
};

// The canvas an object is drawn on (the outermost one above it), or null.
Canvas* CanvasOf(const Object& o);
// Null when the object is not under a canvas.
std::optional<UIPlacement> PlaceElement(const Object& o, int screenWidth, int screenHeight);
// Every active object of every canvas, in drawing order, with its placement.
// A visit may change the layout of the object's children (they are placed
// after it).
void ForEachElement(const Scene& scene, int screenWidth, int screenHeight,
                    const std::function<void(Object&, const UIPlacement&)>& visit);

class Image : public Component {
public:
    const char* TypeName() const override { return "Image"; }
    void Fields(FieldVisitor& v) override;
    // Its size is unused here: the element's rectangle is. No sprite: a
    // plain rectangle of `color` (shades, fades, bars).
    Sprite sprite;
    Color color = Color::White();
    bool preserveAspect = false;  // fit the picture inside the rectangle, centred
    bool raycastTarget = true;    // false: pointers pass through
    float fillAmount = 1;         // 0..1, shown from the left (bars, slider fills)
};

// What pointers do to an interactive element.
struct PointerEvent {
    int pointer = 0;      // UISystem::kMouse or a finger id
    Vec2 screen;          // pixels
    bool inside = false;  // over the element's hit area (drags and releases)
    UIPlacement placement;
};

// Base of elements that take pointer presses.
class Selectable : public Component {
public:
    void Fields(FieldVisitor& v) override;
    bool interactable = true;
    float hitMargin = 30;  // reference pixels around the picture that still hit
    // Looks, shown by the Image on this object: a sprite when given, else a tint.
    Sprite pressedSprite, disabledSprite;
    Color pressedTint{0.75f, 0.75f, 0.75f, 1};
    Color disabledTint{1, 1, 1, 0.5f};

    bool pressed() const { return pressedBy_ > 0; }  // held down by a pointer, which is over it

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}  // e.inside: released over it

private:
    friend class UISystem;
    int pressedBy_ = 0;
};

class Button : public Selectable {
public:
    const char* TypeName() const override { return "Button"; }
    std::function<void()> onClick;
    // Presses it from code (input scripts): false when it is not
    // interactable or not active.
    bool Click();
    void OnPointerUp(const PointerEvent& e) override;
};

class Toggle : public Selectable {
public:
    const char* TypeName() const override { return "Toggle"; }
    void Fields(FieldVisitor& v) override;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    std::function<void(bool)> onValueChanged;
    Ref<Object> checkmark;  // shown while on
    Sprite onSprite;        // shown by this object's Image while on, when given
    bool Click();
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;

private:
    bool isOn_ = false;
};

class Slider : public Selectable {
public:
    const char* TypeName() const override { return "Slider"; }
    void Fields(FieldVisitor& v) override;
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    float normalizedValue() const;
    void SetRange(float min, float max);         // swapped when reversed; the value is kept inside
    void SetValue(float v, bool notify = true);  // kept within the range
    bool wholeNumbers = false;
    std::function<void(float)> onValueChanged;
    Ref<Object> fill;    // its Image's fillAmount follows the value
    Ref<Object> handle;  // its UIRect's anchor x follows the value
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void SyncVisuals();

private:
    void FromPointer(const PointerEvent& e);
    float min_ = 0, max_ = 1, value_ = 0;
};

class InputField : public Selectable {
public:
    const char* TypeName() const override { return "InputField"; }
    void Fields(FieldVisitor& v) override;
    const std::string& text() const { return text_; }
    void SetText(std::string text);  // cut to maxLength
    std::string placeholder;
    bool password = false;  // shown as dots
    int maxLength = 0;      // characters (not bytes); 0 = no limit
    float fontSize = 40;    // reference pixels
    Color textColor = Color::Black();
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
    float padding = 16;  // reference pixels left of the text
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;

    bool focused() const { return focused_; }
    void Type(std::string_view utf8);  // as much as fits within maxLength
    void Backspace();                  // removes the last character
    std::string DisplayText() const;   // the text, or dots in password mode
    // A click (press and release over it) gives it the focus (UISystem).
    void OnDisable() override;

private:
    friend class UISystem;
    void Append(std::string_view utf8);
    void Notify(const std::string& before);  // onValueChanged, when the text changed
    std::string text_;
    bool focused_ = false;
};

// Holds a control (Input::Source::Touch) while a finger (or the mouse) is
// on it. A finger that slides onto another touch button holds that one
// instead; lifting it, sliding off, or the object going inactive releases.
class TouchButton : public Component {
public:
    const char* TypeName() const override { return "TouchButton"; }
    void Fields(FieldVisitor& v) override;  // "control" by name
    Control control = Control::Jump;
    float hitMargin = 30;  // reference pixels
    bool held() const { return fingers_ > 0; }

private:
    friend class UISystem;
    int fingers_ = 0;
};

// Routes pointers to the UI of the game's scene. Fed by the device layer
// (Devices.h) as events arrive, or by tests. Positions in screen pixels.
class UISystem {
public:
    static constexpr int kMouse = -1;

    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    void PointerDown(Game& game, int pointer, Vec2 screen);
    void PointerMove(Game& game, int pointer, Vec2 screen);
    void PointerUp(Game& game, int pointer, Vec2 screen);
    // Lets go of every pointer without clicking (focus lost, scene change).
    void CancelAll(Game& game);
    // Once a frame before input is latched: drops presses and holds on
    // objects that went inactive or were destroyed.
    void Refresh(Game& game);

    // Keyboard for the focused text field.
    bool HasTextFocus() const { return focused_ && focused_->focused(); }
    InputField* focused() const { return focused_.get(); }
    void Focus(InputField* field);  // null: none
    void TextInput(std::string_view utf8);
    // Backspace and Enter; true when the focused field used the key.
    bool EditKey(bool backspace, bool enter);

    // The object of the top-most element under a point (null: none).
    Object* HitTest(const Scene& scene, Vec2 screen) const;

private:
    struct Pointer {
        Ref<Selectable> pressed;  // where the press began
        Ref<TouchButton> touch;   // the touch button under the pointer
        Vec2 screen;
        bool inside = false;  // over the pressed element's hit area
    };
    bool Inside(const Component& c, float margin, Vec2 screen) const;
    void UpdateTouch(Game& game, Pointer& p);
    void ApplyTouchControls(Game& game);

    int width_ = 1920, height_ = 1080;
    std::map<int, Pointer> pointers_;
    std::vector<Ref<TouchButton>> holding_;  // touch buttons with fingers last time
    Ref<InputField> focused_;
};

// Draws the canvases of a scene (called by Renderer after the world).
void DrawCanvases(Renderer& renderer, const Scene& scene);

// Building UI in code. An element: a child of `parent` with a UIRect
// anchored at `anchor` (0..1 of the parent), its pivot `at` reference pixels
// from the anchor. A stretched element fills its parent.
Object& CreateUIElement(Scene& scene, const std::string& name, Object& parent, Vec2 anchor, Vec2 at, Vec2 size,
                        Vec2 pivot = {0.5f, 0.5f});
Object& CreateStretchedUIElement(Scene& scene, const std::string& name, Object& parent);
// A picture on an element; pointers pass through it unless it catches them.
Image& AddImage(Object& element, const std::string& image, bool catchesPointers = false);

}  // namespace engine
