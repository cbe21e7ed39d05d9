// The bonus arena's referee: it wires the boss, the character's weapon and
// the camera together when the arena starts (the boss's camera and health
// bar, the weapon's camera), shows the character's hit points, and ends the
// fight: when the boss is dead it says so and offers the menu; when the
// character's hit points are gone it says so and starts the arena again
// after `restartSeconds`. Pause (Escape, P, a controller's Start) or the
// menu button leave for "MainMenu".
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {
class AudioSource;
class TextLabel;
}  // namespace engine

namespace player {
class Player;
}

namespace enemies {

class Boss;

class BossArenaController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BossArenaController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    float restartSeconds = 2.5f;
    bool won = false;   // the boss is dead
    bool lost = false;  // the character is out of hit points
    float restartLeft = 0;
    engine::Ref<Boss> boss;
    engine::Ref<player::Player> player;
    engine::Ref<engine::TextLabel> healthLabel, resultLabel;
    engine::Ref<engine::Object> menuButton;
    engine::Ref<engine::AudioSource> music, winSound, hurtSound;
    int32_t shownHealth = 0;

    static constexpr const char* kMenuScene = "MainMenu";

private:
    void Win();
    void Lose();
};

}  // namespace enemies
