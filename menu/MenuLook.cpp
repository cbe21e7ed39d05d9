/*
 * Builds the menu's interface pieces and its two effects, the fade flash and the diamond sparkle.
 * The builders stack up: Element makes a placed rectangle, Label puts text on one, and the
 * captions, buttons and cards combine these with pictures. The effects work through the engine
 * instead: the flash is an animator state started by a trigger, and the sparkle is a registered
 * template whose component starts its tweens when it starts.
 */
#include "menu/MenuLook.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace menu {

using engine::Object;
using engine::Scene;
using engine::Vec2;

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for non-ASCII bytes, hence the cast to unsigned char.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Object& Element(Scene& s, const std::string& name, Object& parent, Vec2 anchor, Vec2 at, Vec2 size, Vec2 pivot) {
    return engine::CreateUIElement(s, name, parent, anchor, at, size, pivot);
}

engine::TextLabel& Label(Object& element, const std::string& text, float size, engine::TextAlign align) {
    auto& label = element.AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.bold = true;
    label.alignment = align;
    return label;
}

engine::TextLabel& Caption(Scene& s, Object& parent, const std::string& name, Vec2 at, const std::string& text,
                           float size, engine::Color color) {
    // The box grows with the font: size 40 gives 960 x 64. Below about 8.3 the width stays at 200.
    Object& o = Element(s, name, parent, {0.5f, 0.5f}, at, {std::max(200.0f, size * 24), size * 1.6f});
    auto& label = Label(o, text, size);
    label.color = color;
    return label;
}

engine::Button& RoundButton(Scene& s, const std::string& name, Object& parent, Vec2 at, float size,
                            const std::string& picture, std::function<void()> onClick, Vec2 anchor) {
    Object& o = Element(s, name, parent, anchor, at, {size, size});
    engine::AddImage(o, picture, true).preserveAspect = true;
    auto& b = o.AddComponent<engine::Button>();
    b.hitMargin = 10;
    b.onClick = std::move(onClick);
    return b;
}

engine::Button& WideButton(Scene& s, const std::string& name, Object& parent, Vec2 at, Vec2 size,
                           const std::string& picture, const std::string& caption, float fontSize) {
    Object& o = Element(s, name, parent, {0.5f, 0.5f}, at, size);
    engine::AddImage(o, picture, true);
    auto& b = o.AddComponent<engine::Button>();
    b.hitMargin = 10;
    Object& text = engine::CreateStretchedUIElement(s, name + " Caption", o);
    // The shift is 6% of the height, so a button 100 high has its caption raised by 6.
    text.SetLocalPosition({0, size.y * 0.06f, 0});  // the face sits above the button's lower rim
    auto& label = Label(text, caption, fontSize);
    label.outline = true;
    return b;
}

// The rounded size is part of the file name, so 900 x 560 gives "ui/menu/card_900x560.svg". A
// panel of a new size therefore needs a picture drawn under the matching name.
std::string CardPicture(Vec2 size) {
    return "ui/menu/card_" + std::to_string(static_cast<int>(std::lround(size.x))) + "x" +
           std::to_string(static_cast<int>(std::lround(size.y))) + ".svg";
}

Object& Card(Scene& s, Object& panel, const std::string& name, const std::string& title) {
    Object& card = engine::CreateStretchedUIElement(s, name, panel);
    // Used only when the panel has no UIRect; the size picks the picture and makes the title band
    // half as wide as the card.
    Vec2 size{900, 560};
    if (auto* rect = panel.GetComponent<engine::UIRect>()) size = rect->size;
    engine::AddImage(card, CardPicture(size), true);  // catches taps meant for what is under it
    Object& band = Element(s, name + " Title", card, {0.5f, 1}, {0, -58}, {size.x * 0.5f, 64});
    Label(band, title, 40).outline = true;
    return card;
}

namespace {

// The fade image flashes white and clears over a second, hiding the jump
// of the menu's background.
class FlashFade : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& a) override {
        elapsed_ = 0;
        Apply(a, 1);
    }
    void OnStateUpdate(engine::Animator& a) override {
        elapsed_ += engine::Time::deltaTime();
        // Alpha falls in a straight line, 0.75 after a quarter of a second, and the clamp holds it
        // at 0 for as long as the state goes on updating.
        Apply(a, std::max(0.0f, 1 - elapsed_ / kSeconds));
    }
    static constexpr float kSeconds = 1;

private:
    static void Apply(engine::Animator& a, float alpha) {
        if (auto* image = a.object().GetComponent<engine::Image>()) image->color.a = alpha;
    }
    float elapsed_ = 0;
};

// A diamond paid back by the menu: sparks burst from the diamond display.
class SparkleBurst : public engine::Component {
public:
    const char* TypeName() const override { return "SparkleBurst"; }
    // Spreads the children evenly round a circle of radius 70: with eight they are 45 degrees
    // apart, and the third (i = 2) flies to (0, 70). The shrinking outlasts the flight by 0.2 s,
    // so a spark is still visible on arrival. The children must exist before this runs, since only
    // those present get tweens.
    void Start() override {
        const auto& sparks = object().children();
        for (size_t i = 0; i < sparks.size(); ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(sparks.size());
            engine::TweenOptions o;
            o.ease = engine::Ease::OutCubic;
            scene().tweens().MoveLocal(*sparks[i], {std::cos(angle) * 70, std::sin(angle) * 70, 0}, 0.7, o);
            scene().tweens().Scale(*sparks[i], {0, 0, 1}, 0.9, o);
        }
    }
};

}  // namespace

// The controller is built on the first call and the same one is handed out afterwards, const so
// that callers cannot alter what they share.
std::shared_ptr<const engine::AnimatorController> MenuFadeAnimations() {
    static auto c = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddTrigger("Fade");
        c->AddState("Clear");
        c->AddState("Flash").AddBehaviour<FlashFade>();
        c->SetDefaultState("Clear");
        // Flash has no transition back to Clear, so a later "Fade" has to enter Flash from Flash
        // itself, and OnStateEnter then restarts the fade from full white.
        c->AddAnyStateTransition("Flash").WhenTrigger("Fade");
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return c;
}

void RegisterMenuTemplates() {
    // Makes repeated calls harmless: the template is registered once per run.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Templates::Register(kDiamondSparkleTemplate, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kDiamondSparkleTemplate);
        o.AddComponent<engine::UIRect>().size = {0, 0};
        for (int i = 0; i < 8; ++i) {
            Object& spark = s.CreateObject("Spark", &o);
            // Sizes alternate round the ring, 32 for even sparks and 22 for odd ones.
            spark.AddComponent<engine::UIRect>().size = i % 2 ? Vec2{22, 22} : Vec2{32, 32};
            auto& image = spark.AddComponent<engine::Image>();
            image.sprite.image = "effects/spark.svg";
            // Keeps the sparks from catching taps meant for the controls they fly over.
            image.raycastTarget = false;
        }
        o.AddComponent<SparkleBurst>();
        return o;
    });
}

}  // namespace menu
