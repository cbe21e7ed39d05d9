/*
 * Lets the player rearrange the touch buttons by working on copies of them. PadDrag turns pointer
 * events on a copy, or on its corner dot, into BeginDrag, Drag and EndDrag; these edit layout_,
 * and ShowCopies redraws the copies from it. A drag changes only layout_ until the release, when
 * EndDrag hands the result to the HUD's TouchControls, while opacity changes and a reset go there
 * at once. Open reads the layout from TouchControls first, so the edits start from what the HUD
 * uses. The screen and the pause panel take turns: Open hides the pause panel and Close brings it
 * back.
 */
#include "level/ControlLayoutScreen.h"

#include "engine/core.h"
#include "engine/store.h"
#include "engine/render.h"
#include "level/PauseMenuController.h"
#include "level/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace level {

using engine::Object;
using engine::Vec2;

namespace {

constexpr float kHandleSize = 64;
// The corner dot sits on the pad's rim towards its top-right, at this share
// of the radius across and up, so it stays on screen in every corner.
constexpr float kHandleAt = 0.71f;
const engine::Color kInk = engine::Color::FromRgb255(110, 62, 24);  // writing on the cream card
const engine::Color kScreenShade{0.04f, 0.03f, 0.10f, 0.45f};       // the level stays in sight

engine::TextLabel& Label(engine::Scene& s, const std::string& name, Object& parent, Vec2 anchor, Vec2 at, Vec2 size,
                         float fontSize, const std::string& text) {
    auto& label = engine::CreateUIElement(s, name, parent, anchor, at, size).AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.outline = true;
    return label;
}

engine::Button& WideButton(engine::Scene& s, const std::string& name, Object& parent, Vec2 at,
                           const std::string& text) {
    Object& o = engine::CreateUIElement(s, name, parent, {0.5f, 0.5f}, at, {320, 110});
    engine::AddImage(o, "ui/button_wide.svg", true);
    Label(s, name + " Text", o, {0.5f, 0.5f}, {0, 4}, {300, 90}, 44, text);
    return o.AddComponent<engine::Button>();
}

}  // namespace

void ControlLayoutController::Fields(engine::FieldVisitor& v) {
    std::string text = layout_.ToText();
    v.Field("layout", text);
    v.Field("opacity", layout_.opacity);
}

// Looked up by name at each call, so no pointer to the HUD is kept between frames. Null when the
// scene has no HUD or the HUD has no TouchControls; the callers then edit layout_ alone.
TouchControls* ControlLayoutController::Controls() const {
    Object* hud = scene().Find("HUD");
    return hud ? hud->GetComponent<TouchControls>() : nullptr;
}

void ControlLayoutController::Update() {
    if (!panel || !panel->activeSelf()) return;
    if (menu && !menu->paused()) {  // resumed from the keyboard: the screen goes with the pause panel
        panel->SetActive(false);
        return;
    }
    ShowCopies();  // follows a resize too
}

void ControlLayoutController::Open() {
    if (TouchControls* controls = Controls()) layout_ = controls->layout();
    if (menu) menu->ActivatePauseMenuPanel(false);
    if (panel) panel->SetActive(true);
    if (opacitySlider) opacitySlider->SetValue(float(layout_.opacity), false);
    ShowCopies();
}

// Nothing is left to hand over here: EndDrag, SetOpacity and Reset have each passed their change
// to the controls already.
void ControlLayoutController::Close() {
    if (panel) panel->SetActive(false);
    if (menu) menu->ActivatePauseMenuPanel(true);
}

void ControlLayoutController::Reset() {
    TouchLayout::Forget(engine::Store());
    layout_ = TouchLayout::Defaults(CanvasWidth(scene()));
    if (TouchControls* controls = Controls()) {
        controls->SetLayout(layout_, false);
        layout_ = controls->layout();
    }
    if (opacitySlider) opacitySlider->SetValue(float(layout_.opacity), false);
    ShowCopies();
}

void ControlLayoutController::SetOpacity(int percent) {
    layout_.opacity = std::clamp(percent, TouchLayout::kMinOpacity, TouchLayout::kMaxOpacity);
    if (TouchControls* controls = Controls()) controls->SetLayout(layout_, true);
    ShowCopies();
}

// Canvas units have a fixed height, so one scale taken from the screen's height serves both axes,
// and y is turned round to count up from the bottom. A pointer at y = height gives 0, one at y = 0
// gives kCanvasHeight. Without a known screen size the height is taken as 1080 pixels.
Vec2 ControlLayoutController::ToCanvas(Vec2 screen) const {
    const engine::Game* game = scene().game();
    float height = game && game->screen().known() ? float(game->screen().area().height) : 1080.0f;
    float scale = height / TouchLayout::kCanvasHeight;
    return {screen.x / scale, (height - screen.y) / scale};
}

void ControlLayoutController::BeginDrag(int pad, bool resize, Vec2 screen) {
    // Keeps the pad from jumping its centre to the pointer: with the centre at (200, 150) and the
    // pointer at (220, 140) grab_ is (-20, 10), and a move to (320, 140) puts the centre at (300,
    // 150). A resize needs no offset, as Drag measures from the centre.
    if (!resize) grab_ = layout_.Centre(pad, CanvasWidth(scene())) - ToCanvas(screen);
}

void ControlLayoutController::Drag(int pad, bool resize, Vec2 screen) {
    float width = CanvasWidth(scene());
    Vec2 at = ToCanvas(screen);
    if (resize) {
        // The reverse of the dot's placing in ShowCopies: the larger distance from the centre
        // counts, so 71 across and 40 up give 2 * 71 / 0.71 = 200. The clamp keeps the size in
        // range when the pointer comes close to the centre.
        Vec2 d = at - layout_.Centre(pad, width);
        float size = 2 * std::max(std::fabs(d.x), std::fabs(d.y)) / kHandleAt;
        layout_.places[pad].size = std::clamp(size, TouchLayout::kMinSize, TouchLayout::kMaxSize);
    } else {
        layout_.MoveTo(pad, at + grab_, width);
    }
    ShowCopies();
}

// The layout is tidied before the controls get it and read back after, so layout_ and the HUD
// agree when the next drag starts.
void ControlLayoutController::EndDrag(int pad) {
    layout_.Tidy(CanvasWidth(scene()), pad);
    if (TouchControls* controls = Controls()) {
        controls->SetLayout(layout_, true);
        layout_ = controls->layout();
    }
    ShowCopies();
}

void ControlLayoutController::ShowCopies() {
    for (int i = 0; i < kPadCount; ++i) {
        Object* copy = copies[i].get();
        if (!copy) continue;
        PlacePad(*copy, layout_.places[i], layout_.opacity);
        if (!copy->children().empty()) {
            // A pad of size 200 has its dot at 200 / 2 * 0.71 = 71 across and up from the centre.
            float at = layout_.places[i].size / 2 * kHandleAt;
            copy->children().front()->SetLocalPosition({at, at, 0});
        }
    }
}

void PadDrag::OnPointerDown(const engine::PointerEvent& e) {
    if (auto* o = owner.get()) o->BeginDrag(pad, resize, e.screen);
}

void PadDrag::OnPointerDrag(const engine::PointerEvent& e) {
    if (auto* o = owner.get()) o->Drag(pad, resize, e.screen);
}

void PadDrag::OnPointerUp(const engine::PointerEvent&) {
    if (auto* o = owner.get()) o->EndDrag(pad);
}

ControlLayoutController& BuildControlLayoutScreen(engine::Scene& s, PauseMenuController& menu) {
    Object& canvas = s.CreateObject("ControlLayoutCanvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 25;
    // The controller sits on the canvas, outside the panel it shows and hides. The button
    // callbacks hold the Ref and test it at each call.
    auto& controller = canvas.AddComponent<ControlLayoutController>();
    engine::Ref<ControlLayoutController> ref(&controller);
    controller.menu.Reset(&menu);

    Object& panel = engine::CreateStretchedUIElement(s, "ControlLayoutPanel", canvas);
    panel.AddComponent<engine::Image>().color = kScreenShade;  // catches touches meant for the level
    controller.panel.Reset(&panel);
    // A card in the middle, clear of the corners the pads start in, hides
    // the HUD's writing; the pads are drawn over it wherever they are put.
    Object& card = engine::CreateUIElement(s, "ControlLayoutCard", panel, {0.5f, 0.5f}, {0, 130}, {780, 540});
    engine::AddImage(card, "ui/panel_pause.svg", true);
    Label(s, "ControlLayoutTitle", card, {0.5f, 0.5f}, {0, 214}, {520, 90}, 58, "CONTROLS");
    Label(s, "ControlLayoutHint", card, {0.5f, 0.5f}, {0, 110}, {720, 100}, 32,
          "Drag a button to move it,\ndrag its corner dot to resize it")
        .outline = false;
    // Label's result was used up by setting the outline, so the colour needs a second look-up by
    // name.
    s.Find("ControlLayoutHint")->GetComponent<engine::TextLabel>()->color = kInk;
    Label(s, "OpacityCaption", card, {0.5f, 0.5f}, {0, 22}, {600, 56}, 34, "SEE-THROUGH").color = kInk;
    s.Find("OpacityCaption")->GetComponent<engine::TextLabel>()->outline = false;
    Object& bar = engine::CreateUIElement(s, "OpacitySlider", card, {0.5f, 0.5f}, {0, -38}, {560, 52});
    engine::AddImage(bar, "ui/loading_bar_back.svg", true);
    Object& fill = engine::CreateStretchedUIElement(s, "OpacitySliderFill", bar);
    fill.GetComponent<engine::UIRect>()->size = {-16, -16};
    engine::AddImage(fill, "ui/loading_bar_fill.svg");
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.fill.Reset(&fill);
    slider.wholeNumbers = true;
    slider.SetRange(float(TouchLayout::kMinOpacity), float(TouchLayout::kMaxOpacity));
    // Rounded, since a plain cast would cut a value such as 69.99 to 69.
    slider.onValueChanged = [ref](float v) {
        if (auto* c = ref.get()) c->SetOpacity(int(std::lround(v)));
    };
    controller.opacitySlider.Reset(&slider);
    WideButton(s, "ResetLayoutButton", card, {-180, -160}, "RESET").onClick = [ref] {
        if (auto* c = ref.get()) c->Reset();
    };
    WideButton(s, "DoneLayoutButton", card, {180, -160}, "DONE").onClick = [ref] {
        if (auto* c = ref.get()) c->Close();
    };

    for (int i = 0; i < kPadCount; ++i) {
        const PadKind& kind = PadKinds()[i];
        std::string name = std::string("Layout ") + kind.name;
        Object& copy = engine::CreateUIElement(s, name, panel, kind.place.corner, kind.place.at,
                                               {kind.place.size, kind.place.size});
        engine::AddImage(copy, kind.image, true);
        auto& drag = copy.AddComponent<PadDrag>();
        drag.owner = ref;
        drag.pad = i;
        // Must stay the copy's first child, as ShowCopies finds the dot by that; it gets its place
        // there too, so (0, 0) is only a start.
        Object& dot =
            engine::CreateUIElement(s, name + " Resize", copy, {0.5f, 0.5f}, {0, 0}, {kHandleSize, kHandleSize});
        engine::AddImage(dot, "ui/resize_handle.svg", true);
        auto& resize = dot.AddComponent<PadDrag>();
        resize.owner = ref;
        resize.pad = i;
        resize.resize = true;
        resize.hitMargin = 20;
        controller.copies[i].Reset(&copy);
    }
    panel.SetActive(false);
    return controller;
}

}  // namespace level
