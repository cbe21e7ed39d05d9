/*
 * Runs one level's session. Awake creates the chosen character; Start then finds the HUD labels,
 * buttons, traps and the player by name or tag, starts the two typing routines and records the
 * missiles. Update refreshes the counters on the HUD, advances whichever timers are switched on,
 * retakes the lists of pickups and missiles, and sets the shoot button by whether the player can
 * shoot. The counters and the coin, key and enemy lists are static, so they outlive the manager
 * and keep their values in the next scene unless something resets them.
 */
#include "level/GameManager.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/ControlWords.h"
#include "level/LevelChanger.h"
#include "level/LevelMissile.h"
#include "level/NextLevel.h"
#include "level/SoundManager.h"
#include "progress/ProgressKeys.h"

#include <cmath>
#include <cstdio>

namespace level {

using engine::Object;
using engine::Ref;

int32_t GameManager::coinsCounter = 0;
int32_t GameManager::oldCoinsCounter = 0;
int32_t GameManager::keysCounter = 0;
int32_t GameManager::oldKeysCounter = 0;
int32_t GameManager::checkPointCounter = 0;
// Update replaces the coin and key lists each frame; the enemy list is not retaken there and is
// emptied by Start.
std::vector<Ref<Object>> GameManager::coinsToInstantiate;
std::vector<Ref<Object>> GameManager::keysToInstantiate;
std::vector<Ref<Object>> GameManager::enemiesToInstantiate;

void GameManager::ListStatics(engine::FieldVisitor& v) {
    v.Field("coinsCounter", coinsCounter);
    v.Field("oldCoinsCounter", oldCoinsCounter);
    v.Field("keysCounter", keysCounter);
    v.Field("oldKeysCounter", oldKeysCounter);
    v.Field("checkPointCounter", checkPointCounter);
    v.Field("coinsToInstantiate", coinsToInstantiate);
    v.Field("keysToInstantiate", keysToInstantiate);
    v.Field("enemiesToInstantiate", enemiesToInstantiate);
}

void GameManager::ResetStatics() {
    coinsCounter = oldCoinsCounter = keysCounter = oldKeysCounter = checkPointCounter = 0;
    coinsToInstantiate.clear();
    keysToInstantiate.clear();
    enemiesToInstantiate.clear();
}

void GameManager::Fields(engine::FieldVisitor& v) {
    v.Shown("nextLevel", nextLevel.get());
    v.Shown("soundManager", soundManager.get());
    v.Shown("levelChanger", levelChanger.get());
    v.Field("starsParticle", starsParticle);
    v.Field("LevelCompletePanel", LevelCompletePanel);
    v.Field("coinsPrefab", coinsPrefab);
    v.Field("keysPrefab", keysPrefab);
    v.Field("levelTypeSpring", levelTypeSpring);
    v.Field("levelTypeWinter", levelTypeWinter);
    v.Field("levelTypeDesert", levelTypeDesert);
    v.Field("levelTypeFactory", levelTypeFactory);
    v.Field("levelTypeGraveyard", levelTypeGraveyard);
    v.Field("CuteBoy", CuteBoy);
    v.Field("CuteGirl", CuteGirl);
    v.Field("Kitty", Kitty);
    v.Field("SmallDog", SmallDog);
    v.Field("GreenDinosaur", GreenDinosaur);
    v.Field("CuteZombieMale", CuteZombieMale);
    v.Field("CuteZombieFemale", CuteZombieFemale);
    v.Field("AdventureGirl", AdventureGirl);
    v.Field("JackoLantern", JackoLantern);
    v.Field("NinjaAdventure", NinjaAdventure);
    v.Field("Braveknight", Braveknight);
    v.Field("NinjaGirl", NinjaGirl);
    v.Field("TempleRun", TempleRun);
    v.Field("UnbeatableRobot", UnbeatableRobot);
    v.Field("coinsToResetTag", coinsToResetTag);
    v.Field("keysToResetTag", keysToResetTag);
    v.Field("traps", traps);
    v.Field("missileRedPrefab", missileRedPrefab);
    v.Field("missileOrangePrefab", missileOrangePrefab);
    v.Field("missileBluePrefab", missileBluePrefab);
    v.Field("missileGreenPrefab", missileGreenPrefab);
    v.Field("parentOfMissiles", parentOfMissiles);
    v.Field("missilesLocations", missilesLocations);
    std::vector<std::string> types;
    for (auto& t : missilesTypes) types.push_back(t.name());
    v.Field("missilesTypes", types);
    v.Shown("playerMove", playerMove.get());
    v.Shown("textAnimator", textAnimator.get());
    v.Shown("textAnimator2", textAnimator2.get());
    v.Field("rightButton", rightButton);
    v.Field("leftButton", leftButton);
    v.Field("jumpButton", jumpButton);
    v.Field("shootButton", shootButton);
    v.Field("pauseButton", pauseButton);
    v.Shown("coinsText", coinsText.get());
    v.Shown("diamondsText", diamondsText.get());
    v.Shown("gameOverText", gameOverText.get());
    v.Shown("winLevelText", winLevelText.get());
    v.Shown("timerText", timerText.get());
    v.Shown("tipText", tipText.get());
    v.Shown("levelNumberText", levelNumberText.get());
    v.Field("gameoverCounter", gameoverCounter);
    v.Field("GameOverSentence", GameOverSentence);
    v.Field("WinLevelSentence", WinLevelSentence);
    v.Field("tipSentence", tipSentence);
    v.Field("LevelNumber", LevelNumber);
    v.Field("timeLeft", timeLeft);
    v.Field("levelTimer", levelTimer);
    v.Field("playTimer", playTimer);
    v.Field("playTimer2", playTimer2);
    v.Field("timerFormatted", timerFormatted);
    v.Field("vcam", vcam);
    v.Field("PlayerCharacter", PlayerCharacter);
    v.Field("followCameraName", followCameraName);
}

// The match is exact, so "cutegirl" falls to CuteBoy. The table holds pointers to the members, so
// the returned reference stays valid after the table is gone, as long as the manager lives.
const engine::Template& GameManager::CharacterTemplate(const std::string& name) const {
    const std::pair<const char*, const engine::Template*> table[] = {{"CuteGirl", &CuteGirl},
                                                                     {"Braveknight", &Braveknight},
                                                                     {"TempleRun", &TempleRun},
                                                                     {"NinjaAdventure", &NinjaAdventure},
                                                                     {"NinjaGirl", &NinjaGirl},
                                                                     {"JackoLantern", &JackoLantern},
                                                                     {"CuteZombieFemale", &CuteZombieFemale},
                                                                     {"SmallDog", &SmallDog},
                                                                     {"CuteZombieMale", &CuteZombieMale},
                                                                     {"UnbeatableRobot", &UnbeatableRobot},
                                                                     {"Kitty", &Kitty},
                                                                     {"CuteBoy", &CuteBoy},
                                                                     {"GreenDinosaur", &GreenDinosaur},
                                                                     {"AdventureGirl", &AdventureGirl}};
    for (auto& [id, t] : table)
        if (name == id) return *t;
    return CuteBoy;  // the empty text, "Cute Boy" and every other name
}

void GameManager::Awake() {
    std::string name = engine::Store().GetString(progress::kCharacterName, progress::kCharacterNameDefault);
    // Seven units left of the manager and two above it: a manager at (10, 0, 0) places the
    // character at (3, 2, 0).
    engine::Vec3 spawn = object().position() + engine::Vec3{-7, 2, 0};
    PlayerCharacter.Reset(scene().Instantiate(CharacterTemplate(name), spawn));
}

void GameManager::Start() {
    engine::Scene& s = scene();
    nextLevel = s.FindComponentOn<NextLevel>("NextLevel");
    enemiesToInstantiate.clear();
    // RecordMissiles appends to these two lists, so they must be empty before it runs; otherwise a
    // second Start would double the entries.
    missilesLocations.clear();
    missilesTypes.clear();
    coinsText.Reset(LabelOf("TextCoin"));
    diamondsText.Reset(LabelOf("TextDiamond"));
    gameOverText.Reset(LabelOf("TextGameOver"));
    winLevelText.Reset(LabelOf("TextWinLevel"));
    timerText.Reset(LabelOf("TextTimer"));
    tipText.Reset(LabelOf("TextTips"));
    levelNumberText.Reset(LabelOf("TextLevelNumber"));
    // Relies on the character created in Awake. Without a tagged object playerMove is left as it
    // was, and an empty one keeps the shoot button disabled.
    if (Object* p = s.FindWithTag("Player")) playerMove.Reset(p->GetComponent<LevelCharacter>());
    textAnimator = s.FindComponentOn<engine::Animator>("TextTips");
    textAnimator2 = s.FindComponentOn<engine::Animator>("TextLevelNumber");
    // The routines take their label and animator by value at the call, so the look-ups above must
    // come first.
    StartRoutine(TypeSentence());
    StartRoutine(TypeSentence2());
    soundManager = s.FindComponentOn<SoundManager>("SoundManager");
    traps.clear();
    for (auto* t : s.FindGameObjectsWithTag("Traps")) traps.emplace_back(t);
    levelTypeSpring = s.Find("LevelTypeSpring");
    levelTypeWinter = s.Find("LevelTypeWinter");
    levelTypeDesert = s.Find("LevelTypeDesert");
    levelTypeFactory = s.Find("LevelTypeFactory");
    levelTypeGraveyard = s.Find("LevelTypeGraveyard");
    levelChanger = s.FindComponentOn<LevelChanger>("LevelChanger");
    vcam = s.Find(followCameraName);
    LevelCompletePanel = s.Find("LevelCompletePanel");
    RecordMissiles();
    rightButton = s.Find("RightButton");
    leftButton = s.Find("LeftButton");
    jumpButton = s.Find("JumpButton");
    shootButton = s.Find("ShootButton");
    pauseButton = s.Find("PauseButton");
}

engine::TextLabel* GameManager::LabelOf(const char* objectName) const {
    return scene().FindComponentOn<engine::TextLabel>(objectName);
}

// Searches below the object named "Traps"; the local traps hides the member of that name, which
// Start fills by tag. Without that object the list is empty. The Refs point at the missiles'
// objects, not at their LevelMissile components.
std::vector<Ref<Object>> GameManager::ActiveMissiles() const {
    std::vector<Ref<Object>> out;
    if (Object* traps = scene().Find("Traps"))
        for (auto* m : traps->GetComponentsInChildren<LevelMissile>()) out.emplace_back(&m->object());
    return out;
}

// Fills the type and place lists side by side: entry i of both describes the same missile.
// TakeSnapshots later replaces parentOfMissiles, so its entries stop matching these by index once
// a missile is gone.
void GameManager::RecordMissiles() {
    parentOfMissiles = ActiveMissiles();
    for (auto& m : parentOfMissiles) {
        // The tests are case-sensitive and the first hit wins, in the order Red, Orange, Green,
        // Blue: a name holding both "Blue" and "Red" counts as red.
        const std::string& n = m->name();
        // A missile whose name holds no colour word is recorded with none,
        // so that both lists stay of equal length and a respawn skips it.
        engine::Template t = n.find("Red") != std::string::npos      ? missileRedPrefab
                             : n.find("Orange") != std::string::npos ? missileOrangePrefab
                             : n.find("Green") != std::string::npos  ? missileGreenPrefab
                             : n.find("Blue") != std::string::npos   ? missileBluePrefab
                                                                     : engine::Template{};
        missilesTypes.push_back(t);
        engine::Vec3 p = m->position();
        missilesLocations.push_back({p.x, p.y});
    }
}

void GameManager::Update() {
    UpdateHud();
    if (playTimer) UpdateCountdown();
    if (playTimer2) UpdateClock();
    TakeSnapshots();
    // With no player, or one who can't shoot, the button is disabled.
    if (auto* button = shootButton ? shootButton->GetComponent<engine::Button>() : nullptr)
        button->interactable = playerMove && playerMove->CanShoot();
}

void GameManager::UpdateHud() {
    if (coinsText) coinsText->text = "x" + std::to_string(coinsCounter);
    // The store is read anew each frame, so a diamond spent elsewhere shows without any notice to
    // the manager.
    if (diamondsText)
        diamondsText->text =
            "x" + std::to_string(engine::Store().GetInt(progress::kDiamonds, progress::kDiamondsDefault));
}

std::string GameManager::FormatCountdown(float seconds) {
    // Rounded half away from zero, as a fixed-point format with no decimals.
    double r = std::round(static_cast<double>(seconds));
    char buf[32];
    // std::round comes first because %.0f alone would normally round halves to even, 2.5 to "2"
    // rather than "3". The test for 0 replaces a negative zero, as from -0.3, which would print as
    // "-0".
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
    return buf;
}

std::string GameManager::FormatElapsed(float seconds) {
    // All the fields come from one rounded count of milliseconds, so they can't disagree: 75.5 s
    // is 75500 ms and gives "01:15:500", and 3675.5 s gives the same text. A negative time counts
    // as 0.
    long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    if (ms < 0) ms = 0;
    int minutes = static_cast<int>((ms / 60000) % 60);  // whole hours are dropped
    int secs = static_cast<int>((ms / 1000) % 60);
    int millis = static_cast<int>(ms % 1000);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, secs, millis);
    return buf;
}

// The text shows the time before this frame is taken off, the colour the time after it.
void GameManager::UpdateCountdown() {
    if (timerText) timerText->text = FormatCountdown(timeLeft);
    timeLeft -= engine::Time::deltaTime();
    if (timerText) timerText->color = timeLeft <= 20 ? engine::Color::Red() : engine::Color::White();
    // Overwrites the text set above: with 0.6 s left and a frame of 0.7 s it would still read "1".
    // GameOver is called again on each frame that finds playTimer on and the time used up.
    if (timeLeft <= 0) {
        if (timerText) timerText->text = "0";
        GameOver();
    }
}

void GameManager::UpdateClock() {
    levelTimer += engine::Time::deltaTime();
    timerFormatted = FormatElapsed(levelTimer);
}

// The lists are replaced, not added to, so they describe the scene at the latest Update, and the
// entry of an object gone since then stays until the next.
void GameManager::TakeSnapshots() {
    auto refs = [](std::vector<Object*> v) {
        std::vector<Ref<Object>> out;
        out.reserve(v.size());
        for (auto* o : v) out.emplace_back(o);
        return out;
    };
    coinsToInstantiate = refs(scene().FindGameObjectsWithTag("PickupCoin"));
    keysToInstantiate = refs(scene().FindGameObjectsWithTag("PickupKey"));
    parentOfMissiles = ActiveMissiles();
}

// The typing effect.

engine::Routine GameManager::TypeSentenceCor(Ref<engine::TextLabel> label, Ref<engine::Animator> animator,
                                             std::string sentence, double hold) {
    // The sentence and the Refs are taken by value because they must live across the waits, when
    // the caller's own may be gone. The controls are named once, before typing, so a change of
    // device halfway does not alter the text.
    const engine::Game* game = engine::Game::Current();
    sentence = NameControls(sentence, ControlsOf(game));
    if (animator) animator->SetBool("Action", false);
    if (label) label->text.clear();
    for (size_t i = 0; i < sentence.size();) {
        // One character a step: the bytes of a multi-byte character go in
        // together, since half of one would show as garbage.
        size_t len = 1;
        // The UTF-8 lead byte gives the length: C3 in "é" (C3 A9) means 2. At a sequence cut short
        // by the end of the text substr takes what is there and the loop ends.
        unsigned char lead = static_cast<unsigned char>(sentence[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        if (label) label->text += sentence.substr(i, len);  // reads the label's text as it is now
        i += len;
        co_await engine::WaitForSeconds(kTypingStep);
    }
    co_await engine::WaitForSeconds(hold);
    // The text stays for 0.8 s after the switch, then goes. A sentence of n characters takes about
    // n * kTypingStep + hold + 0.8 s in all.
    if (animator) animator->SetBool("Action", true);
    co_await engine::WaitForSeconds(0.8);
    if (label) label->text.clear();
}

engine::Routine GameManager::TypeSentence() { return TypeSentenceCor(tipText, textAnimator, tipSentence, 2.0); }

engine::Routine GameManager::TypeSentence2() {
    // The number within the level's row, as the menu shows it; a scene
    // whose name has none (a test level) its place in the list after the
    // intro and the menu.
    auto number = progress::LevelNumberOf(scene().name());
    // Build index 2, the first scene after the intro and the menu, gives "LEVEL 1".
    LevelNumber = "LEVEL " + std::to_string(number ? *number : scene().buildIndex() - 1);
    return TypeSentenceCor(levelNumberText, textAnimator2, LevelNumber, 2.0);
}

}  // namespace level
