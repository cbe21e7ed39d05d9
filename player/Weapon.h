// The arena character's aimed weapon. Every frame it turns toward where the
// player aims, `rotationOffset` degrees added to the direction's angle (so
// a weapon drawn pointing up takes -90 and its shots fly along their up
// axis); a shot is a copy of `projectile` at `shotPoint` with the weapon's
// turn, and every shot fires "shake" on `camAnim`.
//
// Where the player aims, first found first: the aim stick (a controller's
// right stick, an input script's "aim"); else the game pointer (the mouse,
// or a finger) turned into the world by the main camera. It keeps its last
// turn while nothing aims.
//
// When it shoots: a press of the game pointer (a click, a tap) shoots
// toward that point at once, unless the press begins on the character
// (within `dragRadius` units of the weapon): then it is an aim by dragging
// from the character, and the shot leaves when the finger or the button is
// let go. A press of "Fire1" (keyboard, a controller's X or B) shoots the
// way the weapon points.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>
#include <optional>

namespace engine {
class Animator;
class AudioSource;
class Game;
}  // namespace engine

namespace player {

class Weapon : public engine::Behaviour {
public:
    const char* TypeName() const override { return "Weapon"; }
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    engine::Template projectile;
    engine::Ref<engine::Object> shotPoint;
    engine::Ref<engine::Animator> camAnim;
    int32_t rotationOffset = 0;                  // degrees
    float dragRadius = 1.2f;                     // units around the weapon where a press starts a drag
    bool dragging = false;                       // a press began on the character and is held
    engine::Ref<engine::AudioSource> shotSound;  // played by every shot, when given

    // Where the player aims from the weapon's position, if anywhere.
    std::optional<engine::Vec2> AimDirection(engine::Game& game) const;
    // The world point under a play-area pixel, through the main camera.
    static std::optional<engine::Vec2> PointerInWorld(engine::Game& game, engine::Vec2 screen);
    void Shoot();
};

}  // namespace player
