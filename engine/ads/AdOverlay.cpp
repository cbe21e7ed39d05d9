/*
 * Builds the screen of a playing advert out of scene UI and updates it from numbers passed in. The
 * constructor makes the whole tree once under one root and keeps references to the parts that
 * change; Show then sets them from the elapsed time and two flags, with no clock of its own.
 * Presses go straight to the callbacks given to the constructor, and the destructor destroys the
 * root.
 */
#include "engine/ads/AdOverlay.h"

#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr Vec2 kCard{1320, 860}, kPicture{1120, 500};
constexpr float kFigure = 170;

// Gives an object its image, or a plain colour when none is named. It does not catch pointers,
// which is left to the shade and the buttons; WideButton turns that back on for its own picture.
Image& Picture(Object& o, const std::string& image, Color plain) {
    Image& i = o.AddComponent<Image>();
    i.sprite.image = image;
    if (image.empty()) i.color = plain;
    i.raycastTarget = false;
    return i;
}

TextLabel& Words(Scene& s, const std::string& name, Object& parent, Vec2 at, Vec2 size, float fontSize,
                 const std::string& text, Color color) {
    Object& o = CreateUIElement(s, name, parent, {0.5f, 0.5f}, at, size);
    auto& label = o.AddComponent<TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.color = color;
    return label;
}

Object& WideButton(Scene& s, const std::string& name, Object& parent, Vec2 at, const AdLook& look,
                   const std::string& caption, std::function<void()> onClick) {
    Object& o = CreateUIElement(s, name, parent, {0.5f, 0.5f}, at, {320, 100});
    Picture(o, look.button, look.accent).raycastTarget = true;
    o.AddComponent<Button>().onClick = std::move(onClick);
    Object& words = CreateStretchedUIElement(s, name + "Caption", o);
    auto& label = words.AddComponent<TextLabel>();
    label.text = caption;
    label.fontSize = 46;
    label.bold = true;
    // Starts hidden; Show decides when it can be pressed.
    o.SetActive(false);
    return o;
}

}  // namespace

AdOverlay::AdOverlay(Scene& s, const AdLook& look, const std::string& title, std::function<void()> onSkip,
                     std::function<void()> onClose) {
    Object& root = s.CreateObject("AdOverlay");
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    root.KeepAcrossLoads();  // a scene change behind the advert does not end it
    root_.Reset(&root);

    Object& shade = CreateStretchedUIElement(s, "AdShade", root);
    shade.AddComponent<Image>().color = look.shade;  // catches every pointer meant for the game

    Object& card = CreateUIElement(s, "AdCard", root, {0.5f, 0.5f}, {0, 0}, kCard);
    Picture(card, look.card, Color::FromRgb255(255, 241, 214));
    Words(s, "AdTitle", card, {0, 320}, {900, 80}, 50, title, look.ink);

    Object& screen = CreateUIElement(s, "AdScreen", card, {0.5f, 0.5f}, {0, 40}, kPicture);
    Picture(screen, look.picture, Color::FromRgb255(93, 184, 255));
    Object& figure = CreateUIElement(s, "AdFigure", screen, {0, 0}, {0, 0}, {kFigure, kFigure}, {0.5f, 0});
    Picture(figure, look.figure, Color::FromRgb255(255, 204, 51));
    figure_.Reset(&figure);

    Object& barBack = CreateUIElement(s, "AdProgress", card, {0.5f, 0.5f}, {0, -240}, {kPicture.x, 36});
    Picture(barBack, look.barBack, Color::FromRgb255(60, 40, 30));
    Object& fill = CreateStretchedUIElement(s, "AdProgressFill", barBack);
    fill.GetComponent<UIRect>()->size = {-10, -10};
    bar_.Reset(&Picture(fill, look.barFill, look.accent));
    bar_->fillAmount = 0;

    seconds_.Reset(&Words(s, "AdSecondsLeft", card, {-400, -318}, {300, 90}, 54, "", look.accent));
    // Skip and Close share one spot, which works because Show never has both active: Skip needs
    // ended false, Close needs it true.
    skip_.Reset(&WideButton(s, "AdSkipButton", card, {400, -318}, look, "SKIP", std::move(onSkip)));
    close_.Reset(&WideButton(s, "AdCloseButton", card, {400, -318}, look, "CLOSE", std::move(onClose)));
}

AdOverlay::~AdOverlay() {
    if (Object* r = root_.get()) r->scene().Destroy(r);
}

void AdOverlay::Show(double elapsed, double length, bool skipAllowed, bool ended) {
    // The floor on length avoids dividing by zero, and the clamp keeps the bar full once elapsed
    // passes length.
    const double shown = std::clamp(elapsed / std::max(length, 1e-6), 0.0, 1.0);
    if (bar_) bar_->fillAmount = static_cast<float>(shown);
    // Rounds up, so a 5 second video opens on "5 s"; the tiny subtraction stops a remainder a hair
    // over 4 from reading 5.
    if (seconds_)
        seconds_->text = ended ? "" : std::to_string(static_cast<int>(std::ceil(length - elapsed - 1e-6))) + " s";
    if (figure_) {
        // Hops left to right across the picture, one hop a second.
        const double hop = std::fmod(elapsed, 1.0);
        // The figure's middle runs from 85 to 1035, which keeps its width of 170 inside the
        // picture's 1120.
        const float x = static_cast<float>(kFigure / 2 + shown * (kPicture.x - kFigure));
        // A parabola: 40 at each landing, 160 a quarter into the hop, 200 at its top.
        const float y = static_cast<float>(40 + 4 * 160 * hop * (1 - hop));
        figure_->SetLocalPosition({x, y, 0});
    }
    if (skip_) skip_->SetActive(skipAllowed && !ended);
    if (close_) close_->SetActive(ended);
}

}  // namespace engine
