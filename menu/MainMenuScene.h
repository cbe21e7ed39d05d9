// The main menu scene, built in code: the camera panning over the worlds,
// the head-up labels, the home panel and every panel the controller opens,
// the loading screen. The menu canvas is laid out at 1280 x 720 reference
// pixels, so the slides' closed places (1500 to either side) are off
// screen at every phone shape.
//
// Names input scripts and other subsystems use:
//   home: "PlayButton", "ShopButton", "CharactersButton", "OptionsButton",
//         "ExitButton", "HowToPlayButton", "AccountButton", "FreeCoinsButton",
//         "FreeDiamondsButton", "TitleButton" (fireworks);
//   worlds: "<World>WorldImage" (a world's picture; "Spring" is always open),
//         "<World>WorldButton" (its badge), "SelectWorldCloseButton",
//         "BonusButton" (the bonus arena "BossArena", when the scene list has it);
//   difficulties: "<World><Difficulty>Button", "<World>CloseButton";
//   levels: "<scene name>Button" (loads it), "<World><Difficulty>CloseButton";
//   shop: "ShopCharactersTab", "ShopWorldsTab", "ShopBackButton",
//         "<item>BuyButton";
//   characters: "<id>SelectButton" (beside the portrait, the card's child "Image"),
//         "CharactersBackButton";
//   options: "MusicButton", "SoundFXButton", "ShareButton", "FeedbackButton",
//         "RateButton", "ContactUsButton", "OptionsBackButton";
//   exit: "ExitYesButton", "ExitNoButton"; "HowToPlayToggle", "HowToPlayCloseButton".
// The account panels ("SaveLoadPanel", "LoginPanel", "RegisterPanel",
// "ResultOfAllPanel") are empty cards: each has a child "<panel>Content"
// where the account forms go, and a close button "<panel>CloseButton".
#pragma once

namespace engine {
class Scene;
class SceneList;
}  // namespace engine

namespace menu {

class MainMenuController;

MainMenuController& BuildMainMenu(engine::Scene& scene, const engine::SceneList& scenes);

}  // namespace menu
