// A checkpoint flag. The first time the character enters its trigger area
// it costs one diamond: the session counters are committed (coins and keys
// collected so far stay collected after a later death), the list of
// taken-out enemies is emptied, and the flag's position becomes the respawn
// point ReachedPoint. Without a diamond the player is told so in the
// "TextCheckPoint" label and the flag stays inactive for the life of the
// scene. Only the first contact with the player counts, either way.
//
// The payment also feeds the menu's diamond regeneration: "Diamonds" - 1,
// "DiamondsToGenerate" + 1 and "LastChestOpen" = the local wall clock in
// ticks (100 ns since 0001-01-01 00:00:00) as a decimal text.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/render.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
class TextLabel;
}  // namespace engine

namespace level {

class SoundManager;

class CheckpointController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "CheckpointController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // The typing effect on "TextCheckPoint", held 2 s.
    engine::Routine TypeSentence(std::string sentence);
    // Raises the flag ("Action" for 1.5 s), then shows flagDisabled.
    engine::Routine ChangeSprite();

    engine::Ref<SoundManager> soundManager;
    uint64_t lastChestOpen = 0;
    engine::Template checkPointParticle;
    std::vector<engine::Ref<engine::Object>> coinsToResetTag, keysToResetTag;
    engine::Ref<engine::Animator> flagAnimator;
    engine::Ref<engine::Animator> textAnimator;
    engine::Ref<engine::TextLabel> checkPointText;
    std::string checkPointSuccessSentence = "Checkpoint Reached";
    std::string checkPointFailedSentence = "You don't have enough diamonds to activate checkpoint";
    engine::Sprite flagDisabled;
    int32_t checkpointCollision = 0;

    // The respawn position, one for the whole game; zeroed when a level is
    // left or restarted through the pause menu.
    static engine::Vec3 ReachedPoint;
    static void ListStatics(engine::FieldVisitor& v);

    // The warning colour of the failure sentence, RGB 255, 98, 83, and its size.
    static constexpr engine::Color kWarningColor{1.0f, 0.38431373f, 0.3254902f, 1.0f};
    static constexpr float kWarningFontSize = 40;
    static constexpr double kHoldSeconds = 2;
    static constexpr double kFlagSeconds = 1.5;

    // The flag's machine: "Idle" (the renderer's own picture) and, while
    // "Action" is true, "Raise" (the flag waves between off and on).
    static std::shared_ptr<const engine::AnimatorController> FlagAnimations();

private:
    void Fail();
    void Activate();
    void CommitPickups();
};

}  // namespace level
