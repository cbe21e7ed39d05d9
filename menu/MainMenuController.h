// The main menu's controller: it owns every menu panel, the head-up labels
// and the operations the menu's buttons call. Opening and closing panels,
// the how-to-play rule, the countdown and the ad buttons live here; level
// choice in LevelSelection.cpp, the shop and character choice in Shop.cpp,
// sound, sharing and feedback in MenuOptions.cpp.
//
// Everything shown is re-read from the progress store every frame, so a
// purchase, an ad reward or a regenerated diamond shows on the next frame.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/render.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioMixer;
class AudioSource;
class Button;
class Image;
class Slider;
class TextLabel;
class Toggle;
}  // namespace engine

namespace ads {
class AdManager;
}

namespace menu {

inline constexpr int kWorldCount = 5, kDifficultyCount = 4;

class MainMenuController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "MainMenuController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // ---- panels: true opens, false closes (0.2 s tweens)
    // Pop-ups that stay switched on at scale 0 when closed.
    void ActivateSpring(bool open) { PopUp(Spring, open); }
    void ActivateWinter(bool open) { PopUp(Winter, open); }
    void ActivateDesert(bool open) { PopUp(Desert, open); }
    void ActivateGraveyard(bool open) { PopUp(Graveyard, open); }
    void ActivateFactory(bool open) { PopUp(Factory, open); }
    void ActivateWorld(int world, bool open);  // by index in progress::kWorlds
    // The level-choice panel of one world (progress::kWorlds) and
    // difficulty (progress::kDifficulties).
    void ActivateLevelPanel(int world, int difficulty, bool open);
#define HOPVAULT_LEVEL_PANEL(W, wi, D, di) \
    void Activate##W##D##Panel(bool open) { ActivateLevelPanel(wi, di, open); }
#define HOPVAULT_LEVEL_PANELS_OF(W, wi)    \
    HOPVAULT_LEVEL_PANEL(W, wi, Easy, 0)   \
    HOPVAULT_LEVEL_PANEL(W, wi, Normal, 1) \
    HOPVAULT_LEVEL_PANEL(W, wi, Hard, 2)   \
    HOPVAULT_LEVEL_PANEL(W, wi, Expert, 3)
    HOPVAULT_LEVEL_PANELS_OF(Spring, 0)
    HOPVAULT_LEVEL_PANELS_OF(Winter, 1)
    HOPVAULT_LEVEL_PANELS_OF(Desert, 2)
    HOPVAULT_LEVEL_PANELS_OF(Graveyard, 3)
    HOPVAULT_LEVEL_PANELS_OF(Factory, 4)
#undef HOPVAULT_LEVEL_PANELS_OF
#undef HOPVAULT_LEVEL_PANEL
    void ActivateHowToPlayPanel(bool open) { PopUp(HowToPlayPanel, open); }
    // Opens or closes the world choice; either way, with "HowToPlay" at 0
    // the how-to-play panel opens too.
    void ActivateSelectWorldPanel(bool open);
    // Pop-ups switched off when closed.
    void ActivateCharactersShopPanel(bool open) { PopUpOff(CharactersShopPanel, open); }
    void ActivateWorldsShopPanel(bool open) { PopUpOff(WorldsShopPanel, open); }
    void ActivateContactUsPanel(bool open) { PopUpOff(ContactUsPanel, open); }
    void ActivateSaveLoadPanel(bool open) { PopUpOff(SaveLoadPanel, open); }
    void ActivateResultOfAllPanel(bool open) { PopUpOff(ResultOfAllPanel, open); }
    void ActivateLoginPanel(bool open) { PopUpOff(LoginPanel, open); }
    void ActivateRegisterPanel(bool open) { PopUpOff(RegisterPanel, open); }
    // Slides: to x 0 when open; to -kSlideDistance (shop, options) or
    // +kSlideDistance (characters, exit) when closed, still switched on.
    void ActivateShopMenuPanel(bool open) { Slide(ShopMenuPanel, open, -kSlideDistance); }
    void ActivateOptionsMenuPanel(bool open) { Slide(OptionsMenuPanel, open, -kSlideDistance); }
    void ActivateSelectCharacterMenuPanel(bool open) { Slide(SelectCharacterMenuPanel, open, kSlideDistance); }
    void ActivateExitMenuPanel(bool open) { Slide(ExitMenuPanel, open, kSlideDistance); }

    // "HowToPlay" = 1 when on (never open by itself), 0 when off.
    void ToggleHowToPlay(bool on);
    void ExitGame();
    // A rewarded video paying 500 coins or a diamond, through the ad
    // adapter; nothing when the scene has none.
    void FreeCoins();
    void FreeDiamonds();

    // ---- world, difficulty and level choice (LevelSelection.cpp)
    // Mutes the menu, plays the loading sound and starts LoadingCor.
    void LoadLevel(const std::string& LevelName);
    // A uniform whole number in [min, max) other than lastRandomNumber,
    // stored there; a range with no other number gives min.
    int32_t GenerateRandomNumber(int32_t min, int32_t max);
    engine::Routine LoadingCor(std::string levelName);
    void RefreshWorldButtons();
    void RefreshLevelButtons();

    // ---- shop and character choice (Shop.cpp)
    // Buys the item of that key (a character or a world) at its price.
    void UnlockItem(const std::string& itemName);
    void SelectCharacter(const std::string& characterName);
    // Marks the chosen selection button and its portrait.
    void ChangeImageToTrue(engine::Image& image);
    void RefreshCharacterButtons();
    void RefreshShopButtons();
    // 0 for a key outside the price table.
    static int32_t PriceOf(const std::string& itemName);

    // ---- sound, sharing, feedback, fireworks (MenuOptions.cpp)
    void ToggleMusic(engine::Image& image);
    void ToggleSoundFX(engine::Image& image);
    void SendEmail();
    void OnShareClicked();
    void GenerateFireworks();
    void OpenURL(const std::string& url);
    static std::string MyEscapeURL(const std::string& url);
    // The texts handed to the share sheet and the mail client.
    std::string ShareText() const;
    std::string FeedbackMailLink() const;

    // ---- panels (scene)
    engine::Ref<engine::Object> MainMenuPanel;
    engine::Ref<engine::Object> OptionsMenuPanel, ExitMenuPanel, SelectCharacterMenuPanel, ShopMenuPanel;
    engine::Ref<engine::Object> CharactersShopPanel, WorldsShopPanel, ContactUsPanel, SaveLoadPanel, ResultOfAllPanel,
        LoginPanel, RegisterPanel;
    engine::Ref<engine::Object> SelectWorldPanel, HowToPlayPanel;
    engine::Ref<engine::Object> Spring, Winter, Desert, Graveyard, Factory;
    // SpringEasyPanel ... FactoryExpertPanel, by world then difficulty.
    std::array<std::array<engine::Ref<engine::Object>, kDifficultyCount>, kWorldCount> levelPanels;
    engine::Ref<engine::Toggle> HowToPlayToggle;

    // ---- head-up labels
    engine::Ref<engine::TextLabel> welcomeText, coinsText, diamondsText, timerText;
    float timeLeft = kCountdownSeconds;
    engine::Ref<ads::AdManager> adManager;  // the ad adapter on the object "AdManager"

    // ---- level choice
    std::vector<engine::Ref<engine::Button>> SelectWorldsButtons, SelectWorldsImages;
    // SpringEasyButtons ... FactoryExpertButtons: element 0 is level 1.
    std::array<std::array<std::vector<engine::Ref<engine::Button>>, kDifficultyCount>, kWorldCount> levelButtons;
    engine::Sprite lockImage, trueImage, greenImage;
    engine::Ref<engine::AudioSource> MenuAudioSource, LoadingAudioSource;
    engine::Ref<engine::Object> LoadingScreenPanel;
    engine::Ref<engine::Slider> slider;
    std::vector<engine::Ref<engine::Object>> ObjectsList;
    engine::Ref<engine::Object> selectedBackground;
    int32_t lastRandomNumber = 0;

    // ---- shop and character choice
    std::vector<engine::Ref<engine::Button>> SelectCharacterButtons, SelectCharacterImages, ShopButtons;
    engine::Sprite unlockImage, priceImage;
    engine::Ref<engine::TextLabel> tipsText;
    engine::Ref<engine::Animator> textAnimator;
    std::string warningSentence = "You have already purchased this item.";
    std::string successSentence = "The purchase completed successfully.";
    std::string coinsSentence = "You do not have enough coins to purchase this item.";

    // ---- options
    engine::Ref<engine::Button> MusicButton, SoundFXButton;
    engine::Sprite muteMusicImage, unmuteMusicImage, muteSoundFXImage, unmuteSoundFXImage;
    engine::AudioMixer* MusicAudioMixer = nullptr;    // the "Music" group unless set
    engine::AudioMixer* SoundFXAudioMixer = nullptr;  // the "Effects" group unless set
    engine::Template Fireworks1, Fireworks2, Fireworks3, Fireworks4;
    // Where feedback mail goes and where the game's store page is.
    std::string feedbackAddress = "feedback@hopvault.example";
    std::string storePageLink = "https://play.google.com/store/apps/details?id=com.hopvault.game";

    // Told of every panel opened or closed (how they are drawn over one
    // another, PanelStack.h).
    std::function<void(engine::Object& panel, bool open)> onPanelChanged;

    static constexpr float kCountdownSeconds = 180, kCountdownRedAt = 20;
    static constexpr double kPanelSeconds = 0.2;
    static constexpr float kSlideDistance = 1500;
    static constexpr float kBarStep = 0.0043f;  // loading bar value added per frame
    static constexpr double kTipHoldSeconds = 2;
    static constexpr float kFireworksBelow = 4;  // world units under the screen's centre
    // The uniform draw in [min, max); tests may replace it.
    static std::function<int32_t(int32_t min, int32_t max)> draw;

private:
    void PopUp(engine::Ref<engine::Object>& panel, bool open);
    void PopUpOff(engine::Ref<engine::Object>& panel, bool open);
    void Slide(engine::Ref<engine::Object>& panel, bool open, float closedX);
    void ScaleTo(engine::Object& panel, float scale);
    void RunCountdown();
    void ShowTip(const std::string& sentence, engine::Color color);
    void SetUpSound();
    void ShowRewardedVideo(const char* typeOfReward);
};

}  // namespace menu
