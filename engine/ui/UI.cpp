/*
 * Lays out canvas elements for a screen size, implements the widgets, and routes pointers and
 * typed text to them. Nothing is cached in layout: frames are chained from the canvas down to an
 * element in reference pixels with y up, and Place turns the last one into a screen box with y
 * down. ForEachElement visits from bottom to top, and HitTest walks that list backwards. A press
 * binds a pointer to one Selectable until release, while its touch button is looked up again on
 * every move. Touch controls are then rebuilt from the surviving pointers, so pointers_ is the
 * state that has to be right.
 */
#include "engine/ui/UI.h"

#include "engine/core.h"
#include "engine/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// p → p * scale + offset, per axis: the UI has no rotation.
struct Affine {
    Vec2 scale{1, 1}, offset{0, 0};
    Vec2 Apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    // The inner map is applied first. Scale 2, offset 10 around an inner scale 3, offset 4 gives
    // scale 6, offset 18: the point 1 goes to 7 and then to 24.
    Affine Then(const Affine& inner) const {  // this ∘ inner
        return {{scale.x * inner.scale.x, scale.y * inner.scale.y},
                {scale.x * inner.offset.x + offset.x, scale.y * inner.offset.y + offset.y}};
    }
};

// An element's own rectangle in its local space, and how that space maps to
// the canvas (reference pixels, y up).
struct Frame {
    Vec2 min, size;
    Affine toCanvas;
    // Product of the local scales below the canvas; Place reads mirroring from its sign.
    Vec2 scale{1, 1};
};

struct Screen {
    int width, height;
    // Screen pixels per reference pixel.
    float canvasScale;
};

// The canvas fills the screen from its bottom-left corner: 1920 by 1080 at scale 1.5 is 1280 by
// 720 reference pixels. A UIRect, position or scale on the canvas object itself plays no part.
Frame CanvasFrame(const Screen& s) {
    Frame f;
    f.size = {float(s.width) / s.canvasScale, float(s.height) / s.canvasScale};
    return f;
}

// The result is in the parent's unscaled local space; scaling enters only through toCanvas. A
// child without a UIRect is laid out with the default one.
Frame ChildFrame(const Frame& parent, const Object& child) {
    static const UIRect defaults;
    const UIRect* r = child.GetComponent<UIRect>();
    if (!r) r = &defaults;
    Vec2 stretch = r->anchorMax - r->anchorMin;
    Frame f;
    // With both anchors equal the stretch is 0 and size is the whole extent. With anchors 0 and 1
    // size is a difference: a parent 800 wide and a size of -40 give 760.
    f.size = {parent.size.x * stretch.x + r->size.x, parent.size.y * stretch.y + r->size.y};
    // The pivot also picks the point between the anchors: anchors 0.25 and 0.75 with pivot 0.5 in
    // a parent 800 wide give 400 from its left edge.
    Vec2 anchor{parent.min.x + parent.size.x * (r->anchorMin.x + stretch.x * r->pivot.x),
                parent.min.y + parent.size.y * (r->anchorMin.y + stretch.y * r->pivot.y)};
    Vec2 pivot = anchor + child.localPosition().xy();
    f.min = {pivot.x - r->pivot.x * f.size.x, pivot.y - r->pivot.y * f.size.y};
    Vec2 s = child.localScale().xy();
    // The offset keeps the pivot where it is while the rest scales around it: pivot 100 at scale 2
    // has offset -100, and 100 * 2 - 100 is 100 again.
    Affine aboutPivot{s, {pivot.x - pivot.x * s.x, pivot.y - pivot.y * s.y}};
    f.toCanvas = parent.toCanvas.Then(aboutPivot);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return f;
}

UIPlacement Place(const Frame& f, const Screen& s) {
    Vec2 a = f.toCanvas.Apply(f.min), b = f.toCanvas.Apply(f.min + f.size);
    float x0 = a.x * s.canvasScale, x1 = b.x * s.canvasScale;
    // Screen y grows downwards, so the canvas height is subtracted from the screen height.
    float y0 = float(s.height) - a.y * s.canvasScale, y1 = float(s.height) - b.y * s.canvasScale;
    UIPlacement p;
    // A negative scale swaps the corners. Taking the smaller edge and the absolute extent keeps
    // the box usable for hit tests, and the mirrored flags carry the direction.
    p.box = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    p.mirroredX = f.scale.x < 0;
    p.mirroredY = f.scale.y < 0;
    p.scale = f.scale;
    p.canvasScale = s.canvasScale;
    return p;
}

Screen ScreenFor(const Canvas& c, int w, int h) { return {w, h, c.ScaleFor(w, h)}; }

// Parents come before their children and siblings go in order, so a later visit lies on top. An
// inactive object hides its whole subtree.
void Visit(Object& o, const Frame& f, const Screen& s, const std::function<void(Object&, const UIPlacement&)>& visit) {
    if (!o.activeSelf()) return;
    visit(o, Place(f, s));
    for (Object* child : std::vector<Object*>(o.children()))  // a visit may reparent
        if (child->activeSelf()) Visit(*child, ChildFrame(f, *child), s, visit);
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so "é", two bytes long,
// counts as 1.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The object that takes pointers for a hit: the nearest with an interactive part.
Object* Handler(Object* hit) {
    // Only the presence of a part counts here. Callers check enabled through Live afterwards, so a
    // disabled part ends the search instead of passing the press on to an ancestor.
    for (Object* o = hit; o; o = o->parent())
        if (o->GetComponent<Selectable>() || o->GetComponent<TouchButton>()) return o;
    return nullptr;
}

// Null for a null object, a missing component or a disabled one. It does not look at whether the
// object is active.
template <class T>
T* Live(Object* o) {
    T* c = o ? o->GetComponent<T>() : nullptr;
    return c && c->enabled ? c : nullptr;
}

}  // namespace

// Layout.

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
    // Height sets the scale and minimumWidth can only lower it, so narrow screens still get that
    // many reference pixels across. With a reference height of 720, a minimumWidth of 1000 and a
    // screen of 1000 by 1440, the scale drops from 2 to 1.
    float scale = referenceResolution.y > 0 && screenHeight > 0 ? float(screenHeight) / referenceResolution.y : 1.0f;
    if (minimumWidth > 0 && screenWidth > 0) scale = std::min(scale, float(screenWidth) / minimumWidth);
    return scale;
}

void Canvas::Fields(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("sortingOrder", sortingOrder);
    v.Field("minimumWidth", minimumWidth);
}

void UIRect::Fields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("size", size);
}

// The climb goes on to the root, so the outermost canvas wins and a nested one is laid out as an
// ordinary element.
Canvas* CanvasOf(const Object& o) {
    Canvas* found = nullptr;
    for (const Object* at = &o; at; at = at->parent())
        if (auto* c = at->GetComponent<Canvas>()) found = c;
    return found;
}

// Collects the ancestors upwards, then applies them from the canvas down, since each frame needs
// its parent's. The active state is not checked, so hidden elements get a placement too; an
// element under no canvas gets none.
std::optional<UIPlacement> PlaceElement(const Object& o, int w, int h) {
    Canvas* canvas = CanvasOf(o);
    if (!canvas) return std::nullopt;
    std::vector<const Object*> chain;
    for (const Object* at = &o; at != &canvas->object(); at = at->parent()) chain.push_back(at);
    Screen s = ScreenFor(*canvas, w, h);
    Frame f = CanvasFrame(s);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it);
    return Place(f, s);
}

void ForEachElement(const Scene& scene, int w, int h, const std::function<void(Object&, const UIPlacement&)>& visit) {
    std::vector<Canvas*> canvases;
    // Nested canvases are skipped here because the outermost one's visit already reaches them.
    for (Canvas* c : scene.FindComponents<Canvas>())
        if (c->enabled && CanvasOf(c->object()) == c) canvases.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which the scene listed them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        Screen s = ScreenFor(*c, w, h);
        Visit(c->object(), CanvasFrame(s), s, visit);
    }
}

// Elements.

void Image::Fields(FieldVisitor& v) {
    v.Field("sprite", sprite.image);
    v.Field("color", color);
    v.Field("preserveAspect", preserveAspect);
    v.Field("raycastTarget", raycastTarget);
    v.Field("fillAmount", fillAmount);
}

void Selectable::Fields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("hitMargin", hitMargin);
}

// Returns whether the click was accepted, which is also true when no handler is set.
bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    if (auto handler = onClick) handler();  // a copy: the handler may replace itself
    return true;
}

// The release decides: sliding off before lifting cancels the click, and sliding back restores it.
void Button::OnPointerUp(const PointerEvent& e) {
    if (e.inside) Click();
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("isOn", isOn_);
}

// State and checkmark change before the handler runs, so it sees the new value. Setting the
// current value does nothing, which also ends a handler that sets the same value again.
void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (checkmark) checkmark->SetActive(on);
    if (notify && onValueChanged) {
        auto handler = onValueChanged;
        handler(on);
    }
}

bool Toggle::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerUp(const PointerEvent& e) {
    if (e.inside) Click();
}

// Fields can change isOn_ without passing through SetIsOn; the checkmark catches up here.
void Toggle::OnEnable() {
    if (checkmark) checkmark->SetActive(isOn_);
}

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("minValue", min_);
    v.Field("maxValue", max_);
    v.Field("value", value_);
    v.Field("wholeNumbers", wholeNumbers);
    SetRange(min_, max_);  // whatever was set, the value stays inside the range
}

// An empty range reads as 0 rather than dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

// Reversed bounds are swapped. The value is pulled into the new range without calling
// onValueChanged.
void Slider::SetRange(float min, float max) {
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    SetValue(value_, false);
}

void Slider::SetValue(float v, bool notify) {
    // NaN would pass through std::clamp unchanged, so it becomes the minimum first.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, min_, max_);
    // Rounding can leave the range again: with a maximum of 3.6 the value 3.6 rounds to 4, and the
    // second clamp brings it to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(min_), std::floor(max_));
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because a new range moves the fraction shown.
    SyncVisuals();
    if (changed && notify && onValueChanged) {
        auto handler = onValueChanged;
        handler(v);
    }
}

void Slider::SyncVisuals() {
    float t = normalizedValue();
    if (Image* img = fill ? fill->GetComponent<Image>() : nullptr) img->fillAmount = t;
    // Both x anchors get the same fraction, so the handle keeps its own width and moves along its
    // parent.
    if (UIRect* r = handle ? handle->GetComponent<UIRect>() : nullptr) r->anchorMin.x = r->anchorMax.x = t;
}

// A box from 100, 200 wide, with the pointer at 150 gives 0.25, or 2 in a range of 0 to 8.
// Mirrored, the fraction is 0.75 and the value 6.
void Slider::FromPointer(const PointerEvent& e) {
    const ScreenBox& b = e.placement.box;
    if (b.w <= 0) return;
    float t = std::clamp((e.screen.x - b.x) / b.w, 0.0f, 1.0f);
    if (e.placement.mirroredX) t = 1 - t;
    SetValue(min_ + t * (max_ - min_));
}

void Slider::OnPointerDown(const PointerEvent& e) { FromPointer(e); }
// The drag ignores e.inside: a finger that slides off keeps steering, and the clamp holds the
// value at the nearer end.
void Slider::OnPointerDrag(const PointerEvent& e) { FromPointer(e); }

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    // Visited before the text, because the branch below depends on the value it leaves.
    v.Field("password", password);
    if (password) {
        // A typed password is shown as the player sees it, as dots: a
        // snapshot or a state overlay must never hold it in the clear.
        std::string shown = DisplayText();
        // The visitor works on a local string, so whatever it writes here does not reach text_.
        v.Field("text", shown);
    } else {
        v.Field("text", text_);
    }
    v.Field("placeholder", placeholder);
    v.Field("maxLength", maxLength);
    // Passes the text through Append again, so a maxLength just visited also cuts text that was
    // set directly.
    SetText(text_);
}

// The parameter is a copy, so a caller may pass text_ itself although text_ is emptied first.
void InputField::SetText(std::string text) {
    std::string before = std::move(text_);
    text_.clear();
    Append(text);
    Notify(before);
}

void InputField::Type(std::string_view utf8) {
    std::string before = text_;
    Append(utf8);
    Notify(before);
}

// Whole characters only, up to maxLength of them.
void InputField::Append(std::string_view utf8) {
    size_t count = CodePoints(text_);
    for (size_t i = 0; i < utf8.size();) {
        // One character is a first byte with the continuation bytes after it, so a cut never falls
        // inside one. With maxLength 1, "aé" keeps only "a"; a maxLength of 0 or less sets no
        // limit.
        size_t len = 1;
        while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
        if (maxLength > 0 && count >= size_t(maxLength)) break;
        text_.append(utf8.substr(i, len));
        ++count;
        i += len;
    }
}

// Compares before and after, so input refused by maxLength does not reach the handler.
void InputField::Notify(const std::string& before) {
    if (text_ != before && onValueChanged) {
        auto handler = onValueChanged;
        handler(text_);
    }
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the character's first byte: in "aé" it moves from
    // index 2 to 1, and the erase leaves "a".
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.erase(end);
    if (onValueChanged) {
        auto handler = onValueChanged;
        handler(text_);
    }
}

std::string InputField::DisplayText() const {
    if (!password) return text_;
    std::string dots;
    for (size_t i = CodePoints(text_); i > 0; --i) dots += "\xE2\x80\xA2";  // U+2022 bullet
    return dots;
}

// Only the flag is cleared here. UISystem::Refresh notices the mismatch and ends text input.
void InputField::OnDisable() { focused_ = false; }

void TouchButton::Fields(FieldVisitor& v) {
    // The control passes through the visitor as its name. A name that is unknown, or that maps to
    // Count, leaves the old control in place and logs a warning; Count must stay out because
    // control indexes the held array.
    std::string name = ControlName(control);
    v.Field("control", name);
    if (auto c = ControlFromName(name); c && *c != Control::Count) control = *c;
    else
        platform::LogWarning("TouchButton on " + object().name() + ": no control named \"" + name +
                             "\" (Left, Right, Jump, Fire1, Crouch, Pause)");
    v.Field("hitMargin", hitMargin);
}

// Pointers.

void UISystem::SetScreenSize(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

Object* UISystem::HitTest(const Scene& scene, Vec2 p) const {
    struct Candidate {
        Object* object;
        ScreenBox box;
        float margin;  // screen pixels; > 0 only for interactive elements
    };
    std::vector<Candidate> targets;
    ForEachElement(scene, width_, height_, [&](Object& o, const UIPlacement& pl) {
        float margin = -1;  // < 0: not a target
        if (auto* img = Live<Image>(&o); img && img->raycastTarget) margin = 0;
        // An enabled Selectable is a target even without an Image. When not interactable its
        // margin is 0, so it still covers what lies below but has no reach beyond its box.
        for (auto* s : o.GetComponents<Selectable>())
            if (s->enabled) margin = std::max(margin, s->interactable ? s->hitMargin * pl.canvasScale : 0.0f);
        for (auto* t : o.GetComponents<TouchButton>())
            if (t->enabled) margin = std::max(margin, t->hitMargin * pl.canvasScale);
        if (margin >= 0) targets.push_back({&o, pl.box, margin});
    });
    // Top-most first. A picture under the pointer wins; the margin of an
    // interactive element wins over the plain pictures below it, but not
    // over another element's picture. Where margins overlap (between two
    // buttons) the nearer button wins, so a thumb between them presses the
    // one it is closer to and a finger sliding across switches midway.
    Object* nearMiss = nullptr;
    float nearest = 0;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->box.Contains(p)) {
            if (it->margin > 0 || !nearMiss) return it->object;
            return nearMiss;
        }
        if (it->margin > 0 && it->box.Grown(it->margin).Contains(p)) {
            // Each term is 0 while the point is within the box's span, so this is the distance to
            // the nearest edge or corner. Between boxes ending at 100 and starting at 120, a point
            // at 108 is 8 from one and 12 from the other, and the first wins.
            float dx = std::max({it->box.x - p.x, 0.0f, p.x - (it->box.x + it->box.w)});
            float dy = std::max({it->box.y - p.y, 0.0f, p.y - (it->box.y + it->box.h)});
            float distance = std::sqrt(dx * dx + dy * dy);
            // At equal distance the first one found, which lies on top, stays.
            if (!nearMiss || distance < nearest) {
                nearMiss = it->object;
                nearest = distance;
            }
        }
    }
    return nearMiss;
}

// Tests geometry only: an element covering this one makes no difference. False when the element is
// under no canvas.
bool UISystem::Inside(const Component& c, float margin, Vec2 screen) const {
    auto pl = PlaceElement(c.object(), width_, height_);
    return pl && pl->box.Grown(margin * pl->canvasScale).Contains(screen);
}

void UISystem::PointerDown(Game& game, int id, Vec2 screen) {
    if (!game.hasScene()) return;
    Pointer& p = pointers_[id];
    if (auto* old = p.pressed.get(); old && p.inside) --old->pressedBy_;  // a down without an up
    p = Pointer{};
    p.screen = screen;
    Object* handler = Handler(HitTest(game.scene(), screen));
    Selectable* s = Live<Selectable>(handler);
    // A press anywhere but on the focused field takes the focus away, even when it hits nothing.
    if (focused_ && focused_.get() != s) Focus(nullptr);
    if (s && s->interactable) {
        p.pressed.Reset(s);
        p.inside = true;
        // A count rather than a flag, as several fingers may hold one element. Each pointer adds
        // one only while its inside is true, and every path that drops a pointer has to take that
        // one back.
        ++s->pressedBy_;
        auto pl = PlaceElement(s->object(), width_, height_);
        s->OnPointerDown({id, screen, true, pl.value_or(UIPlacement{})});
    }
    UpdateTouch(game, p);
    ApplyTouchControls(game);
}

void UISystem::PointerMove(Game& game, int id, Vec2 screen) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !game.hasScene()) return;  // hovering: nothing to do
    Pointer& p = it->second;
    p.screen = screen;
    if (Selectable* s = p.pressed.get()) {
        bool inside = Inside(*s, s->hitMargin, screen);
        // Changes the count only when the pointer crosses the edge, which keeps it in step with
        // p.inside.
        if (inside != p.inside) s->pressedBy_ += inside ? 1 : -1;
        p.inside = inside;
        auto pl = PlaceElement(s->object(), width_, height_);
        s->OnPointerDrag({id, screen, inside, pl.value_or(UIPlacement{})});
    }
    // Looked up again on each move, so a finger can slide from one touch button to the next
    // without lifting.
    UpdateTouch(game, p);
    ApplyTouchControls(game);
}

void UISystem::PointerUp(Game& game, int id, Vec2 screen) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before the handler runs, so a CancelAll from inside it cannot take this
    // press off the count a second time.
    Pointer p = it->second;
    pointers_.erase(it);
    if (Selectable* s = p.pressed.get()) {
        // Uses the stored inside, which is what was counted; the release position is tested
        // separately below.
        if (p.inside) --s->pressedBy_;
        bool inside = s->IsActiveAndEnabled() && Inside(*s, s->hitMargin, screen);
        auto pl = PlaceElement(s->object(), width_, height_);
        s->OnPointerUp({id, screen, inside, pl.value_or(UIPlacement{})});
        auto* field = dynamic_cast<InputField*>(s);
        // Checked again after OnPointerUp, since its handlers may have disabled the field.
        if (field && inside && field->interactable && field->IsActiveAndEnabled()) Focus(field);
    }
    ApplyTouchControls(game);
}

// Presses end without OnPointerUp, so nothing is clicked.
void UISystem::CancelAll(Game& game) {
    for (auto& [id, p] : pointers_)
        if (Selectable* s = p.pressed.get(); s && p.inside) --s->pressedBy_;
    pointers_.clear();
    ApplyTouchControls(game);
}

// Lets go of elements that were disabled or hidden while held. The pointer itself stays in
// pointers_, so its next move can still find a touch button.
void UISystem::Refresh(Game& game) {
    for (auto& [id, p] : pointers_) {
        if (Selectable* s = p.pressed.get(); s && !s->IsActiveAndEnabled()) {
            if (p.inside) --s->pressedBy_;
            p.pressed.Reset();
        }
        if (TouchButton* t = p.touch.get(); t && !t->IsActiveAndEnabled()) p.touch.Reset();
    }
    if (focused_ && (!focused_->focused() || !focused_->IsActiveAndEnabled())) Focus(nullptr);
    ApplyTouchControls(game);
}

void UISystem::UpdateTouch(Game& game, Pointer& p) {
    Object* handler = Handler(HitTest(game.scene(), p.screen));
    TouchButton* t = Live<TouchButton>(handler);
    p.touch.Reset(t);
}

// Rebuilds everything from pointers_ instead of tracking changes: last time's finger counts are
// zeroed first, then the current ones are added up.
void UISystem::ApplyTouchControls(Game& game) {
    for (auto& t : holding_)
        if (t) t->fingers_ = 0;
    holding_.clear();
    std::array<bool, size_t(Control::Count)> held{};
    for (auto& [id, p] : pointers_) {
        TouchButton* t = p.touch.get();
        if (!t || !t->IsActiveAndEnabled()) continue;
        // The first finger lists the button, so two fingers on it give one entry and a count of 2.
        if (t->fingers_++ == 0) holding_.emplace_back(t);
        held[size_t(t->control)] = true;
    }
    // Sets the unheld controls too, which is how a release reaches the input. Two buttons for one
    // control keep it held until both are let go.
    for (size_t c = 0; c < held.size(); ++c) game.input().Set(Input::Source::Touch, Control(c), held[c]);
}

void UISystem::Focus(InputField* field) {
    InputField* old = focused_.get();
    // Nothing to do if the focus is already there. A field whose flag was cleared by OnDisable
    // passes this test and is focused afresh.
    if (old == field && (!field || field->focused_)) return;
    if (old) old->focused_ = false;
    focused_.Reset(field);
    if (field) {
        field->focused_ = true;
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void UISystem::TextInput(std::string_view utf8) {
    if (HasTextFocus()) focused_->Type(utf8);
}

// Returns whether the key was used up by a focused field. Enter submits but leaves the focus in
// place.
bool UISystem::EditKey(bool backspace, bool enter) {
    if (!HasTextFocus()) return false;
    InputField* f = focused_.get();
    if (backspace) f->Backspace();
    if (enter && f->onSubmit) {
        auto handler = f->onSubmit;
        handler(f->text());
    }
    return backspace || enter;
}

// ChildFrame adds the local position to the anchor point, so `at` is the pivot's offset from the
// anchor in reference pixels, y up.
Object& CreateUIElement(Scene& scene, const std::string& name, Object& parent, Vec2 anchor, Vec2 at, Vec2 size,
                        Vec2 pivot) {
    Object& o = scene.CreateObject(name, &parent);
    auto& rect = o.AddComponent<UIRect>();
    rect.SetAnchor(anchor);
    rect.pivot = pivot;
    rect.size = size;
    o.SetLocalPosition({at.x, at.y, 0});
    return o;
}

Object& CreateStretchedUIElement(Scene& scene, const std::string& name, Object& parent) {
    Object& o = scene.CreateObject(name, &parent);
    auto& rect = o.AddComponent<UIRect>();
    // Anchors 0 to 1 with size 0 make ChildFrame return the parent's own rectangle, whatever the
    // pivot, as long as the local position is zero.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.size = {0, 0};
    return o;
}

Image& AddImage(Object& element, const std::string& image, bool catchesPointers) {
    auto& i = element.AddComponent<Image>();
    i.sprite.image = image;
    // When false, HitTest looks through the picture unless the element also has an enabled
    // interactive part.
    i.raycastTarget = catchesPointers;
    return i;
}

}  // namespace engine
