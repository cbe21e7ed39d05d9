// The full-screen fade overlay of a level, on the object named "LevelChanger".
// It only switches the overlay's "FadeIn" and "FadeOut" bools, each on for
// one second of game time; the overlay's animation does the fading.
#pragma once

#include "engine/core.h"

namespace engine {
class Animator;
}

namespace level {

class LevelChanger : public engine::Behaviour {
public:
    const char* TypeName() const override { return "LevelChanger"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    void FadeIn();
    void FadeOut();
    engine::Routine FadeInCor();
    engine::Routine FadeOutCor();
    // Remembers the build index and starts the fade-out; loads nothing.
    void FadeToLevel(int32_t levelIndex);
    void FadeToNextLevel();
    void OnFadeComplete() {}

    engine::Ref<engine::Animator> animator;
    int32_t levelToLoad = 0;
    static constexpr double kFadeSeconds = 1.0;
};

}  // namespace level
