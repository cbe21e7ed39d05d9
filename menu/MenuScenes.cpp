/*
 * Registers the builders for two kinds of scene, "intro" and "menu"; registering builds nothing
 * yet. The intro builder assembles a camera, a full-screen video that is also the skip button, and
 * a loading panel that starts switched off, then gives the video and the panel to an
 * IntroVideoController. The menu builder leaves the scene to BuildMainMenu and adds the ad
 * manager's object afterwards. The menu music is defined once, at registration, and not each time
 * a menu is built.
 */
#include "menu/MenuScenes.h"

#include "ads/AdManager.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/video.h"
#include "menu/IntroVideoController.h"
#include "menu/MainMenuScene.h"
#include "menu/MenuLook.h"
#include "progress/ProgressKeys.h"

namespace menu {

using engine::Object;

namespace {

constexpr const char* kIntroClip = "video/intro.ogv";
constexpr const char* kIntroSoundtrack = "video/intro_theme.ogg";

// The intro: the clip over black, a tap anywhere skips it, then the
// loading panel.
void BuildIntro(engine::Scene& s) {
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>().backgroundColor = engine::Color::Black();
    Object& canvas = s.CreateObject("IntroCanvas");
    canvas.AddComponent<engine::Canvas>().referenceResolution = kMenuReference;
    Object& screen = engine::CreateStretchedUIElement(s, "IntroScreen", canvas);
    screen.AddComponent<engine::Image>().color = engine::Color::Black();
    auto& video = screen.AddComponent<engine::VideoPlayer>();
    video.url = kIntroClip;
    video.soundtrack = kIntroSoundtrack;
    video.fill = true;  // the clip keeps what matters inside what every phone shape shows
    // The clip's sound follows the music switch, read once while the scene is built: zero silences
    // it, any other value plays it at full volume.
    video.volume = engine::Store().GetInt(progress::kMusic, progress::kMusicDefault) != 0 ? 1.0f : 0.0f;
    auto& controller = s.CreateObject("IntroVideoController").AddComponent<IntroVideoController>();
    controller.vid.Reset(&video);
    // The click handler keeps references it can test instead of plain pointers, so a tap does
    // nothing once the controller or the player is gone.
    engine::Ref<IntroVideoController> ref(&controller);
    engine::Ref<engine::VideoPlayer> player(&video);
    auto& skip = screen.AddComponent<engine::Button>();
    skip.onClick = [ref, player] {
        if (ref && player) ref->CheckOver(*player);
    };
    // This is the object created above as "IntroScreen"; from here on it is found only under the
    // new name.
    screen.SetName("SkipIntroButton");

    Object& loadingCanvas = s.CreateObject("LoadingCanvas");
    loadingCanvas.AddComponent<engine::Canvas>().sortingOrder = 200;
    Object& panel = engine::CreateStretchedUIElement(s, "LoadingScreenPanel", loadingCanvas);
    panel.AddComponent<engine::Image>().color = engine::Color::FromRgb255(20, 16, 40);
    engine::AddImage(engine::CreateStretchedUIElement(s, "LoadingBackground", panel), "ui/loading_background_1.svg");
    Object& text = Element(s, "LoadingText", panel, {0.5f, 0}, {0, 160}, {800, 90});
    Label(text, "LOADING...", 64).outline = true;
    // Switched off only after its children are in place. The controller gets a reference of its
    // own and needs no search for an inactive object.
    panel.SetActive(false);
    controller.LoadingScreenPanel.Reset(&panel);
}

}  // namespace

void RegisterMenuScenes(engine::Game& game, const std::string& contentDir) {
    (void)contentDir;
    game.RegisterBuilder("intro",
                         [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList&) { BuildIntro(s); });
    DefineMenuMusic();
    game.RegisterBuilder("menu", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList& list) {
        BuildMainMenu(s, list);
        ads::CreateAdManagerObject(s);  // the run's first one stays; later ones leave at once
    });
}

}  // namespace menu
