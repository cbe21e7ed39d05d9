#include "menu/MenuScenes.h"

#include "ads/AdManager.h"
#include "engine/Game.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "menu/MainMenuScene.h"
#include "menu/MenuLook.h"

namespace menu {

using engine::Object;

namespace {

// The intro hands over to the main menu at once.
class IntroHandOver : public engine::Behaviour {
public:
    const char* TypeName() const override { return "IntroHandOver"; }
    void Start() override {
        if (auto* game = scene().game()) game->LoadScene("MainMenu");
    }
};

}  // namespace

void RegisterMenuScenes(engine::Game& game, const std::string& contentDir) {
    (void)contentDir;
    game.RegisterBuilder("intro", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList&) {
        s.CreateObject("Intro").AddComponent<IntroHandOver>();
    });
    DefineMenuMusic();
    game.RegisterBuilder("menu", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList& list) {
        BuildMainMenu(s, list);
        ads::CreateAdManagerObject(s);  // the run's first one stays; later ones leave at once
    });
}

}  // namespace menu
