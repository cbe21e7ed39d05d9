// The level session controller, on the object named "GameManager" of every
// level: creates the chosen character, runs the countdown and the elapsed
// clock, keeps the HUD counts current, and takes every frame the snapshots
// from which a respawn restores the level. Its static counters are shared
// with pickups, checkpoints, enemies, traps and menus, and outlive scene loads.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "level/LevelCharacter.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class TextLabel;
}  // namespace engine

namespace hazards {
class HomingMissile;
}

namespace level {

class LevelChanger;
class NextLevel;
class SoundManager;

class GameManager : public engine::Behaviour {
public:
    const char* TypeName() const override { return "GameManager"; }
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Ends the attempt (countdown, falls, deadly contacts, missiles).
    void GameOver();
    // Completes the level (the exit).
    void WinLevel();
    // The death sequence: 3 s of game-over text, then either a 1 s fade and
    // a reload of the scene (no checkpoint), or a restore of the level to
    // its last checkpoint and a 1 s fade to the respawn. All game time.
    engine::Routine GameOverCor();
    // The win sequence: win text at once, the level-complete panel with its
    // figures and the first star 5 s later, the other stars 0.5 s apart.
    engine::Routine WinLevelCor();

    // Seconds of the death and win sequences.
    static constexpr double kGameOverTextSeconds = 3, kFadeSeconds = 1;
    static constexpr double kPanelDelaySeconds = 5, kStarSpacingSeconds = 0.5, kPanelSlideSeconds = 0.2;
    static constexpr float kCountdownAfterDeath = 180;
    // Leaving a level through a menu: coins, keys and checkpoints of the
    // attempt forgotten, the respawn point back at the origin, and the next
    // level may pay its doubled coins again (the ad adapter's coinGiven).
    static void ResetSession();
    // Shows or hides the five touch buttons.
    void SetTouchButtonsActive(bool active);

    // Text units typed per step of the typing effect, and its pace.
    static constexpr double kTypingStep = 0.02;  // game seconds per character
    // Shows `sentence` one character at a time in `label`, holds it, then
    // hides it through the label's "Action" bool and clears it.
    static engine::Routine TypeSentenceCor(engine::Ref<engine::TextLabel> label, engine::Ref<engine::Animator> animator,
                                           std::string sentence, double hold);
    engine::Routine TypeSentence();
    engine::Routine TypeSentence2();

    // Looked up when the level starts.
    engine::Ref<NextLevel> nextLevel;
    engine::Ref<SoundManager> soundManager;
    engine::Ref<LevelChanger> levelChanger;
    engine::Ref<engine::Object> LevelCompletePanel;
    engine::Ref<engine::Object> levelTypeSpring, levelTypeWinter, levelTypeDesert, levelTypeFactory, levelTypeGraveyard;
    std::vector<engine::Ref<engine::Object>> traps;
    engine::Ref<LevelCharacter> playerMove;
    engine::Ref<engine::TextLabel> coinsText, diamondsText, gameOverText, winLevelText, timerText, tipText,
        levelNumberText;
    engine::Ref<engine::Animator> textAnimator, textAnimator2;
    engine::Ref<engine::Object> rightButton, leftButton, jumpButton, shootButton, pauseButton;
    engine::Ref<engine::Object> vcam;

    // Set by the level.
    engine::Template CuteBoy, CuteGirl, Kitty, SmallDog, GreenDinosaur, CuteZombieMale, CuteZombieFemale, AdventureGirl,
        JackoLantern, NinjaAdventure, Braveknight, NinjaGirl, TempleRun, UnbeatableRobot;
    engine::Template coinsPrefab, keysPrefab;
    engine::Template missileRedPrefab, missileOrangePrefab, missileGreenPrefab, missileBluePrefab;
    engine::Template starsParticle;
    std::string GameOverSentence = "GAME OVER";
    std::string WinLevelSentence = "LEVEL COMPLETE!";
    std::string tipSentence;
    float timeLeft = 180;    // seconds of the countdown
    bool playTimer = true;   // the countdown runs
    bool playTimer2 = true;  // the elapsed clock runs
    // The name of the follow-camera object, which behaviours look up.
    std::string followCameraName = "FollowCamera";

    // Kept by the controller.
    engine::Ref<engine::Object> PlayerCharacter;
    std::vector<engine::Ref<engine::Object>> parentOfMissiles;  // objects with a homing missile
    std::vector<engine::Vec2> missilesLocations;
    std::vector<engine::Template> missilesTypes;
    float levelTimer = 0;
    std::string timerFormatted;
    std::string LevelNumber;
    int32_t gameoverCounter = 0;
    std::vector<engine::Ref<engine::Object>> coinsToResetTag, keysToResetTag;
    engine::Ref<engine::TextLabel> levelCompleteCoins, levelCompleteCoins2, levelCompleteTimer;
    engine::Ref<engine::Animator> starOneAnimator, starTwoAnimator, starThreeAnimator;

    // Session counters: one value for the whole running game.
    static int32_t coinsCounter, oldCoinsCounter, keysCounter, oldKeysCounter, checkPointCounter;
    static std::vector<engine::Ref<engine::Object>> coinsToInstantiate, keysToInstantiate, enemiesToInstantiate;
    static void ResetStatics();  // as at the start of the game
    static void ListStatics(engine::FieldVisitor& v);

    // Helpers with the formats the HUD uses.
    static std::string FormatCountdown(float seconds);  // "F0": whole seconds, halves away from zero
    static std::string FormatElapsed(float seconds);    // "{0:D2}:{1:D2}:{2:D2}" minutes, seconds, ms
    // The character template for a "CharacterName" value (CuteBoy for anything unknown).
    const engine::Template& CharacterTemplate(const std::string& name) const;

private:
    std::vector<engine::Ref<engine::Object>> ActiveMissiles() const;
    void FreezePlayer();
    void RemoveMissiles();
    void CalmBosses();
    void RemoveBossKeys();
    void RestorePickups(const engine::Template& fresh, const std::vector<engine::Ref<engine::Object>>& collected,
                        const char* tag, std::vector<engine::Ref<engine::Object>>& retagged);
    void RestoreLevel();
    void Respawn();
    void SolidifyTraps();
    void ShowLevelCompletePanel();
    engine::Animator* AwardStar(const char* objectName, const char* trigger);
    void RecordMissiles();
    void UpdateHud();
    void UpdateCountdown();
    void UpdateClock();
    void TakeSnapshots();
    engine::TextLabel* LabelOf(const char* objectName) const;
};

}  // namespace level
