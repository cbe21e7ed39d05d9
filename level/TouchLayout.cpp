/*
 * Keeps the arrangement of the on-screen buttons: builds it from a default table or from stored
 * text, corrects it for a screen width and applies it to the HUD objects. Places are stored
 * relative to a screen corner, while overlaps are solved on centres measured from the bottom left;
 * Centre and MoveTo convert between the two. Loading does not tidy, so a caller runs Tidy before
 * placing the pads, as TouchControls does.
 */
#include "level/TouchLayout.h"

#include "engine/core.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "progress/ProgressKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace level {

using engine::Control;
using engine::Vec2;

// The order here is the pad index used by TouchLayout::places and TouchControls. The saved text
// goes by name instead, so renaming a pad drops its saved place.
const std::array<PadKind, kPadCount>& PadKinds() {
    // Semi-transparent and low in the corners: the run pads under the left
    // thumb, jump and shoot under the right one, pause out of the way.
    static const std::array<PadKind, kPadCount> kinds = {{
        {"LeftButton", "ui/button_left.svg", Control::Left, {{0, 0}, {145, 140}, 200}},
        {"RightButton", "ui/button_right.svg", Control::Right, {{0, 0}, {375, 140}, 200}},
        {"JumpButton", "ui/button_jump.svg", Control::Jump, {{1, 0}, {-160, 160}, 220}},
        {"ShootButton", "ui/button_shoot.svg", Control::Fire1, {{1, 0}, {-395, 130}, 170}},
        {"PauseButton", "ui/button_pause.svg", Control::Pause, {{1, 1}, {-90, -90}, 130}},
    }};
    return kinds;
}

int PadIndex(const std::string& name) {
    for (int i = 0; i < kPadCount; ++i)
        if (name == PadKinds()[i].name) return i;
    return -1;
}

namespace {
constexpr float kWideWidth = 1920;        // 16:9 and wider: the buttons at their full size
constexpr float kNarrowestShare = 0.75f;  // 4:3: three quarters of it
}  // namespace

TouchLayout TouchLayout::Defaults(float width) {
    TouchLayout l;
    // A 1440 wide screen gives 0.75: the jump button shrinks from 220 to 165 and its centre moves
    // from 160 to 120 off both edges. The pause button would be 97.5, so kMinSize lifts it to 110.
    float share = std::clamp(width / kWideWidth, kNarrowestShare, 1.0f);
    for (int i = 0; i < kPadCount; ++i) {
        PadPlace p = PadKinds()[i].place;
        p.at = p.at * share;
        p.size = std::max(kMinSize, p.size * share);
        l.places[i] = p;
    }
    l.opacity = progress::kDeviceTouchOpacityDefault;
    return l;
}

// One entry a pad: "Name cornerX cornerY x y size", entries split by ";".
std::string TouchLayout::ToText() const {
    std::string text;
    for (int i = 0; i < kPadCount; ++i) {
        const PadPlace& p = places[i];
        char entry[128];
        // The left button's default place reads "LeftButton 0 0 145 140 200"; fractions are
        // rounded away.
        std::snprintf(entry, sizeof entry, "%s%s %d %d %d %d %d", i ? ";" : "", PadKinds()[i].name, int(p.corner.x),
                      int(p.corner.y), int(std::lround(p.at.x)), int(std::lround(p.at.y)), int(std::lround(p.size)));
        text += entry;
    }
    return text;
}

std::optional<TouchLayout> TouchLayout::FromText(const std::string& text) {
    // Pads without a valid entry keep the default for a 1920 wide screen, whatever the real width.
    // If a name comes twice, the later entry wins.
    TouchLayout l = Defaults();
    std::istringstream all(text);
    std::string entry;
    bool any = false;
    while (std::getline(all, entry, ';')) {
        std::istringstream in(entry);
        std::string name, rest;
        int cx, cy, x, y, size;
        // A missing number or an extra word drops this entry only.
        if (!(in >> name >> cx >> cy >> x >> y >> size) || (in >> rest)) continue;
        int i = PadIndex(name);
        bool sane = i >= 0 && (cx == 0 || cx == 1) && (cy == 0 || cy == 1) && std::abs(x) <= 20000 &&
                    std::abs(y) <= 20000 && size > 0 && size <= 20000;
        if (!sane) continue;
        l.places[i] = {{float(cx), float(cy)}, {float(x), float(y)}, float(size)};
        any = true;
    }
    if (!any) return std::nullopt;
    return l;
}

// Tests only that there is a text, not that it can be read.
bool TouchLayout::Stored(const engine::KeyValueStore& store) {
    return !store.GetString(progress::kDeviceTouchLayout, "").empty();
}

TouchLayout TouchLayout::Load(const engine::KeyValueStore& store, float width) {
    TouchLayout l = Defaults(width);
    std::string text = store.GetString(progress::kDeviceTouchLayout, "");
    if (!text.empty()) {
        if (auto read = FromText(text)) l = *read;
        else std::fprintf(stderr, "touch layout: the saved arrangement cannot be read; the default one is used\n");
    }
    // Opacity has its own key, so it survives an unreadable arrangement; a stored 5 becomes 20.
    l.opacity = std::clamp(store.GetInt(progress::kDeviceTouchOpacity, progress::kDeviceTouchOpacityDefault),
                           kMinOpacity, kMaxOpacity);
    return l;
}

void TouchLayout::Save(engine::KeyValueStore& store) const {
    std::string text = ToText();
    // Writes only what differs from the stored value.
    if (store.GetString(progress::kDeviceTouchLayout, "") != text) store.SetString(progress::kDeviceTouchLayout, text);
    if (store.GetInt(progress::kDeviceTouchOpacity, progress::kDeviceTouchOpacityDefault) != opacity)
        store.SetInt(progress::kDeviceTouchOpacity, opacity);
}

void TouchLayout::Forget(engine::KeyValueStore& store) {
    store.SetString(progress::kDeviceTouchLayout, "");
    store.SetInt(progress::kDeviceTouchOpacity, progress::kDeviceTouchOpacityDefault);
}

Vec2 TouchLayout::Centre(int pad, float width) const {
    const PadPlace& p = places[pad];
    return {p.corner.x * width + p.at.x, p.corner.y * kCanvasHeight + p.at.y};
}

// The inverse of Centre at the same width. On a 1920 wide screen a centre of (1000, 300) becomes
// corner (1, 0) and offset (-920, 300); a centre exactly halfway goes to the right or top corner.
void TouchLayout::MoveTo(int pad, Vec2 centre, float width) {
    PadPlace& p = places[pad];
    p.corner = {centre.x < width / 2 ? 0.0f : 1.0f, centre.y < kCanvasHeight / 2 ? 0.0f : 1.0f};
    p.at = {centre.x - p.corner.x * width, centre.y - p.corner.y * kCanvasHeight};
}

namespace {

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow.
Vec2 KeptOnScreen(Vec2 c, float radius, float width) {
    return {std::clamp(c.x, radius, std::max(radius, width - radius)),
            std::clamp(c.y, radius, std::max(radius, TouchLayout::kCanvasHeight - radius))};
}

}  // namespace

void TouchLayout::Tidy(float width, int keep) {
    std::array<Vec2, kPadCount> c;
    // Sizes come first, because the room left on screen and the gaps depend on them.
    for (int i = 0; i < kPadCount; ++i) {
        places[i].size = std::clamp(places[i].size, kMinSize, kMaxSize);
        c[i] = KeptOnScreen(Centre(i, width), places[i].size / 2, width);
    }
    // Push overlapping pairs apart along the line between them; the pad the
    // player just placed gives way only when the other one cannot.
    // What one of the two cannot take (held by the screen's edge) the other takes.
    constexpr int kRounds = 200;
    // Parting one pair can push a pad into another, so the pairs are gone through again until none
    // moves. The limit ends an arrangement that never settles, which may then still have gaps that
    // are too small.
    for (int round = 0; round < kRounds; ++round) {
        bool moved = false;
        for (int i = 0; i < kPadCount; ++i)
            for (int j = i + 1; j < kPadCount; ++j) {
                // Pads count as circles: two of size 200 need 224 between centres, which the run
                // pads' default 230 meets.
                float need = (places[i].size + places[j].size) / 2 + kMinGap;
                Vec2 d = c[j] - c[i];
                float dist = d.Length();
                if (dist >= need - 0.01f) continue;
                // Coincident pads part diagonally, so that neither lies against an edge's line.
                Vec2 dir = dist > 1e-3f ? d * (1 / dist) : Vec2{0.8f, 0.6f};
                // Slightly more than is missing, so that rounding does not leave the pair just
                // short: 200 apart with 224 needed gives 24.48.
                float push = (need - dist) * 1.02f;
                bool iFirst = j == keep || (i != keep && round % 2 == 0);
                int first = iFirst ? i : j, second = iFirst ? j : i;
                float sign = iFirst ? -1.0f : 1.0f;  // i moves against dir, j along it
                // For the first 100 rounds the other pad takes the whole push and `keep` only what
                // the edge refused; after that they share it, so a stuck pair can still part.
                // Pairs without `keep` take half each and alternate who goes first.
                float share = (i == keep || j == keep) && round < kRounds / 2 ? 1.0f : 0.5f;
                Vec2 before = c[first];
                c[first] = KeptOnScreen(c[first] + dir * (sign * push * share), places[first].size / 2, width);
                float rest = push - (c[first] - before).Length();
                c[second] = KeptOnScreen(c[second] - dir * (sign * rest), places[second].size / 2, width);
                moved = true;
            }
        if (!moved) break;
    }
    // Also picks the nearest corner afresh for this width.
    for (int i = 0; i < kPadCount; ++i) MoveTo(i, c[i], width);
}

// Pads centred in the upper half do not count, and with none below the result is 0. The defaults
// at 1920 give 270, from the jump button: 160 + 220 / 2.
float TouchLayout::BottomBandTop(float width) const {
    float top = 0;
    for (int i = 0; i < kPadCount; ++i) {
        Vec2 c = Centre(i, width);
        if (c.y < kCanvasHeight / 2) top = std::max(top, c.y + places[i].size / 2);
    }
    return top;
}

void PlacePad(engine::Object& pad, const PadPlace& place, int opacity) {
    if (auto* rect = pad.GetComponent<engine::UIRect>()) {
        rect->SetAnchor(place.corner);
        // The place gives the pad's centre, so the pivot must be central too.
        rect->pivot = {0.5f, 0.5f};
        rect->size = {place.size, place.size};
    }
    pad.SetLocalPosition({place.at.x, place.at.y, 0});
    if (auto* image = pad.GetComponent<engine::Image>()) image->color.a = float(opacity) / 100.0f;
    // A pad of size 200 takes presses up to 44 beyond its edge.
    float margin = place.size * TouchLayout::kHitShare;
    if (auto* button = pad.GetComponent<engine::Button>()) button->hitMargin = margin;
    if (auto* touch = pad.GetComponent<engine::TouchButton>()) touch->hitMargin = margin;
}

float CanvasWidth(const engine::Scene& scene) {
    const engine::Game* game = scene.game();
    // With no known screen the width is that of 16:9; a 4:3 screen gives 1440.
    if (!game || !game->screen().known()) return 1920;
    return TouchLayout::kCanvasHeight * game->screen().area().aspect();
}

}  // namespace level
