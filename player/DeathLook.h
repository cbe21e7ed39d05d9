// How a death looks: the character, in its own death pose, hops up from
// where it died and drops out of the level, fading, while the view stays on
// that spot. Only the picture does this: the body does what the game over
// makes it do (it falls through the floor at once), and nothing here
// changes when the attempt is reloaded or respawned.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <string>

namespace engine {
class Animator;
class FollowCamera;
class Object;
class SpriteRenderer;
}  // namespace engine

namespace player {

class DeathLook : public engine::Behaviour {
public:
    const char* TypeName() const override { return "DeathLook"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    std::string character;  // its art folder, characters/<character>/
    float hopSpeed = 9;     // upward, units per second, at the moment of death
    float gravity = 22;     // units per second squared, on the falling picture
    float spin = 200;       // degrees per second once it falls
    float fadeFrom = 1.1f, fadeSeconds = 0.8f;  // seconds after the death
    float posesPerSecond = 8;

    // The picture of the dying character, while it shows.
    engine::Object* figure() const { return figure_.get(); }

private:
    void Begin();
    void Play();
    void End();

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Ref<engine::Object> figure_, view_;
    engine::Ref<engine::FollowCamera> rig_;
    engine::Vec3 spot_{};
    float elapsed_ = 0;
    bool dying_ = false;
};

}  // namespace player
