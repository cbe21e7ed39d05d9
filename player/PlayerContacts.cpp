// The character's side of its contacts: deadly solids, potions, the
// warning sign, the boss alarm, portals; the invulnerability period and the
// green potion's countdown.
#include "player/PlayerMovement.h"


#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "level/GameManager.h"
#include "level/LevelChanger.h"
#include "level/LevelHooks.h"
#include "level/SoundManager.h"
#include "player/Collectibles.h"
#include "player/PickupTemplates.h"
#include "progress/Balance.h"

#include <algorithm>

namespace player {

using engine::Object;
using engine::Ref;
using level::SoundManager;

namespace {

constexpr engine::Color kWarningColor{1.0f, 0.38431373f, 0.3254902f, 1.0f};  // RGB 255, 98, 83
constexpr float kRedPotionScale = 1.25f;
constexpr float kHitInvulnerability = 3;   // seconds after a potion absorbed a hit
constexpr float kGreenPotionSeconds = 10;  // countdown and invulnerability
constexpr double kEffectSeconds = 5;
constexpr double kPortalWait = 1;

void Restart(engine::AudioSource* s) {
    if (!s) return;
    s->Stop();
    s->Play();
}

}  // namespace

void PlayerMovement::Awake() {
    auto standard = [](engine::Template& field, const char* name) {
        if (!field.valid()) field = engine::Templates::Get(name);
    };
    standard(TimerForGreenPotion, pickups::kGreenPotionTimer);
    standard(potionRedTakeParticle, pickups::kRedPotionTakeEffect);
    standard(potionRedLossParticle, pickups::kRedPotionLossEffect);
    standard(potionYellowTakeParticle, pickups::kYellowPotionTakeEffect);
    standard(potionBlueTakeParticle, pickups::kBluePotionTakeEffect);
    standard(potionGreenTakeParticle, pickups::kGreenPotionTakeEffect);
}

// Puts the effect on the character. A lifetime above 0 removes it after that many seconds; with 0
// the caller has to destroy it, as RunGreenPotionCountdown does for the green glow. Returns null
// if the template is unset.
Object* PlayerMovement::AttachEffect(const engine::Template& effect, double lifetime) {
    if (!effect.valid()) return nullptr;
    Object* o = scene().Instantiate(effect, object().position(), {}, &object());
    if (o && lifetime > 0) scene().Destroy(o, lifetime);
    return o;
}

// Solid contacts.

void PlayerMovement::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider) return;
    engine::Collider2D& other = *collision.collider;
    const Object& hit = other.object();
    if (hit.CompareTag("Ground") && animator) animator->SetBool("IsJumping", false);
    // Past this point only traps and enemies remain; landing on the ground does no more than end
    // the jump animation.
    if (!hit.CompareTag("Traps") && !hit.CompareTag("Enemies")) return;
    // One hit costs one potion, red before blue: with both held, the first hit takes the red one
    // and its extra size, and the blue one is left for a later hit.
    if (redPotionPicked) {
        AttachEffect(potionRedLossParticle, kEffectSeconds);
        redPotionPicked = false;
        if (auto* s = Sound(&SoundManager::redPotionLossSound)) s->Play();
        object().SetLocalScale({1, 1, 1});
    } else if (bluePotionPicked) {
        bluePotionPicked = false;
        if (auto* s = Sound(&SoundManager::bluePotionLossSound)) s->Play();
    } else {
        if (affectedByTraps) DieOnContact(other);
        return;  // during an invulnerability period nothing happens
    }
    StartInvulnerability(kHitInvulnerability);
}

// Takes control away and makes the body very heavy before reporting the death. Respawn puts mass,
// gravity scale and drag back to 1, 3 and 0, so a further body property changed here must be reset
// there too.
void PlayerMovement::DieOnContact(engine::Collider2D& killer) {
    // The character sinks through the trap that killed it.
    if (killer.object().CompareTag("Traps")) killer.SetTrigger(true);
    canControl = false;
    if (rb) {
        rb->SetMass(1000);
        rb->SetGravityScale(500);
        rb->SetDrag(200);
    }
    if (gameManager) gameManager->GameOver();
}

void PlayerMovement::StartInvulnerability(float seconds) {
    // The id is kept so that TakeGreenPotion can stop this period; ids of finished periods stay in
    // the list until then.
    invulnerability_.push_back(StartRoutine(AffectedByTrapsCor(seconds)));
}

// Trigger traps cause no solid contact, so OnCollisionEnter2D is not called for them;
// affectedByTraps covers what stays solid, such as enemies. The normal state comes back only after
// the wait, so whoever stops this routine midway must start another period, or the traps stay
// passable.
engine::Routine PlayerMovement::AffectedByTrapsCor(float affectedTime) {
    auto setTraps = [this](bool trigger) {
        for (auto& trap : traps) {
            if (!trap) continue;  // removed since the player started
            if (auto* box = trap->GetComponent<engine::BoxCollider2D>()) box->SetTrigger(trigger);
            else if (auto* circle = trap->GetComponent<engine::CircleCollider2D>()) circle->SetTrigger(trigger);
        }
    };
    if (animator) animator->SetBool("IsFlash", true);
    affectedByTraps = false;
    setTraps(true);
    co_await engine::WaitForSeconds(affectedTime);
    affectedByTraps = true;
    setTraps(false);
    if (animator) animator->SetBool("IsFlash", false);
}

// Trigger contacts.

void PlayerMovement::OnTriggerEnter2D(engine::Collider2D& other) {
    const Object& o = other.object();
    if (o.CompareTag("WarningMark")) {
        // Only the first warning sign of a scene speaks. It leaves a running
        // invulnerability or portal transfer alone: abandoned at its wait,
        // either would leave the traps passable or the screen black for good.
        if (warningCounter++ == 0) {
            if (tipText) tipText->color = kWarningColor;
            StartRoutine(TypeSentence());
        }
    }
    if (o.CompareTag("DangerMark")) level::RunHooks(level::Turn::DangerMark, &scene());  // on every entry
    if (o.CompareTag("RedPotion")) {
        AttachEffect(potionRedTakeParticle, kEffectSeconds);
        redPotionPicked = true;
        if (auto* s = Sound(&SoundManager::redPotionSound)) s->Play();
        object().SetLocalScale({kRedPotionScale, kRedPotionScale, kRedPotionScale});
    }
    if (o.CompareTag("BluePotion")) {
        AttachEffect(potionBlueTakeParticle, kEffectSeconds);
        bluePotionPicked = true;
        if (auto* s = Sound(&SoundManager::bluePotionSound)) s->Play();
    }
    if (o.CompareTag("GreenPotion")) TakeGreenPotion();
    // The tag is tested first, so only yellow potions raise the counter. The first contact alone
    // pays; a second one, even with the same potion, adds no coins.
    if (o.CompareTag("YellowPotion") && collisionCounterYellow++ == 0) {
        AttachEffect(potionYellowTakeParticle, kEffectSeconds);
        if (auto* s = Sound(&SoundManager::yellowPotionSound)) s->Play();
        level::GameManager::coinsCounter = progress::AddToBalance(level::GameManager::coinsCounter, 250);
    }
    if (o.CompareTag("Portal")) {
        if (auto* s = Sound(&SoundManager::portalSound)) s->Play();
        // Passed as a Ref because the portal is used again only after the wait, when it may be
        // gone.
        StartRoutine(ChangePositionCor(Ref<engine::Collider2D>(&other)));
    }
}

// A second green potion during the countdown reuses the glow and the label and sets the time back
// to 10 s.
void PlayerMovement::TakeGreenPotion() {
    if (!potionGreenTakeParticleTemp) potionGreenTakeParticleTemp.Reset(AttachEffect(potionGreenTakeParticle, 0));
    if (!textObject && TimerForGreenPotion.valid())
        textObject.Reset(scene().Instantiate(TimerForGreenPotion, object().position(), {}, &object()));
    // Looked up after the template is created, since the label comes with it.
    textOverHead = scene().FindComponentOn<engine::TextLabel>("TimerForGreenPotion");
    timeLeft = kGreenPotionSeconds;
    runTimer = true;
    Restart(Sound(&SoundManager::greenPotionSound));
    // A fresh 10 s period replaces any running one; a portal transfer under
    // way carries on.
    for (engine::RoutineId id : invulnerability_) StopRoutine(id);
    invulnerability_.clear();
    // Had the old periods not been stopped, a 3 s one begun 1 s ago would make the traps solid
    // again in 2 s instead of 10.
    StartInvulnerability(kGreenPotionSeconds);
}

void PlayerMovement::RunGreenPotionCountdown() {
    if (!runTimer) return;
    // Written before the subtraction, so the first frame is given the full 10 s.
    if (textOverHead) textOverHead->text = level::GameManager::FormatCountdown(timeLeft);
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft > 0) return;
    if (textOverHead) textOverHead->text.clear();
    runTimer = false;
    if (auto* s = Sound(&SoundManager::greenPotionSound)) s->Stop();
    if (potionGreenTakeParticleTemp) scene().Destroy(potionGreenTakeParticleTemp.get());
    if (textObject) scene().Destroy(textObject.get());
    // Emptied so that the next green potion creates a new glow and label; TakeGreenPotion creates
    // them only when these are empty.
    potionGreenTakeParticleTemp.Reset();
    textObject.Reset();
}

engine::Routine PlayerMovement::ChangePositionCor(Ref<engine::Collider2D> portal) {
    if (levelChanger) levelChanger->FadeOut();
    if (vcam) vcam->SetActive(false);
    co_await engine::WaitForSeconds(kPortalWait);
    // If the portal is gone or has no PortalController, the character stays where it is, but the
    // camera and the picture still come back.
    auto* destination = portal ? portal->object().GetComponent<PortalController>() : nullptr;
    if (destination) object().SetPosition({destination->newLocation.x, destination->newLocation.y, 0});
    if (vcam) vcam->SetActive(true);
    if (levelChanger) levelChanger->FadeIn();
}

// Hands back GameManager's routine itself; the caller has to start it with StartRoutine.
engine::Routine PlayerMovement::TypeSentence() {
    return level::GameManager::TypeSentenceCor(tipText, animatorText, tipSentence, 3.0);
}

}  // namespace player
