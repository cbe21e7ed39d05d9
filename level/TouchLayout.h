// The on-screen buttons: where they sit, how big and how opaque they are,
// and the rules that keep any arrangement usable on any landscape screen
// (on screen, and never closer to each other than a thumb can tell apart).
//
// A button keeps its distance to the screen corner it sits nearest, so an
// arrangement made on a 21:9 phone stays in the thumbs' reach on a 4:3
// tablet. Units: reference pixels of the HUD canvas (1080 high, y up).
// The player's arrangement lives on this device only (ProgressKeys.h).
#pragma once

#include "engine/input.h"
#include "engine/base.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class KeyValueStore;
class Object;
class Scene;
}  // namespace engine

namespace level {

struct PadPlace {
    engine::Vec2 corner;  // (0 or 1, 0 or 1): the screen corner it is placed from
    engine::Vec2 at;      // its centre from that corner
    float size = 200;     // drawn diameter
    bool operator==(const PadPlace&) const = default;
};

struct PadKind {
    const char* name;  // the HUD object
    const char* image;
    engine::Control control;  // Pause: a plain button
    PadPlace place;           // where it sits by default
};

inline constexpr int kPadCount = 5;
const std::array<PadKind, kPadCount>& PadKinds();
int PadIndex(const std::string& objectName);  // -1: not a pad

struct TouchLayout {
    static constexpr float kMinSize = 110, kMaxSize = 340;
    static constexpr float kMinGap = 24;       // between two drawn buttons, edge to edge
    static constexpr float kHitShare = 0.22f;  // of its size, hit area around what is drawn
    static constexpr float kCanvasHeight = 1080;
    static constexpr int kMinOpacity = 20, kMaxOpacity = 100;  // percent

    std::array<PadPlace, kPadCount> places;
    int opacity = 65;  // percent

    // The default arrangement for a screen `width` reference pixels wide:
    // on one narrower than 16:9 (a 4:3 tablet) the buttons are smaller and
    // nearer their corners, so the ground where pits and flags show stays
    // in view above them.
    static TouchLayout Defaults(float width = 1920);
    static bool Stored(const engine::KeyValueStore& store);  // the player saved an arrangement
    // The player's arrangement, or the defaults where it has none. A stored
    // text that cannot be read gives the defaults for what is unreadable and
    // is left as it is until the player saves a new arrangement.
    static TouchLayout Load(const engine::KeyValueStore& store, float width = 1920);
    void Save(engine::KeyValueStore& store) const;
    static void Forget(engine::KeyValueStore& store);  // back to the defaults

    std::string ToText() const;
    // Only the places of well-formed entries; nullopt for a text of no use.
    static std::optional<TouchLayout> FromText(const std::string& text);

    // A pad's centre from the bottom-left of a screen `width` wide.
    engine::Vec2 Centre(int pad, float width) const;
    // Puts a pad's centre there, measured from its nearest corner.
    void MoveTo(int pad, engine::Vec2 centre, float width);
    // Sizes within limits, every pad wholly on screen, and pads pushed apart
    // to the minimum gap; `keep` (a pad just placed by the player) moves last.
    void Tidy(float width, int keep = -1);
    // The top of the band of buttons along the bottom of the screen.
    float BottomBandTop(float width) const;
};

// Puts one pad (the HUD's, or its copy on the layout screen) where `place`
// says, at the layout's opacity, with its hit area around it.
void PlacePad(engine::Object& pad, const PadPlace& place, int opacity);

// The width of the HUD canvas on the game's screen, reference pixels.
float CanvasWidth(const engine::Scene& scene);

}  // namespace level
