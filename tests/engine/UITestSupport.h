// A scene with one canvas and a UI system, for layout and pointer tests.
// Points are given in reference pixels (y up, 1920 × 1080 at scale 1) and
// turned into screen pixels of the chosen window size.
#pragma once

#include "engine/core.h"
#include "engine/ui.h"
#include "tests/support/TestGame.h"

#include <string>

namespace ui_test {

using engine::Object;
using engine::Vec2;

class UIScene {
public:
    explicit UIScene(int width = 1920, int height = 1080) : height_(height) {
        canvasObject = &scene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        ui.SetScreenSize(width, height);
    }
    engine::Scene& scene() { return game.scene(); }
    engine::Game& g() { return game.game(); }
    float scale() const { return height_ / 1080.0f; }

    // An element: anchored at `anchor` of its parent, pivot in the middle.
    Object& Element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset = {}, Object* parent = nullptr) {
        Object& o = scene().CreateObject(name, parent ? parent : canvasObject);
        auto& r = o.AddComponent<engine::UIRect>();
        r.SetAnchor(anchor);
        r.size = size;
        o.SetLocalPosition({offset.x, offset.y, 0});
        return o;
    }
    // A button of `size` centred on a reference point of the canvas.
    engine::Button& AddButton(const std::string& name, Vec2 center, Vec2 size = {200, 100}, int* clicks = nullptr,
                              Object* parent = nullptr) {
        Object& o = Element(name, {0, 0}, size, center, parent);
        o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<engine::Button>();
        if (clicks) b.onClick = [clicks] { ++*clicks; };
        return b;
    }
    // A reference point (y up) on the screen (y down).
    Vec2 Screen(Vec2 ref) const { return {ref.x * scale(), height_ - ref.y * scale()}; }

    void Down(Vec2 ref, int pointer = engine::UISystem::kMouse) { ui.PointerDown(g(), pointer, Screen(ref)); }
    void Move(Vec2 ref, int pointer = engine::UISystem::kMouse) { ui.PointerMove(g(), pointer, Screen(ref)); }
    void Up(Vec2 ref, int pointer = engine::UISystem::kMouse) { ui.PointerUp(g(), pointer, Screen(ref)); }
    void Tap(Vec2 ref, int pointer = engine::UISystem::kMouse) {
        Down(ref, pointer);
        Up(ref, pointer);
    }
    engine::Input& Latched() {
        g().input().Latch();
        return g().input();
    }

    testing_support::TestGame game{{"UI"}};
    Object* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::UISystem ui;

private:
    int height_;
};

}  // namespace ui_test
