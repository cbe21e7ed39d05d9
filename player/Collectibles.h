// The things the character collects: coins, the four keys of the level exit,
// chests that hand out potions, the potions themselves, and the portals it
// steps through. Each reacts to trigger contacts with objects tagged
// "Player" only.
//
// A collected coin or key stays in the level, shrunk to scale 0 and tagged
// "PickupCoin" or "PickupKey", so that a checkpoint respawn can put back
// what was collected after the checkpoint. Coins and keys count into
// level::GameManager::coinsCounter and keysCounter.
//
// Times are game seconds; positions world units.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
class AudioSource;
class Image;
}  // namespace engine

namespace level {
class SoundManager;
}

namespace player {

// Seconds a HUD pulse ("Action" true) lasts before it is switched off.
inline constexpr double kPulseSeconds = 0.7;

class CoinController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "CoinController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Pulses the HUD coin label for 0.7 s.
    engine::Routine Coin();

    engine::Template coinParticle;
    engine::Ref<level::SoundManager> soundManager;
    engine::Ref<engine::Animator> animator;  // of "TextCoin"
    int32_t collisionCounter = 0;
};

class KeyController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "KeyController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;  // spins 2 degrees about the vertical axis per frame
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Pulse the HUD key icon n for 0.7 s.
    engine::Routine KeyCor1();
    engine::Routine KeyCor2();
    engine::Routine KeyCor3();
    engine::Routine KeyCor4();

    engine::Ref<level::SoundManager> soundManager;
    int32_t collisionCounter = 0;
    engine::Template keyParticle;
    engine::Ref<engine::Animator> animatorKey1, animatorKey2, animatorKey3, animatorKey4;

    // The HUD key icons: element i is the image of the first object tagged
    // "Key1" ... "Key4". Rebuilt by every key when it starts.
    static std::array<engine::Ref<engine::Image>, 4> keysImages;
    static void ListStatics(engine::FieldVisitor& v);

private:
    engine::Routine Pulse(engine::Ref<engine::Animator> icon);
};

class ChestController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "ChestController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Plays the opening sound and effect and puts a potion 2 units to one
    // side of the chest (attached to it); all but yellow expire after 10 s.
    void SpawnPotion();

    engine::Ref<level::SoundManager> soundManager;
    engine::Ref<engine::AudioSource> chestIdleSound;  // on the chest's own object
    engine::Ref<engine::Animator> chestAnimator;
    engine::Template potionPrefab;
    engine::Template chestOpenParticle;
    std::vector<engine::Ref<engine::Object>> redPotions, greenPotions, bluePotions;
    bool infinitePotions = false;  // refill mode: a new potion whenever none of its colour exists
    int32_t generateCounter = 0;
    std::string chestName = "Red Potion";  // "Red Potion", "Green Potion", "Blue Potion", "Yellow Potion"

    // Which side the last potion came out on (true: right).
    static bool potionRight;
    static void ListStatics(engine::FieldVisitor& v);
    // The uniform draw in [0, 1) that picks the side; tests may replace it.
    static std::function<float()> drawSide;
    static constexpr double kPotionLifetime = 10;

private:
    bool PotionOfColourExists(const char* tag) const;
};

class PotionController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "PotionController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<engine::Animator> potionAnimator;  // integers "Right" and "ActionRight": 1 right, 2 left
    engine::Template potionIdleParticle;
};

// A portal: the character's own trigger handler carries it to newLocation.
class PortalController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "PortalController"; }
    void Fields(engine::FieldVisitor& v) override;
    engine::Vec2 newLocation;
};

// Animation state machines of the pickups (the HUD's pulse is the level's, level/HudAnimations.h).
// A chest: "Closed", and "Open" from "Action" on (never closes again).
std::shared_ptr<const engine::AnimatorController> ChestAnimations();
// A potion: hops out towards its side ("ActionRight" 1 right, 2 left), then bobs.
std::shared_ptr<const engine::AnimatorController> PotionAnimations();

}  // namespace player
