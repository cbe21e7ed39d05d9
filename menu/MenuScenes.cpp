#include "menu/MenuScenes.h"

#include "engine/Camera.h"
#include "engine/Game.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UI.h"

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

Object& Element(engine::Scene& s, const std::string& name, Object& parent, engine::Vec2 at, engine::Vec2 size) {
    Object& o = s.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::UIRect>();
    rect.SetAnchor({0.5f, 1});
    rect.size = size;
    o.SetLocalPosition({at.x, at.y, 0});
    return o;
}

// A plain list of the levels, one button each.
void BuildLevelList(engine::Scene& s, const engine::SceneList& list) {
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>().backgroundColor = engine::Color::FromRgb255(93, 184, 255);
    Object& canvas = s.CreateObject("Menu");
    canvas.AddComponent<engine::Canvas>();
    auto& title = Element(s, "Title", canvas, {0, -110}, {1400, 140}).AddComponent<engine::TextLabel>();
    title.text = "HOP VAULT";
    title.fontSize = 110;
    title.bold = true;
    int row = 0;
    for (const auto& e : list.entries()) {
        if (e.kind != "level" || !e.offered) continue;
        engine::Vec2 at{-450.0f + 450.0f * (row % 3), -300.0f - 130.0f * (row / 3)};
        Object& b = Element(s, e.name, canvas, at, {400, 110});
        engine::Sprite sprite;
        sprite.image = "ui/button_wide.svg";
        b.AddComponent<engine::Image>().sprite = sprite;
        std::string name = e.name;
        b.AddComponent<engine::Button>().onClick = [&s, name] {
            if (auto* game = s.game()) game->LoadScene(name);
        };
        auto& label = s.CreateObject(e.name + " Label", &b).AddComponent<engine::TextLabel>();
        label.text = e.name;
        label.fontSize = 44;
        label.bold = true;
        ++row;
    }
}

}  // namespace

void RegisterMenuScenes(engine::Game& game, const std::string& contentDir) {
    (void)contentDir;
    game.RegisterBuilder("intro", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList&) {
        s.CreateObject("Intro").AddComponent<IntroHandOver>();
    });
    game.RegisterBuilder("menu", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList& list) {
        BuildLevelList(s, list);
    });
}

}  // namespace menu
