// The intro scene's controller: when the intro video ends (or is tapped
// away, or cannot be played) it shows the loading panel and, a second
// later, loads the main menu.
#pragma once

#include "engine/core.h"

namespace engine {
class VideoPlayer;
}

namespace menu {

class IntroVideoController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "IntroVideoController"; }
    void Fields(engine::FieldVisitor& v) override;
    // Listens for the end of `vid`.
    void Start() override;
    // The end-of-video handler: starts VideoFinished, once.
    void CheckOver(engine::VideoPlayer& player);
    engine::Routine VideoFinished();

    engine::Ref<engine::VideoPlayer> vid;
    engine::Ref<engine::Object> LoadingScreenPanel;  // off until the video ends

    static constexpr double kLoadingSeconds = 1;
    static constexpr const char* kMainMenu = "MainMenu";

private:
    bool finishing_ = false;
};

}  // namespace menu
