/*
 * Runs the scene side of coins, keys, chests, potions and portals: each Start looks up its sound
 * board and animators, and trigger handlers do the rest. A coin or key bumps a shared counter in
 * GameManager, plays a sound, spawns a short effect and starts a HUD pulse routine. A chest
 * decides on contact whether to call SpawnPotion, which records the chosen side in the static
 * potionRight before it makes the potion. The potion's own Start reads that value later, so the
 * two steps depend on this order. A lookup that finds nothing leaves an empty reference, and the
 * code using it skips that step.
 */
#include "player/Collectibles.h"

#include "engine/base.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "level/SoundManager.h"
#include "progress/Balance.h"

#include <cmath>
#include <random>

namespace player {

using engine::Animator;
using engine::Object;
using engine::Ref;
using level::GameManager;

std::array<Ref<engine::Image>, 4> KeyController::keysImages;
// Hands the side from a chest to its potion. There is one value for all chests, so a potion takes
// whatever was drawn last when its Start runs.
bool ChestController::potionRight = false;
std::function<float()> ChestController::drawSide = [] { return engine::Random::Value(); };

namespace {

bool IsPlayer(const engine::Collider2D& other) { return other.object().CompareTag("Player"); }

Ref<level::SoundManager> FindSoundManager(engine::Scene& s) {
    return s.FindComponentOn<level::SoundManager>("SoundManager");
}

// The member pointer picks the sound, so one helper serves them all. The board is tested before it
// is dereferenced, and an empty source just stays silent.
void Play(const Ref<level::SoundManager>& board, engine::Ref<engine::AudioSource> level::SoundManager::*source) {
    if (!board) return;
    if (auto* s = ((*board).*source).get()) s->Play();
}

// An effect at a point with no rotation, removed after `lifetime` seconds.
void SpawnEffect(engine::Scene& s, const engine::Template& effect, engine::Vec3 at, double lifetime) {
    // An effect field left unset means no effect, not an error.
    if (!effect.valid()) return;
    if (Object* o = s.Instantiate(effect, at)) s.Destroy(o, lifetime);
}

// The reference is taken by value because the routine outlives the call that starts it. It is
// tested again after the wait, since the animator may have gone in the meantime.
engine::Routine PulseFor(Ref<Animator> animator) {
    if (animator) animator->SetBool("Action", true);
    co_await engine::WaitForSeconds(kPulseSeconds);
    if (animator) animator->SetBool("Action", false);
}

}  // namespace

// Coins.

void CoinController::Fields(engine::FieldVisitor& v) {
    v.Field("coinParticle", coinParticle);
    v.Shown("soundManager", soundManager.get());
    v.Shown("animator", animator.get());
    v.State("collisionCounter", collisionCounter);
}

void CoinController::Start() {
    soundManager = FindSoundManager(scene());
    animator = scene().FindComponentOn<Animator>("TextCoin");
}

void CoinController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayer(other)) return;
    // The test sees the count before the increment: contact 1 reads 0 and goes on, contact 2 reads
    // 1 and returns. A coin can be collected again only once this counter is back at 0.
    if (collisionCounter++ != 0) return;  // a coin counts once
    object().SetLocalScale({0, 0, 0});
    Play(soundManager, &level::SoundManager::coinSound);
    SpawnEffect(scene(), coinParticle, object().position(), 5);
    GameManager::coinsCounter = progress::AddToBalance(GameManager::coinsCounter, 1);
    object().SetTag("PickupCoin");
    StartRoutine(Coin());
}

engine::Routine CoinController::Coin() { return PulseFor(animator); }

// Keys.

void KeyController::ListStatics(engine::FieldVisitor& v) {
    for (int i = 0; i < 4; ++i) {
        auto* image = keysImages[i].get();
        v.Shown("keysImages[" + std::to_string(i) + "]", image);
    }
}

void KeyController::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    v.State("collisionCounter", collisionCounter);
    v.Field("keyParticle", keyParticle);
    v.Shown("animatorKey1", animatorKey1.get());
    v.Shown("animatorKey2", animatorKey2.get());
    v.Shown("animatorKey3", animatorKey3.get());
    v.Shown("animatorKey4", animatorKey4.get());
}

void KeyController::Start() {
    engine::Scene& s = scene();
    soundManager = FindSoundManager(s);
    animatorKey1 = s.FindComponentOn<Animator>("Key1");
    animatorKey2 = s.FindComponentOn<Animator>("Key2");
    animatorKey3 = s.FindComponentOn<Animator>("Key3");
    animatorKey4 = s.FindComponentOn<Animator>("Key4");
    // Tags count from 1 and the array from 0, so "Key3" fills element 2. A missing icon clears its
    // element, which keeps no picture from an earlier scene.
    for (int i = 0; i < 4; ++i) {
        Object* icon = s.FindWithTag("Key" + std::to_string(i + 1));
        keysImages[i].Reset(icon ? icon->GetComponent<engine::Image>() : nullptr);
    }
}

void KeyController::Update() {
    engine::Vec3 r = object().localRotation();
    // The step is per frame and not scaled by time: at 60 frames a second a full turn takes 3
    // seconds.
    object().SetLocalRotation({r.x, engine::WrapDegrees(r.y + 2), r.z});
}

void KeyController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayer(other)) return;
    if (collisionCounter++ == 0) {
        Play(soundManager, &level::SoundManager::keySound);
        SpawnEffect(scene(), keyParticle, object().position(), 5);
        ++GameManager::keysCounter;
        object().SetTag("PickupKey");
    }
    // Icons fill in the order keys are collected; a fifth key has none.
    int n = GameManager::keysCounter;
    object().SetLocalScale({0, 0, 0});
    // Guards the index below, which is in range for 1 to 4 only. The third key makes n 3, lights
    // keysImages[2] and pulses through KeyCor3.
    if (n < 1 || n > 4) return;
    if (auto* icon = keysImages[n - 1].get()) {
        icon->color.a = 1;
        icon->object().SetLocalScale({1, 1, 1});
    }
    // Only 4 can reach the default, because of the range check above.
    switch (n) {
        case 1: StartRoutine(KeyCor1()); break;
        case 2: StartRoutine(KeyCor2()); break;
        case 3: StartRoutine(KeyCor3()); break;
        default: StartRoutine(KeyCor4()); break;
    }
}

engine::Routine KeyController::Pulse(Ref<Animator> icon) { return PulseFor(icon); }
engine::Routine KeyController::KeyCor1() { return Pulse(animatorKey1); }
engine::Routine KeyController::KeyCor2() { return Pulse(animatorKey2); }
engine::Routine KeyController::KeyCor3() { return Pulse(animatorKey3); }
engine::Routine KeyController::KeyCor4() { return Pulse(animatorKey4); }

// Chests.

void ChestController::ListStatics(engine::FieldVisitor& v) { v.Field("potionRight", potionRight); }

void ChestController::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    v.Shown("chestIdleSound", chestIdleSound.get());
    v.Shown("chestAnimator", chestAnimator.get());
    v.Field("potionPrefab", potionPrefab);
    v.Field("chestOpenParticle", chestOpenParticle);
    v.Field("redPotions", redPotions);
    v.Field("greenPotions", greenPotions);
    v.Field("bluePotions", bluePotions);
    v.Field("infinitePotions", infinitePotions);
    v.State("generateCounter", generateCounter);
    v.Field("chestName", chestName);
}

void ChestController::Start() {
    soundManager = FindSoundManager(scene());
    chestIdleSound.Reset(object().GetComponent<engine::AudioSource>());
    if (auto* idle = chestIdleSound.get(); idle && !idle->isPlaying()) idle->Play();
    // An animator wired up beforehand, as RegisterChest does, is kept; the search is for chests
    // built without one.
    if (!chestAnimator) chestAnimator.Reset(object().GetComponent<Animator>());
}

bool ChestController::PotionOfColourExists(const char* tag) const {
    return !scene().FindGameObjectsWithTag(tag).empty();
}

void ChestController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayer(other)) return;
    ++generateCounter;
    if (chestAnimator) chestAnimator->SetBool("Action", true);
    if (auto* idle = chestIdleSound.get()) idle->Stop();
    // In the ordinary mode only the first contact gives a potion; later ones raise the counter and
    // return.
    if (!infinitePotions) {
        if (generateCounter == 1) SpawnPotion();
        return;
    }
    // The search covers the whole scene, so a red potion lying anywhere holds back a red chest's
    // refill. Tags have no space ("RedPotion") while chestName has one ("Red Potion"); both
    // spellings must match exactly.
    auto refs = [&](const char* tag) {
        std::vector<Ref<Object>> out;
        for (auto* o : scene().FindGameObjectsWithTag(tag)) out.emplace_back(o);
        return out;
    };
    redPotions = refs("RedPotion");
    greenPotions = refs("GreenPotion");
    bluePotions = refs("BluePotion");
    if (redPotions.empty() && chestName == "Red Potion") SpawnPotion();
    if (greenPotions.empty() && chestName == "Green Potion") SpawnPotion();
    if (bluePotions.empty() && chestName == "Blue Potion") SpawnPotion();
}

void ChestController::SpawnPotion() {
    Play(soundManager, &level::SoundManager::chestOpenSound);
    SpawnEffect(scene(), chestOpenParticle, object().position(), 5);
    float r = drawSide ? drawSide() : 0.0f;
    // Set before the potion is made, because its Start reads it. A draw of 0.49 puts the potion at
    // +2, a draw of 0.5 at -2, and an empty drawSide counts as 0, so right.
    potionRight = r < 0.5f;
    if (!potionPrefab.valid()) return;
    engine::Vec3 at = object().position() + engine::Vec3{potionRight ? 2.0f : -2.0f, 0, 0};
    // Being a child of the chest matters to the hop animation: it looks for a ChestController on
    // the parent to know that the picture must start 2 units back.
    Object* potion = scene().Instantiate(potionPrefab, at, {}, &object());
    if (potion && chestName != "Yellow Potion") scene().Destroy(potion, kPotionLifetime);
}

// Potions.

void PotionController::Fields(engine::FieldVisitor& v) {
    v.Shown("potionAnimator", potionAnimator.get());
    v.Field("potionIdleParticle", potionIdleParticle);
}

void PotionController::Start() {
    // The glow joins after the template has made the picture, which has to stay the first child
    // because the animations move that one.
    if (potionIdleParticle.valid()) scene().Instantiate(potionIdleParticle, object().position(), {}, &object());
    if (!potionAnimator) potionAnimator.Reset(object().GetComponent<Animator>());
    // "ActionRight" is what takes the state machine out of "Rest": 1 leads to "HopRight", 2 to
    // "HopLeft".
    int side = ChestController::potionRight ? 1 : 2;
    if (potionAnimator) {
        potionAnimator->SetInteger("Right", side);
        potionAnimator->SetInteger("ActionRight", side);
    }
}

void PotionController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayer(other)) return;
    scene().Destroy(&object());
}

// Portals.

void PortalController::Fields(engine::FieldVisitor& v) { v.Field("newLocation", newLocation); }

}  // namespace player
