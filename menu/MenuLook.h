// How the menus look: the building blocks of their panels (cards with a
// title ribbon, round and wide buttons, captions) in the style of the
// level's pause and level-complete panels, and the menu's own templates,
// animations and music.
#pragma once

#include "engine/base.h"
#include "engine/render.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AnimatorController;
class Button;
class Object;
class Scene;
}  // namespace engine

namespace menu {

// Reference pixels of the menu canvases.
inline constexpr engine::Vec2 kMenuReference{1280, 720};
// The widest panel with a margin: narrower screens (4:3) scale the menu down to it.
inline constexpr float kMenuMinimumWidth = 1220;
// A world backdrop in world units (1920 x 1080 pixels at 100 a unit).
inline constexpr float kBackdropWidth = 19.2f, kBackdropHeight = 10.8f;
inline const engine::Color kInk = engine::Color::FromRgb255(110, 62, 24);  // writing on the cream cards
inline const engine::Color kShade{0.04f, 0.03f, 0.10f, 0.62f};
inline constexpr const char* kDiamondSparkleTemplate = "DiamondSparkle";
inline constexpr const char* kMenuMusicClip = "menuMusic";
// The intro's soundtrack; tools/video/make_intro.py turns it into the Ogg file.
inline constexpr const char* kIntroThemeClip = "introTheme";

std::string Lower(std::string s);

engine::Object& Element(engine::Scene& s, const std::string& name, engine::Object& parent, engine::Vec2 anchor,
                        engine::Vec2 at, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
// A bold label on an element.
engine::TextLabel& Label(engine::Object& element, const std::string& text, float size,
                         engine::TextAlign align = engine::TextAlign::Center);
// A label on an element of its own, centred at `at` in its parent.
engine::TextLabel& Caption(engine::Scene& s, engine::Object& parent, const std::string& name, engine::Vec2 at,
                           const std::string& text, float size, engine::Color color = engine::Color::White());
engine::Button& RoundButton(engine::Scene& s, const std::string& name, engine::Object& parent, engine::Vec2 at,
                            float size, const std::string& picture, std::function<void()> onClick,
                            engine::Vec2 anchor = {0.5f, 0.5f});
engine::Button& WideButton(engine::Scene& s, const std::string& name, engine::Object& parent, engine::Vec2 at,
                           engine::Vec2 size, const std::string& picture, const std::string& caption, float fontSize);
// The framed cream card with its title ribbon, filling `panel`.
engine::Object& Card(engine::Scene& s, engine::Object& panel, const std::string& name, const std::string& title);
// The card picture drawn for a panel of this size.
std::string CardPicture(engine::Vec2 size);

// The flash that covers a change of the menu's background: trigger "Fade".
std::shared_ptr<const engine::AnimatorController> MenuFadeAnimations();
// The diamond sparkle; the menu music.
void RegisterMenuTemplates();
// The menu's tune and the intro's soundtrack.
void DefineMenuMusic();

}  // namespace menu
