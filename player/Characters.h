// The fourteen playable characters as templates named by their identifiers
// ("CuteBoy" ... "UnbeatableRobot"): tag "Player", layer "Player", a body, a
// circle collider, the character motor, PlayerMovement, a sprite and the
// animation state machine that plays the character's own art.
#pragma once

#include <memory>

namespace engine {
class AnimatorController;
}

namespace player {

void RegisterCharacterTemplates();

// The animation state machine of one character (its art folder by id).
std::shared_ptr<const engine::AnimatorController> CharacterAnimations(const char* id);

// Body sizes shared by every character, in world units from its origin.
struct CharacterShape {
    static constexpr float kColliderRadius = 0.35f;
    static constexpr float kColliderOffsetY = -0.25f;  // feet at -0.6
    static constexpr float kSpriteSize = 1.6f;
};

}  // namespace player
