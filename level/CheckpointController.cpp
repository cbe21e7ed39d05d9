/*
 * Handles the character's first touch of a checkpoint, which costs one diamond. The trigger
 * callback checks the stored balance and either types a refusal or activates the checkpoint.
 * Activation takes the payment, then moves the shared respawn data forward: counters, pickup tags,
 * the list of things taken out and the reached point. Flag and sentence run as routines
 * afterwards, so the new state is in place without waiting for them.
 */
#include "level/CheckpointController.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "level/GameManager.h"
#include "level/SoundManager.h"
#include "progress/Balance.h"
#include "progress/ProgressKeys.h"

namespace level {

using engine::Object;
using engine::Ref;

engine::Vec3 CheckpointController::ReachedPoint{};

void CheckpointController::ListStatics(engine::FieldVisitor& v) { v.Field("ReachedPoint", ReachedPoint); }

void CheckpointController::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    std::string ticks = std::to_string(lastChestOpen);
    v.State("lastChestOpen", ticks);  // shown as text: 64 bits do not fit the visitor's numbers
    v.Field("checkPointParticle", checkPointParticle);
    v.Field("coinsToResetTag", coinsToResetTag);
    v.Field("keysToResetTag", keysToResetTag);
    v.Shown("flagAnimator", flagAnimator.get());
    v.Shown("textAnimator", textAnimator.get());
    v.Shown("checkPointText", checkPointText.get());
    v.Field("checkPointSuccessSentence", checkPointSuccessSentence);
    v.Field("checkPointFailedSentence", checkPointFailedSentence);
    v.Field("flagDisabled", flagDisabled.image);
    v.State("checkpointCollision", checkpointCollision);
}

void CheckpointController::Start() {
    if (Object* o = scene().Find("TextCheckPoint")) {
        textAnimator.Reset(o->GetComponent<engine::Animator>());
        checkPointText.Reset(o->GetComponent<engine::TextLabel>());
    }
    soundManager = scene().FindComponentOn<SoundManager>("SoundManager");
    // An animator that is already set is kept.
    if (!flagAnimator) flagAnimator.Reset(object().GetComponent<engine::Animator>());
}

void CheckpointController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.object().CompareTag("Player")) return;
    // The count goes up before the balance is looked at, so a refused touch uses up the contact
    // too, and nothing here sets it back.
    if (checkpointCollision++ != 0) return;  // only the first contact counts
    // A store without a diamond entry yet is read as holding the default number.
    if (engine::Store().GetInt(progress::kDiamonds, progress::kDiamondsDefault) <= 0) Fail();
    else Activate();
}

void CheckpointController::Fail() {
    // The warning look is set before the typing starts, so the whole sentence appears in it.
    if (checkPointText) {
        checkPointText->color = kWarningColor;
        checkPointText->fontSize = kWarningFontSize;
    }
    StartRoutine(TypeSentence(checkPointFailedSentence));
}

void CheckpointController::Activate() {
    auto& store = engine::Store();
    // The diamond paid, the one owed back and the regeneration clock go together.
    engine::KeyValueStore::Transaction payment(store);
    // With 3 diamonds and none owed, this leaves 2 and 1 owed. The transaction object lives until
    // the end of the method.
    progress::ChangeBalance(store, progress::kDiamonds, progress::kDiamondsDefault, -1);
    progress::ChangeBalance(store, progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault, 1);
    // Each activation overwrites the stored time, so the clock counts from the latest one.
    lastChestOpen = engine::platform::WallClockTicks();  // the game's clock, which --wall-clock sets
    store.SetString(progress::kLastChestOpen, std::to_string(lastChestOpen));
    if (soundManager)
        if (auto* s = soundManager->checkpointSound.get()) s->Play();
    if (checkPointParticle.valid())
        if (Object* effect = scene().Instantiate(checkPointParticle, object().position())) scene().Destroy(effect, 5);
    // Copies the running counters as they stand here: after reaching this point with 12 coins, the
    // old counter stays at 12 while the running one goes on.
    GameManager::oldCoinsCounter = GameManager::coinsCounter;
    GameManager::oldKeysCounter = GameManager::keysCounter;
    ++GameManager::checkPointCounter;
    CommitPickups();
    // Things taken out before this point are dropped from the list, so a later respawn does not
    // switch them back on.
    GameManager::enemiesToInstantiate.clear();
    StartRoutine(ChangeSprite());
    StartRoutine(TypeSentence(checkPointSuccessSentence));
    // Static and so shared by all checkpoints: the one activated last wins.
    ReachedPoint = object().position();
}

// What was collected up to here is no longer put back by a respawn.
void CheckpointController::CommitPickups() {
    // Gathers all objects with the tag first and changes tags in a second pass, so the search is
    // finished before its criterion changes. The list is emptied first and thus holds only this
    // activation's finds. Once untagged, an object is not found by a later checkpoint either.
    auto untag = [&](const char* tag, std::vector<Ref<Object>>& into) {
        into.clear();
        for (Object* o : scene().FindGameObjectsWithTag(tag)) into.emplace_back(o);
        for (auto& o : into) o->SetTag("Untagged");
    };
    untag("PickupCoin", coinsToResetTag);
    untag("PickupKey", keysToResetTag);
}

// Not a coroutine itself: it hands back the manager's routine, with the sentence moved into the
// call.
engine::Routine CheckpointController::TypeSentence(std::string sentence) {
    return GameManager::TypeSentenceCor(checkPointText, textAnimator, std::move(sentence), kHoldSeconds);
}

// Setting the bool takes the flag's state machine from Idle to Raise, and clearing it after the
// wait takes it back.
engine::Routine CheckpointController::ChangeSprite() {
    if (flagAnimator) flagAnimator->SetBool("Action", true);
    co_await engine::WaitForSeconds(kFlagSeconds);
    if (flagAnimator) flagAnimator->SetBool("Action", false);
    // Comes after the bool is cleared because Raise has picture frames of its own while Idle has
    // none. An empty flagDisabled leaves the sprite as it is.
    if (auto* renderer = object().GetComponent<engine::SpriteRenderer>())
        if (!flagDisabled.empty()) renderer->sprite = flagDisabled;
}

// Built on the first call and shared by later ones.
std::shared_ptr<const engine::AnimatorController> CheckpointController::FlagAnimations() {
    static auto c = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("Action");
        c->AddState("Idle");
        engine::SpriteAnimation wave;
        // Two frames at this rate show each picture for about 0.17 s.
        wave.framesPerSecond = 6;
        for (const char* file : {"pickups/checkpoint_off.svg", "pickups/checkpoint_on.svg"})
            wave.frames.push_back(engine::Sprite::Of(file, {1, 2.5f}));
        c->AddState("Raise", wave);
        c->AddTransition("Idle", "Raise").WhenBool("Action", true);
        c->AddTransition("Raise", "Idle").WhenBool("Action", false);
        return c;
    }();
    return c;
}

}  // namespace level
