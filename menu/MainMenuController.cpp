/*
 * Opens and closes the menu's panels, keeps its labels and buttons current and starts rewarded
 * videos and tips. Panel calls end in PopUp, PopUpOff or Slide, which start a tween and then
 * report through onPanelChanged. Update polls the store, so code that changes a balance or a
 * setting need not notify this class. Start finds the ad adapter that ShowRewardedVideo needs, and
 * an active LoadingScreenPanel is the shared sign that a level is loading.
 */
#include "menu/MainMenuController.h"

#include "ads/AdManager.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "level/SoundSetting.h"
#include "progress/ProgressKeys.h"

#include <cmath>

namespace menu {

using engine::Object;
using engine::Ref;

// GenerateRandomNumber hands this to the engine's draw, and its result indexes ObjectsList, so a
// replacement must keep to min inclusive, max exclusive. Being static, it is shared by all
// controllers.
std::function<int32_t(int32_t, int32_t)> MainMenuController::draw = [](int32_t min, int32_t max) {
    return engine::Random::Range(min, max);
};

namespace {

const engine::Color kCountdownRed = engine::Color::FromRgb255(255, 60, 50);

// Entries are named like "ShopButtons[0]". Empty references are passed on too, so the numbers
// match the positions in the list.
template <class T>
void ListField(engine::FieldVisitor& v, const std::string& name, const std::vector<Ref<T>>& list) {
    for (size_t i = 0; i < list.size(); ++i) v.Shown(name + "[" + std::to_string(i) + "]", list[i].get());
}

}  // namespace

void MainMenuController::Fields(engine::FieldVisitor& v) {
    v.Field("MainMenuPanel", MainMenuPanel);
    v.Field("OptionsMenuPanel", OptionsMenuPanel);
    v.Field("ExitMenuPanel", ExitMenuPanel);
    v.Field("SelectCharacterMenuPanel", SelectCharacterMenuPanel);
    v.Field("ShopMenuPanel", ShopMenuPanel);
    v.Field("CharactersShopPanel", CharactersShopPanel);
    v.Field("WorldsShopPanel", WorldsShopPanel);
    v.Field("ContactUsPanel", ContactUsPanel);
    v.Field("SaveLoadPanel", SaveLoadPanel);
    v.Field("ResultOfAllPanel", ResultOfAllPanel);
    v.Field("LoginPanel", LoginPanel);
    v.Field("RegisterPanel", RegisterPanel);
    v.Field("SelectWorldPanel", SelectWorldPanel);
    v.Field("HowToPlayPanel", HowToPlayPanel);
    v.Field("Spring", Spring);
    v.Field("Winter", Winter);
    v.Field("Desert", Desert);
    v.Field("Graveyard", Graveyard);
    v.Field("Factory", Factory);
    // The names come from the progress tables while the header's Activate methods use fixed
    // indices, so the order of worlds and difficulties must agree in both.
    for (int w = 0; w < kWorldCount; ++w)
        for (int d = 0; d < kDifficultyCount; ++d)
            v.Field(std::string(progress::kWorlds[w]) + progress::kDifficulties[d] + "Panel", levelPanels[w][d]);
    v.Shown("HowToPlayToggle", HowToPlayToggle.get());
    v.Shown("welcomeText", welcomeText.get());
    v.Shown("coinsText", coinsText.get());
    v.Shown("diamondsText", diamondsText.get());
    v.Shown("timerText", timerText.get());
    v.Field("timeLeft", timeLeft);
    v.Shown("adManager", adManager.get());
    v.Field("LoadingScreenPanel", LoadingScreenPanel);
    v.Field("ObjectsList", ObjectsList);
    v.Field("selectedBackground", selectedBackground);
    v.Field("lastRandomNumber", lastRandomNumber);
    // Of each sprite only the image is passed to the visitor.
    v.Field("lockImage", lockImage.image);
    v.Field("trueImage", trueImage.image);
    v.Field("greenImage", greenImage.image);
    v.Field("unlockImage", unlockImage.image);
    v.Field("priceImage", priceImage.image);
    v.Field("warningSentence", warningSentence);
    v.Field("successSentence", successSentence);
    v.Field("coinsSentence", coinsSentence);
    v.Field("muteMusicImage", muteMusicImage.image);
    v.Field("unmuteMusicImage", unmuteMusicImage.image);
    v.Field("muteSoundFXImage", muteSoundFXImage.image);
    v.Field("unmuteSoundFXImage", unmuteSoundFXImage.image);
    v.Field("Fireworks1", Fireworks1);
    v.Field("Fireworks2", Fireworks2);
    v.Field("Fireworks3", Fireworks3);
    v.Field("Fireworks4", Fireworks4);
    v.Field("feedbackAddress", feedbackAddress);
    v.Field("storePageLink", storePageLink);
    ListField(v, "SelectWorldsButtons", SelectWorldsButtons);
    ListField(v, "SelectCharacterButtons", SelectCharacterButtons);
    ListField(v, "ShopButtons", ShopButtons);
}

void MainMenuController::Start() {
    adManager = scene().FindComponentOn<ads::AdManager>("AdManager");
    auto& store = engine::Store();
    // Written at every start, whatever the store held, so these two keys are 1 whenever the menu
    // runs.
    store.SetInt("CuteBoy", 1);
    store.SetInt("CuteGirl", 1);
    SetUpSound();
    if (MenuAudioSource) MenuAudioSource->Play();
    const int32_t howToPlay = store.GetInt(progress::kHowToPlay, progress::kHowToPlayDefault);
    // A stored value other than 0 or 1 leaves the toggle as the scene has it.
    if (HowToPlayToggle && (howToPlay == 0 || howToPlay == 1)) HowToPlayToggle->SetIsOn(howToPlay == 1, false);
    // The flag is static and outlives a scene change, so without this reset the one set for an
    // earlier level would still stand.
    ads::AdManager::coinGiven = false;  // a new level may pay its doubled coins again
}

// The music group is held silent every frame, so the menu's own tune plays
// through the effects group and follows the "Music" switch by its volume;
// once a level is loading it stays muted.
void MainMenuController::Update() {
    if (MusicAudioMixer) MusicAudioMixer->SetFloat("volume", level::kSoundOffDb);
    auto& store = engine::Store();
    const bool loading = LoadingScreenPanel && LoadingScreenPanel->activeSelf();
    // Without the loading test, the next frame would undo the silence LoadLevel has just set. A
    // store with no value for the switch counts as music on.
    if (MenuAudioSource && !loading) MenuAudioSource->volume = store.GetInt(progress::kMusic, 1) != 0 ? 1.0f : 0.0f;
    if (welcomeText)
        welcomeText->text =
            "welcome," + progress::ShownText(store.GetString(progress::kPlayerUsername, progress::kPlayerUsernameDefault),
                                             progress::kPlayerUsernameMostCharacters);
    if (coinsText) coinsText->text = "x" + std::to_string(store.GetInt(progress::kCoins, progress::kCoinsDefault));
    if (diamondsText)
        diamondsText->text = "x" + std::to_string(store.GetInt(progress::kDiamonds, progress::kDiamondsDefault));
    RefreshCharacterButtons();
    RefreshShopButtons();
    RefreshWorldButtons();
    RefreshLevelButtons();
    RunCountdown();
}

// Writes the label, then takes off the frame's time, then picks the colour, so the number shown is
// one frame older than its colour.
void MainMenuController::RunCountdown() {
    if (timerText) timerText->text = std::to_string(static_cast<int>(std::lround(timeLeft)));
    timeLeft -= engine::Time::deltaTime();
    // The colour goes by the exact time and the text by the rounded one: at 20.4 the label can
    // read 20 and still be white.
    if (timerText) timerText->color = timeLeft <= kCountdownRedAt ? kCountdownRed : engine::Color::White();
    // The overshoot is dropped: 0.01 s left less a frame of 0.02 s restarts at 180, not 179.99.
    if (timeLeft <= 0) timeLeft = kCountdownSeconds;
}

// Only x and y are scaled; z keeps its present value.
void MainMenuController::ScaleTo(Object& panel, float scale) {
    scene().tweens().Scale(panel, {scale, scale, panel.localScale().z}, kPanelSeconds);
}

// The panel is switched on before its tween starts, since one that is off would not be seen
// growing. Closing shrinks it to 0 and leaves it active. An empty reference does nothing and is
// not reported to onPanelChanged.
void MainMenuController::PopUp(Ref<Object>& panel, bool open) {
    if (!panel) return;
    if (open) panel->SetActive(true);
    ScaleTo(*panel, open ? 1.0f : 0.0f);
    if (onPanelChanged) onPanelChanged(*panel, open);
}

void MainMenuController::PopUpOff(Ref<Object>& panel, bool open) {
    if (!panel) return;
    if (open) panel->SetActive(true);
    ScaleTo(*panel, open ? 1.0f : 0.0f);
    // Runs in the same call that starts the tween, so the panel goes at once and not after the 0.2
    // s.
    if (!open) panel->SetActive(false);
    if (onPanelChanged) onPanelChanged(*panel, open);
}

// Moves the panel along x alone; y and z stay where they are now. As in PopUp, closing does not
// switch it off.
void MainMenuController::Slide(Ref<Object>& panel, bool open, float closedX) {
    if (!panel) return;
    if (open) panel->SetActive(true);
    engine::Vec3 at = panel->localPosition();
    at.x = open ? 0.0f : closedX;
    scene().tweens().MoveLocal(*panel, at, kPanelSeconds);
    if (onPanelChanged) onPanelChanged(*panel, open);
}

void MainMenuController::ActivateWorld(int world, bool open) {
    // Pointers to the members, listed in the order of progress::kWorlds; a new world needs its
    // entry here and a higher kWorldCount.
    Ref<Object>* panels[] = {&Spring, &Winter, &Desert, &Graveyard, &Factory};
    if (world >= 0 && world < kWorldCount) PopUp(*panels[world], open);
}

void MainMenuController::ActivateLevelPanel(int world, int difficulty, bool open) {
    // Checked before the table is indexed: a world of 5 or a difficulty of 4 would lie just past
    // its end.
    if (world < 0 || world >= kWorldCount || difficulty < 0 || difficulty >= kDifficultyCount) return;
    PopUp(levelPanels[world][difficulty], open);
}

void MainMenuController::ActivateSelectWorldPanel(bool open) {
    PopUp(SelectWorldPanel, open);
    // Comes after the world choice, so onPanelChanged hears of the how-to-play panel last.
    if (engine::Store().GetInt(progress::kHowToPlay, progress::kHowToPlayDefault) == 0) PopUp(HowToPlayPanel, true);
}

// Writes the key that ActivateSelectWorldPanel reads, so the choice counts from the next call of
// that method; Start uses it to set the toggle.
void MainMenuController::ToggleHowToPlay(bool on) { engine::Store().SetInt(progress::kHowToPlay, on ? 1 : 0); }

void MainMenuController::ExitGame() { engine::platform::Quit(); }

void MainMenuController::FreeCoins() { ShowRewardedVideo(ads::kFreeCoins); }
void MainMenuController::FreeDiamonds() { ShowRewardedVideo(ads::kFreeDiamonds); }

// The adapter pays the reward once the video has been watched to the end.
void MainMenuController::ShowRewardedVideo(const char* typeOfReward) {
    if (!adManager) return;
    // Set before the video is requested, because the call below carries no reward type of its own.
    adManager->TypeOfReward = typeOfReward;
    adManager->ShowRewardedVideo();
}

void MainMenuController::ShowTip(const std::string& sentence, engine::Color color) {
    if (tipsText) tipsText->color = color;
    // Ends the tip still being typed, so the new sentence has the label to itself. It reaches
    // every routine of this controller, LoadingCor included, so a tip should not be shown while a
    // level loads.
    StopAllRoutines();
    StartRoutine(level::GameManager::TypeSentenceCor(tipsText, textAnimator, sentence, kTipHoldSeconds));
}

}  // namespace menu
