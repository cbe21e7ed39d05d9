/*
 * Finds the arena's objects by tag and name once at the start, hands the camera's animator and the
 * health bar to the boss and the weapons, then watches hit points frame by frame. Update compares
 * the character's health with the last value seen to sound a hit, and ends the fight through Win
 * or Lose, whichever comes first. A lookup may come back empty; what depends on it is then
 * skipped.
 */
#include "enemies/BossArenaController.h"

#include "enemies/Boss.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "player/Player.h"
#include "player/Weapon.h"

#include <algorithm>
#include <string>

namespace enemies {

namespace {

const engine::Color kWarning{1, 0.38431373f, 0.3254902f, 1};
const engine::Color kSuccess{0.27058825f, 1, 0.2784314f, 1};

// Null both when no object has the name and when the object lacks the component, so callers need a
// single test.
template <class T>
T* On(engine::Scene& s, const char* name) {
    engine::Object* o = s.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void BossArenaController::Fields(engine::FieldVisitor& v) {
    v.Field("restartSeconds", restartSeconds);
    v.Field("won", won);
    v.Field("lost", lost);
    v.Field("restartLeft", restartLeft);
    v.Shown("boss", boss.get());
    v.Shown("player", player.get());
}

void BossArenaController::Start() {
    engine::Scene& s = scene();
    engine::Object* bossObject = s.FindWithTag("Boss");
    boss.Reset(bossObject ? bossObject->GetComponent<Boss>() : nullptr);
    engine::Object* hero = s.FindWithTag("Player");
    player.Reset(hero ? hero->GetComponent<player::Player>() : nullptr);
    engine::Object* camera = s.FindWithTag("MainCamera");
    engine::Animator* shake = camera ? camera->GetComponent<engine::Animator>() : nullptr;
    auto* bar = On<engine::Slider>(s, "BossHealthBar");
    if (Boss* b = boss.get()) {
        b->camAnim.Reset(shake);
        b->healthBar.Reset(bar);
        if (bar) {
            // The top is at least 1, so a boss with no hit points does not give the bar an empty
            // range.
            bar->SetRange(0, static_cast<float>(std::max(1, b->health)));
            bar->SetValue(static_cast<float>(b->health), false);
        }
    }
    if (hero)
        for (auto* w : hero->GetComponentsInChildren<player::Weapon>()) w->camAnim.Reset(shake);
    healthLabel.Reset(On<engine::TextLabel>(s, "TextPlayerHealth"));
    resultLabel.Reset(On<engine::TextLabel>(s, "TextArenaResult"));
    menuButton.Reset(s.Find("ArenaMenuButton"));
    if (auto* button = menuButton ? menuButton->GetComponent<engine::Button>() : nullptr)
        button->onClick = [] {
            // Captures nothing and asks for the current game at the click, so the handler does not
            // depend on this controller's lifetime.
            if (auto* g = engine::Game::Current()) g->LoadScene(kMenuScene);
        };
    music.Reset(On<engine::AudioSource>(s, "ArenaMusic"));
    winSound.Reset(On<engine::AudioSource>(s, "ArenaWinSound"));
    hurtSound.Reset(On<engine::AudioSource>(s, "ArenaHurtSound"));
    if (auto* m = music.get()) m->Play();
    if (player::Player* p = player.get()) shownHealth = p->health;
}

void BossArenaController::Update() {
    engine::Game* game = engine::Game::Current();
    if (game && game->input().GetButtonDown("Pause")) {
        game->LoadScene(kMenuScene);
        return;
    }
    player::Player* p = player.get();
    if (p) {
        // Several hits within one frame make one sound; a gain in health makes none.
        if (p->health < shownHealth)
            if (auto* a = hurtSound.get()) a->Play();
        shownHealth = p->health;
        // The last hit can overshoot: 10 points less 25 is -15, shown as "x 0".
        if (auto* label = healthLabel.get()) label->text = "x " + std::to_string(std::max(0, p->health));
    }
    if (!won && !lost) {
        // The boss is tested first, so if both fall in one frame the character wins. `isDead`
        // comes later than the boss's last hit point, and until it is set the character can still
        // lose.
        if (Boss* b = boss.get(); b && b->isDead) Win();
        else if (p && p->health <= 0) Lose();
    }
    if (lost && restartLeft > 0) {
        restartLeft -= engine::Time::deltaTime();
        if (restartLeft <= 0 && game) game->LoadScene(scene().name());
    }
}

void BossArenaController::Win() {
    won = true;
    if (auto* label = resultLabel.get()) {
        label->text = "BOSS DEFEATED!";
        label->color = kSuccess;
    }
    if (auto* m = music.get()) m->Stop();
    if (auto* a = winSound.get()) a->Play();
}

void BossArenaController::Lose() {
    lost = true;
    // Must be above 0, or the countdown in Update never begins. It starts in this same frame,
    // since that step follows the call.
    restartLeft = restartSeconds;
    if (auto* label = resultLabel.get()) {
        label->text = "DEFEATED... TRY AGAIN!";
        label->color = kWarning;
    }
    // The character stops where it fell: no more running or shooting.
    if (player::Player* p = player.get()) {
        p->enabled = false;
        p->moveVelocity = {};
        for (auto* w : p->object().GetComponentsInChildren<player::Weapon>()) w->enabled = false;
    }
}

}  // namespace enemies
