/*
 * Pans the menu camera and cycles the backgrounds behind it. Start shows a first background;
 * FixedUpdate then moves the camera along its own right direction and runs timeLeft down, and at
 * zero it swaps the background and restarts the countdown. Both go through ShowNextBackground,
 * which records its choice in selectedBackground so that the next swap knows what to hide.
 */
#include "menu/MenuCameraController.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"

namespace menu {

std::function<int32_t(int32_t, int32_t)> MenuCameraController::draw = [](int32_t min, int32_t max) {
    return engine::Random::Range(min, max);
};

void MenuCameraController::Fields(engine::FieldVisitor& v) {
    v.Field("cameraSpeed", cameraSpeed);
    v.Field("timeLeft", timeLeft);
    v.Field("ObjectsList", ObjectsList);
    v.Field("selectedBackground", selectedBackground);
    v.Shown("fadeAnimator", fadeAnimator.get());
    v.Field("lastRandomNumber", lastRandomNumber);
}

int32_t MenuCameraController::GenerateRandomNumber(int32_t min, int32_t max) {
    return engine::Random::RangeOtherThan(lastRandomNumber, min, max, draw);
}

void MenuCameraController::ShowNextBackground() {
    if (ObjectsList.empty()) return;
    // lastRandomNumber starts at 0, so with several backgrounds and no other value set, the first
    // one shown is not entry 0.
    selectedBackground = ObjectsList[GenerateRandomNumber(0, static_cast<int32_t>(ObjectsList.size()))];
    if (selectedBackground) selectedBackground->SetActive(true);
}

void MenuCameraController::Start() {
    ShowNextBackground();
    fadeAnimator = scene().FindComponentOn<engine::Animator>("FadingImage");
}

void MenuCameraController::FixedUpdate() {
    const float step = engine::Time::deltaTime();
    engine::Object& cam = object();
    const engine::Vec2 right = cam.right();
    const engine::Vec3 at = cam.position();
    cam.SetPosition({at.x + right.x * cameraSpeed * step, at.y + right.y * cameraSpeed * step, at.z});
    timeLeft -= step;
    if (timeLeft > 0) return;
    cam.SetPosition({0, cam.position().y, cam.position().z});
    // Hide before showing: with a single background the draw gives the same one again, and the
    // reverse order would leave it switched off.
    if (selectedBackground) selectedBackground->SetActive(false);
    ShowNextBackground();
    fadeAnimator = scene().FindComponentOn<engine::Animator>("FadingImage");
    if (fadeAnimator) fadeAnimator->SetTrigger("Fade");
    timeLeft = kCycleSeconds;
}

}  // namespace menu
