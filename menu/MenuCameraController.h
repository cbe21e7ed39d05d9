// The menu's camera pans slowly to the right over one of the world
// backgrounds; every 10 s it jumps back to x = 0, shows another background
// chosen at random and flashes the "FadingImage" to hide the jump.
#pragma once

#include "engine/core.h"

#include <functional>
#include <vector>

namespace engine {
class Animator;
}

namespace menu {

class MenuCameraController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "MenuCameraController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    // A uniform whole number in [min, max) other than lastRandomNumber,
    // stored there; a range with no other number gives min.
    int32_t GenerateRandomNumber(int32_t min, int32_t max);

    float cameraSpeed = 1.1f;  // units per second
    float timeLeft = kCycleSeconds;
    std::vector<engine::Ref<engine::Object>> ObjectsList;  // the background sets, all off in the scene
    engine::Ref<engine::Object> selectedBackground;
    engine::Ref<engine::Animator> fadeAnimator;
    int32_t lastRandomNumber = 0;

    static constexpr float kCycleSeconds = 10;
    // The uniform draw in [min, max); tests may replace it.
    static std::function<int32_t(int32_t min, int32_t max)> draw;

private:
    void ShowNextBackground();
};

}  // namespace menu
