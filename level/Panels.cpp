/*
 * Builds the level's menus in code and ties them to one PauseMenuController. BuildLevelPanels
 * creates the controller first, then a short-lived builder lays out the pause panel, the
 * level-complete panel and the loading screen, stores references to what the controller needs, and
 * last connects the HUD. Clicks go back to the controller through references that are checked at
 * the moment of the click, so a handler outliving the controller does nothing. The panels are
 * built once and start hidden, and showing them later is a matter of activating or moving them.
 */
#include "level/Panels.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "level/ControlLayoutScreen.h"
#include "level/GameManager.h"
#include "level/LevelTemplates.h"
#include "level/PauseMenuController.h"
#include "level/SoundSwitches.h"

#include <functional>
#include <memory>
#include <string>

namespace level {

using engine::Object;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr float kRoundButton = 160;
const engine::Color kShade{0.04f, 0.03f, 0.10f, 0.72f};
// Writing on the panels' cream card.
const engine::Color kInk = engine::Color::FromRgb255(110, 62, 24);
const engine::Color kFigure = engine::Color::FromRgb255(214, 104, 20);

// Panels are laid out from their centres: the anchor comes last here.
Object& Element(Scene& s, const std::string& name, Object& parent, Vec2 at, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    return engine::CreateUIElement(s, name, parent, anchor, at, size);
}

engine::TextLabel& Text(Scene& s, const std::string& name, Object& parent, Vec2 at, Vec2 size, float fontSize,
                        const std::string& text = "", engine::TextAlign align = engine::TextAlign::Center) {
    auto& label = Element(s, name, parent, at, size).AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.alignment = align;
    return label;
}

engine::Button& RoundButton(Scene& s, const std::string& name, Object& parent, Vec2 at, const char* picture,
                            std::function<void()> onClick) {
    Object& o = Element(s, name, parent, at, {kRoundButton, kRoundButton});
    engine::AddImage(o, std::string("ui/button_round_") + picture + ".svg", true);
    auto& b = o.AddComponent<engine::Button>();
    b.onClick = std::move(onClick);
    return b;
}

// The buttons of the level-complete card, a little smaller than the pause panel's.
void Small(engine::Button& b) { b.object().GetComponent<engine::UIRect>()->size = {140, 140}; }

// A higher order draws on top: the pause canvas has 20, the level-complete canvas 30 and the
// loading canvas 200, so the loading screen covers both.
Object& Canvas(Scene& s, const char* name, int order) {
    Object& o = s.CreateObject(name);
    o.AddComponent<engine::Canvas>().sortingOrder = order;
    return o;
}

// A star of the level-complete panel pops in when its trigger fires.
class StarPop : public engine::StateBehaviour {
public:
    // The star was built at scale 0; OutBack carries it slightly past full size before it settles
    // at 1.
    void OnStateEnter(engine::Animator& a) override {
        engine::TweenOptions o;
        o.ease = engine::Ease::OutBack;
        a.scene().tweens().Scale(a.object(), {1, 1, 1}, kSeconds, o);
    }
    static constexpr double kSeconds = 0.35;
};

// One controller, built at the first call, serves the stars of every level. Any of the three
// triggers leads from Waiting to Awarded, so which star pops depends on whose Animator receives
// the trigger. No transition leads back, so a star pops once.
std::shared_ptr<const engine::AnimatorController> StarAnimations() {
    static auto c = [] {
        auto m = std::make_shared<engine::AnimatorController>();
        const char* triggers[] = {"StarOne", "StarTwo", "StarThree"};
        for (const char* t : triggers) m->AddTrigger(t);
        m->AddState("Waiting");
        m->AddState("Awarded").AddBehaviour<StarPop>();
        for (const char* t : triggers) m->AddTransition("Waiting", "Awarded").WhenTrigger(t);
        return std::shared_ptr<const engine::AnimatorController>(m);
    }();
    return c;
}

// Lives only while BuildLevelPanels runs, but the click handlers remain. They must therefore
// capture a copy of ref and not the builder itself.
struct Builder {
    Scene& s;
    PauseMenuController& menu;
    Ref<PauseMenuController> ref{&menu};

    // Calls an action of the controller while it still exists.
    std::function<void()> Call(void (PauseMenuController::*action)()) {
        auto r = ref;
        return [r, action] {
            if (auto* m = r.get()) (m->*action)();
        };
    }

    void PausePanel() {
        Object& canvas = Canvas(s, "PauseCanvas", 20);
        Object& panel = engine::CreateStretchedUIElement(s, "PauseMenuPanel", canvas);
        panel.AddComponent<engine::Image>().color = kShade;  // catches touches meant for the level
        Object& frame = Element(s, "PauseFrame", panel, {0, 0}, {900, 700});
        engine::AddImage(frame, "ui/panel_pause.svg", true);
        Text(s, "PauseTitle", frame, {0, 272}, {560, 100}, 70, "PAUSED");
        auto r = ref;
        // Resume restores time, sound and touch buttons but leaves the panel alone, so hiding it
        // is a second step.
        RoundButton(s, "ResumeButton", frame, {-230, 80}, "resume", [r] {
            if (auto* m = r.get()) {
                m->Resume();
                m->ActivatePauseMenuPanel(false);
            }
        });
        RoundButton(s, "RestartButton", frame, {0, 80}, "restart", Call(&PauseMenuController::ReloadLevel));
        RoundButton(s, "MenuButton", frame, {230, 80}, "menu", Call(&PauseMenuController::LoadMainMenu));
        Text(s, "ResumeCaption", frame, {-230, -20}, {220, 50}, 34, "RESUME").color = kInk;
        Text(s, "RestartCaption", frame, {0, -20}, {220, 50}, 34, "RESTART").color = kInk;
        Text(s, "MenuCaption", frame, {230, -20}, {220, 50}, 34, "MENU").color = kInk;
        auto& music = RoundButton(s, "MusicButton", frame, {-230, -170}, "music_on", {});
        auto& sound = RoundButton(s, "SoundFXButton", frame, {0, -170}, "sound_on", {});
        // The screen is looked up at the click because it does not exist yet: BuildLevelPanels
        // builds it after this panel.
        RoundButton(s, "ControlsButton", frame, {230, -170}, "controls", [r] {
            if (auto* m = r.get())
                if (auto* screen = m->scene().FindComponentOn<ControlLayoutController>("ControlLayoutCanvas"))
                    screen->Open();
        });
        Text(s, "MusicCaption", frame, {-230, -265}, {220, 50}, 34, "MUSIC").color = kInk;
        Text(s, "SoundFXCaption", frame, {0, -265}, {220, 50}, 34, "SOUND").color = kInk;
        Text(s, "ControlsCaption", frame, {230, -265}, {220, 50}, 34, "CONTROLS").color = kInk;
        WireSoundSwitches(r, music, sound);
        menu.PauseMenuPanel.Reset(&panel);
        panel.SetActive(false);
    }

    // Two pictures share one spot: the empty socket stays visible, and the full star above it
    // waits at scale 0 until its trigger fires.
    void Star(Object& frame, const char* name, Vec2 at, float size) {
        engine::AddImage(Element(s, std::string(name) + " Socket", frame, at, {size, size}), "ui/star_empty.svg");
        Object& star = Element(s, name, frame, at, {size, size});
        engine::AddImage(star, "ui/star_full.svg");
        star.SetLocalScale({0, 0, 1});
        star.AddComponent<engine::Animator>(StarAnimations());
    }

    // The icon is centred on at, and the label's left edge lies 60 to the right of that. For the
    // coins at x = -330 the icon spans -372 to -288 and the label -270 to 30, clear of the timer
    // icon, which begins at 48.
    void Figure(Object& frame, const char* icon, const char* labelName, Vec2 at) {
        engine::AddImage(Element(s, std::string(labelName) + " Icon", frame, at, {84, 84}), icon);
        Text(s, labelName, frame, {at.x + 60, at.y}, {300, 80}, 58, "", engine::TextAlign::Left).color = kFigure;
        s.Find(labelName)->GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
    }

    void LevelCompletePanel() {
        Object& canvas = Canvas(s, "LevelCompleteCanvas", 30);
        Object& panel = Element(s, "LevelCompletePanel", canvas, {0, kLevelCompleteHiddenY}, {1100, 800});
        Object& content = engine::CreateStretchedUIElement(s, "LevelCompleteContent", panel);
        // The shade travels with the sliding panel, so it is far larger than the card: at the
        // waiting height of 1100 its lower edge is still 1900 below the canvas centre.
        Element(s, "LevelCompleteShade", content, {0, 0}, {8000, 6000}).AddComponent<engine::Image>().color = kShade;
        Object& frame = engine::CreateStretchedUIElement(s, "LevelCompleteFrame", content);
        engine::AddImage(frame, "ui/panel_level_complete.svg", true);
        Text(s, "LevelCompleteTitle", frame, {0, 318}, {600, 90}, 54, "LEVEL COMPLETE");
        // The star sockets of the art, centres from its top-left corner.
        Star(frame, "Star One", {330 - 550, 400 - 330}, 176);
        // The card is 1100 by 800 and y grows upwards, so art x becomes x - 550 and art y becomes
        // 400 - y. The middle socket at (550, 290) lands at (0, 110), and the outer ones at height
        // 70.
        Star(frame, "Star Two", {550 - 550, 400 - 290}, 220);
        Star(frame, "Star Three", {770 - 550, 400 - 330}, 176);
        Figure(frame, "ui/coin.svg", "levelCompleteCoins", {-330, -80});
        Figure(frame, "ui/timer.svg", "levelCompleteTimer", {90, -80});
        Small(RoundButton(s, "DoubleCoinsButton", frame, {-380, -250}, "video", Call(&PauseMenuController::GiveCoins)));
        engine::AddImage(Element(s, "levelCompleteCoins2 Icon", frame, {-265, -250}, {64, 64}), "ui/coin.svg");
        Text(s, "levelCompleteCoins2", frame, {-220, -250}, {260, 70}, 50, "", engine::TextAlign::Left).color = kFigure;
        s.Find("levelCompleteCoins2")->GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
        Small(
            RoundButton(s, "CompleteMenuButton", frame, {80, -250}, "menu", Call(&PauseMenuController::LoadMainMenu)));
        Small(RoundButton(s, "CompleteRestartButton", frame, {235, -250}, "restart",
                          Call(&PauseMenuController::ReloadLevel)));
        Small(RoundButton(s, "NextLevelButton", frame, {390, -250}, "next", Call(&PauseMenuController::LoadNextLevel)));
        // The content is switched off, not the panel, which stays active at its waiting place.
        content.SetActive(false);
    }

    void LoadingScreen() {
        Object& canvas = Canvas(s, "LoadingCanvas", 200);
        Object& panel = engine::CreateStretchedUIElement(s, "LoadingScreenPanel", canvas);
        panel.AddComponent<engine::Image>().color = engine::Color::FromRgb255(20, 16, 40);
        // The backgrounds start hidden; the controller turns on one from ObjectsList when a load
        // begins.
        for (int i = 1; i <= 3; ++i) {
            Object& bg = engine::CreateStretchedUIElement(s, "LoadingBackground" + std::to_string(i), panel);
            engine::AddImage(bg, "ui/loading_background_" + std::to_string(i) + ".svg");
            bg.SetActive(false);
            menu.ObjectsList.emplace_back(&bg);
        }
        menu.slider.Reset(&BuildLoadingBar(s, panel));
        menu.LoadingScreenPanel.Reset(&panel);
        panel.SetActive(false);
    }

    void WireHud() {
        const char* names[] = {"RightButton", "LeftButton", "JumpButton", "ShootButton", "PauseButton"};
        // Paired with names by index, so a new button needs its entry at the same place in both
        // arrays and a higher loop bound. A button the HUD lacks leaves its reference empty.
        Ref<Object>* fields[] = {&menu.rightButton, &menu.leftButton, &menu.jumpButton, &menu.shootButton,
                                 &menu.pauseButton};
        for (int i = 0; i < 5; ++i) fields[i]->Reset(s.Find(names[i]));
        if (auto* pause = menu.pauseButton ? menu.pauseButton->GetComponent<engine::Button>() : nullptr) {
            auto r = ref;
            // The Pause control presses this button as well, so touch and keys share this handler.
            pause->onClick = [r] {
                if (auto* m = r.get()) {
                    m->Pause();
                    m->ActivatePauseMenuPanel(true);
                }
            };
        }
        if (Object* o = s.Find("GameManager"))
            if (auto* gm = o->GetComponent<GameManager>())
                gm->starsParticle = engine::Templates::Get(kStarBurstTemplate);
    }
};

}  // namespace

PauseMenuController& BuildLevelPanels(Scene& scene) {
    RegisterLevelTemplates();
    Object& root = scene.CreateObject("PauseMenu");
    // The controller must exist before the panels, as the builder stores references to it and
    // fills its fields.
    auto& menu = root.AddComponent<PauseMenuController>();
    auto& loading = root.AddComponent<engine::AudioSource>();
    loading.clip = "loading";
    // Loops because the length of a load is not known beforehand; LoadAsynchronously starts it.
    loading.loop = true;
    menu.LoadingAudioSource.Reset(&loading);
    Builder b{scene, menu};
    b.PausePanel();
    BuildControlLayoutScreen(scene, menu);
    b.LevelCompletePanel();
    b.LoadingScreen();
    b.WireHud();
    return menu;
}

engine::Slider& BuildLoadingBar(Scene& s, Object& panel) {
    // A dark band under the writing keeps it readable on every background.
    Object& band = Element(s, "LoadingBand", panel, {0, 0}, {0, 320}, {0.5f, 0});
    // Anchored to both bottom corners, the band takes the panel's full width plus its own width of
    // 0, and the pivot at its foot makes it rise 320 from the bottom edge.
    auto& bandRect = *band.GetComponent<engine::UIRect>();
    bandRect.anchorMin = {0, 0};
    bandRect.anchorMax = {1, 0};
    bandRect.pivot = {0.5f, 0};
    band.AddComponent<engine::Image>().color = {0.03f, 0.02f, 0.08f, 0.55f};
    Object& bar = Element(s, "LoadingBar", panel, {0, 110}, {1200, 56}, {0.5f, 0});
    engine::AddImage(bar, "ui/loading_bar_back.svg");
    Object& fill = engine::CreateStretchedUIElement(s, "LoadingBarFill", bar);
    // On a stretched element size is added to the parent's: 1200 x 56 becomes 1184 x 40, a margin
    // of 8 on each side.
    fill.GetComponent<engine::UIRect>()->size = {-16, -16};
    engine::AddImage(fill, "ui/loading_bar_fill.svg").fillAmount = 0;
    auto& slider = bar.AddComponent<engine::Slider>();
    // The bar displays progress, so touches must not drag it.
    slider.interactable = false;
    slider.fill.Reset(&fill);
    // Text anchors to the centre; moving the anchor to the bottom makes 200 count from the foot,
    // like the bar's 110.
    Text(s, "LoadingText", panel, {0, 200}, {800, 90}, 64, "LOADING...")
        .object()
        .GetComponent<engine::UIRect>()
        ->SetAnchor({0.5f, 0});
    return slider;
}

}  // namespace level
