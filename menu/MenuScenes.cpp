#include "menu/MenuScenes.h"

#include "engine/Camera.h"
#include "engine/Game.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "progress/ProgressKeys.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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

// The menu hangs from the top of the screen.
Object& Element(engine::Scene& s, const std::string& name, Object& parent, engine::Vec2 at, engine::Vec2 size,
                engine::Vec2 anchor = {0.5f, 1}) {
    return engine::CreateUIElement(s, name, parent, anchor, at, size);
}

engine::TextLabel& Caption(engine::Scene& s, const std::string& name, Object& parent, const std::string& text,
                           float size, engine::Color color = engine::Color::White()) {
    Object& o = engine::CreateStretchedUIElement(s, name, parent);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.bold = true;
    label.color = color;
    return label;
}

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The levels grouped by world, in the worlds' order; levels of no world last.
struct LevelRow {
    std::string title;
    std::vector<std::pair<std::string, std::string>> levels;  // scene name, button text
};

std::vector<LevelRow> LevelRows(const engine::SceneList& list) {
    std::vector<LevelRow> rows;
    auto rowFor = [&](const std::string& title) -> LevelRow& {
        for (auto& r : rows)
            if (r.title == title) return r;
        rows.push_back({title, {}});
        return rows.back();
    };
    for (const char* w : progress::kWorlds) rowFor(Upper(w));
    for (const auto& e : list.entries()) {
        if (e.kind != "level" || !e.offered) continue;
        auto wd = progress::WorldAndDifficultyOf(e.name);
        if (!wd) {
            rowFor("MORE").levels.push_back({e.name, e.name});
            continue;
        }
        std::string number = e.name.substr(e.name.find(wd->first + wd->second) + wd->first.size() + wd->second.size());
        rowFor(Upper(wd->first)).levels.push_back({e.name, Upper(wd->second) + (number.empty() ? "" : " " + number)});
    }
    std::erase_if(rows, [](const LevelRow& r) { return r.levels.empty(); });
    return rows;
}

// The levels on a card over a backdrop, one row per world; a tap loads one.
void BuildLevelList(engine::Scene& s, const engine::SceneList& list) {
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>().backgroundColor = engine::Color::FromRgb255(93, 184, 255);
    Object& canvas = s.CreateObject("Menu");
    canvas.AddComponent<engine::Canvas>();
    Object& backdrop = Element(s, "Backdrop", canvas, {0, 0}, {0, 0});
    auto& full = *backdrop.GetComponent<engine::UIRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    engine::AddImage(backdrop, "ui/loading_background_1.svg");
    engine::AddImage(Element(s, "Title", canvas, {0, -150}, {880, 220}), "ui/title_logo.svg").preserveAspect = true;

    const auto rows = LevelRows(list);
    constexpr size_t kPerLine = 3;  // buttons beside a world's name; more go on further lines
    const float lineHeight = 118, top = 60;
    size_t lines = 0;
    for (const auto& r : rows) lines += (r.levels.size() + kPerLine - 1) / kPerLine;
    const float cardHeight = top + lineHeight * static_cast<float>(lines) + 40;
    Object& card = Element(s, "LevelCard", canvas, {0, -300}, {1500, std::max(cardHeight, 300.0f)});
    card.GetComponent<engine::UIRect>()->pivot = {0.5f, 1};
    engine::AddImage(card, "ui/panel.svg");
    const engine::Color ink = engine::Color::FromRgb255(110, 62, 24);
    size_t line = 0;
    for (const auto& row : rows) {
        auto yOf = [&](size_t l) { return -top - lineHeight * (static_cast<float>(l) + 0.5f); };
        Object& title = Element(s, row.title + " Row", card, {-545, yOf(line)}, {300, 90});
        Caption(s, row.title + " Caption", title, row.title, 40, ink);
        for (size_t i = 0; i < row.levels.size(); ++i) {
            const auto& [name, text] = row.levels[i];
            float x = -220.0f + 300.0f * static_cast<float>(i % kPerLine);
            Object& b = Element(s, name, card, {x, yOf(line + i / kPerLine)}, {280, 90});
            b.AddComponent<engine::Image>().sprite.image = "ui/button_wide.svg";
            b.AddComponent<engine::Button>().onClick = [&s, name] {
                if (auto* game = s.game()) game->LoadScene(name);
            };
            Caption(s, name + " Label", b, text, 38);
        }
        line += (row.levels.size() + kPerLine - 1) / kPerLine;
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
