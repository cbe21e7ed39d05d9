// Animation state machines of the level's HUD and fade overlay.
//
// Labels typed by the typing effect show while their "Action" bool is false
// and fade out when it turns true. The fade overlay goes black with its
// "FadeOut" bool and clear with its "FadeIn" bool, one second each.
#pragma once

#include <memory>

namespace engine {
class AnimatorController;
}

namespace level {

std::shared_ptr<const engine::AnimatorController> ShowHideAnimations();
// HUD pulse: while "Action" is true the object swells and shrinks back.
std::shared_ptr<const engine::AnimatorController> PulseAnimations();
std::shared_ptr<const engine::AnimatorController> FadeOverlayAnimations();

}  // namespace level
