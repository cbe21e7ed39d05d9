// The level exit, on the exit door: with four keys or more the first entry of
// the character sets off twelve fireworks and completes the level through
// GameManager::WinLevel; with fewer it types tipSentence in the warning
// colour on "TextTips" (held 2 s), again at every entry.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <string>

namespace engine {
class Animator;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace level {

class GameManager;

class WinLevelController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "WinLevelController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;  // the door shows open once the four keys are in hand
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Routine TypeSentence();

    engine::Template Fireworks1, Fireworks2, Fireworks3, Fireworks4;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Animator> animator;  // of "TextTips"
    bool hasWin = false;
    engine::Ref<engine::TextLabel> tipText;
    std::string tipSentence = "You need 4 keys to open the door";
    // The door's pictures.
    std::string closedImage = "pickups/exit_door_closed.svg", openImage = "pickups/exit_door_open.svg";

    static constexpr int32_t kKeysNeeded = 4;
    static constexpr double kHoldSeconds = 2;
    static constexpr double kFireworkSeconds = 5;  // each firework is removed after this
    static constexpr engine::Color kWarningColor{1.0f, 0.38431373f, 0.3254902f, 1.0f};  // RGB 255, 98, 83

private:
    void LaunchFireworks();
    engine::Ref<engine::SpriteRenderer> door_;
};

}  // namespace level
