// The level's menus on screen, built for every level: the pause panel, the
// level-complete panel (slid in from above by the win, with its coin and
// time labels and three stars) and the loading screen with its backgrounds
// and bar. Their buttons call the PauseMenuController, which lives on the
// object "PauseMenu"; the HUD's pause button pauses and opens the pause
// panel.
//
// Names others look up: "PauseMenuPanel", "LevelCompletePanel" (its first
// child holds the content and starts inactive), "levelCompleteCoins",
// "levelCompleteCoins2", "levelCompleteTimer", "Star One", "Star Two",
// "Star Three" (each with an Animator fired by "StarOne", "StarTwo",
// "StarThree"), "LoadingScreenPanel", "LoadingBackground1" ... "3",
// "LoadingBar" (a Slider). Buttons: "ResumeButton", "RestartButton",
// "MenuButton", "MusicButton", "SoundFXButton", "ControlsButton" (the
// control-layout screen, ControlLayoutScreen.h) on the pause panel;
// "CompleteMenuButton", "CompleteRestartButton", "NextLevelButton",
// "DoubleCoinsButton" on the level-complete panel.
#pragma once

namespace engine {
class Object;
class Scene;
class Slider;
}  // namespace engine

namespace level {

class PauseMenuController;

// Builds the panels and the controller in a level scene whose HUD (with the
// five touch buttons) and GameManager already exist.
PauseMenuController& BuildLevelPanels(engine::Scene& scene);

// The loading screen's bar ("LoadingBar", its fill and the "LOADING..."
// writing on a dark band) at the foot of `panel`, shared by the level and
// the main menu so both loading screens look alike.
engine::Slider& BuildLoadingBar(engine::Scene& scene, engine::Object& panel);

// Where the level-complete panel waits before the win slides it to 0, in
// reference pixels above its place.
inline constexpr float kLevelCompleteHiddenY = 1100;

}  // namespace level
