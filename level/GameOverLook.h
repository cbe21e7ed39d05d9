// How the game over looks on the HUD: while its sentence shows, the level
// dims behind a veil and the sentence sits on the panels' red ribbon, both
// fading in over a moment. Only the looks: the sentence, its three seconds
// and the fade of the level changer are the game over's own.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace level {

class GameOverLook : public engine::Behaviour {
public:
    const char* TypeName() const override { return "GameOverLook"; }
    void Fields(engine::FieldVisitor& v) override;
    void LateUpdate() override;

    engine::Ref<engine::TextLabel> sentence;  // TextGameOver
    engine::Ref<engine::Image> veil, banner;
    float veilAlpha = 0.45f;
    float fadeSeconds = 0.35f;

private:
    float shown_ = 0;  // 0..1
};

}  // namespace level
