/*
 * Turns the weapon toward the player's aim, then decides whether this frame fires. Update asks
 * AimDirection for a direction, sets the rotation, reads button and pointer, and calls Shoot at
 * most once. The turn comes first because Shoot gives the new projectile the weapon's current
 * rotation. The dragging flag carries a press begun on the character over to the frame of its
 * release.
 */
#include "player/Weapon.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"

#include <cmath>

namespace player {

namespace {
constexpr float kRadToDeg = 57.29578f;
// A screen size for games run without one (tests): the canvas's reference.
constexpr int kFallbackWidth = 1920, kFallbackHeight = 1080;
}  // namespace

void Weapon::Fields(engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("shotPoint", shotPoint);
    v.Shown("camAnim", camAnim.get());
    v.Field("rotationOffset", rotationOffset);
    v.Field("dragRadius", dragRadius);
    v.State("dragging", dragging);
    v.Shown("shotSound", shotSound.get());
}

std::optional<engine::Vec2> Weapon::PointerInWorld(engine::Game& game, engine::Vec2 screen) {
    engine::Camera* camera = engine::Camera::Main(game.scene());
    if (!camera) return std::nullopt;
    const engine::ScreenInfo& info = game.screen();
    engine::PlayArea area = info.area();
    if (!info.known()) area = {0, 0, kFallbackWidth, kFallbackHeight, false};
    return camera->View(area.width, area.height).ScreenToWorld(screen);
}

std::optional<engine::Vec2> Weapon::AimDirection(engine::Game& game) const {
    const engine::Input& input = game.input();
    if (input.aim().Length() > 0) return input.aim();
    if (!input.pointer().known) return std::nullopt;
    auto world = PointerInWorld(game, input.pointer().screen);
    if (!world) return std::nullopt;
    return *world - object().position().xy();
}

void Weapon::Update() {
    engine::Game* game = engine::Game::Current();
    if (!game) return;
    // A direction this short has no usable angle, as when the pointer sits on the weapon itself,
    // so the old turn stays.
    if (auto d = AimDirection(*game); d && d->Length() > 1e-6f) {
        // Aiming along (1, 1) gives 45 degrees; with an offset of -90 the rotation becomes -45.
        float angle = std::atan2(d->y, d->x) * kRadToDeg + static_cast<float>(rotationOffset);
        object().SetRotation({0, 0, angle});
    }
    const engine::Input& input = game->input();
    bool fire = input.GetButtonDown("Fire1");
    const engine::Input::Pointer& p = input.pointer();
    if (p.down) {
        auto at = PointerInWorld(*game, p.pressedAt);
        // Without a main camera there is no world point, so the press counts as off the character
        // and fires at once.
        dragging = at && engine::Vec2::Distance(*at, object().position().xy()) <= dragRadius;
        if (!dragging) fire = true;
    }
    // Checked after the press, so a press and release seen in one frame still fire.
    if (p.up && dragging) {
        dragging = false;
        fire = true;
    }
    if (fire) Shoot();
}

void Weapon::Shoot() {
    if (auto* cam = camAnim.get()) cam->SetTrigger("shake");
    engine::Object* from = shotPoint.get();
    engine::Vec3 at = from ? from->position() : object().position();
    scene().Instantiate(projectile, at, object().rotation());
    if (auto* a = shotSound.get()) a->Play();
}

}  // namespace player
