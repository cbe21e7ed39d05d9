// Prints what drawing costs: a level-like scene (two backdrops, a tilemap,
// a few hundred animated characters, a world label and a HUD with buttons
// and touch pads) drawn frame after frame without vsync.
//
//   RenderBench [sprites=300] [frames=600] [screenshot.png]
//
// With a display (e.g. xvfb-run -s "-screen 0 1280x720x24") it draws in a
// 1280 × 720 window with the accelerated renderer; without one, headless
// in software. It also shows how the window, renderer, devices and UI are
// wired into the game's hooks.
#include "app/Content.h"
#include "engine/render.h"
#include "engine/input.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "engine/platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Indexed by i % 6 in BuildWorld, so the count there must follow the length of this list.
const char* kCharacters[] = {"CuteBoy", "CuteGirl", "Kitty", "NinjaGirl", "SmallDog", "GreenDinosaur"};

// Runs across the level and steps through its run frames, as characters do.
class Runner : public Component {
public:
    const char* TypeName() const override { return "Runner"; }
    float speed = 1;
    int phase = 0;
    std::string folder;
    // Needs a SpriteRenderer on the same object, which BuildWorld adds first. Both the position
    // and the picture change as time passes, so the renderer cannot profit from a still scene.
    void Update() override {
        Vec3 p = object().position();
        p.x += speed * Time::deltaTime();
        // A runner leaving on one side comes back on the other. Landing exactly on -12 does not
        // trigger the second test, which would send it straight back to 30.
        if (p.x > 30) p.x = -12;
        if (p.x < -12) p.x = 30;
        object().SetPosition(p);
        // Twelve pictures a second, shifted by `phase` so that neighbours are not in step: at 1.0
        // s with phase 7, (12 + 7) % 6 picks run_1.svg.
        int frame = (int(Time::time() * 12) + phase) % 6;
        object().GetComponent<SpriteRenderer>()->sprite.image = folder + "/run_" + std::to_string(frame) + ".svg";
    }
};

// Adds a UI object under `parent`. The anchor is a corner given in fractions and the offset is
// taken from it, so HUD elements on the right or top have negative offsets that point inwards.
Object& Element(Scene& s, Object* parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
    Object& o = s.CreateObject(name, parent);
    auto& r = o.AddComponent<UIRect>();
    r.SetAnchor(anchor);
    r.size = size;
    o.SetLocalPosition({offset.x, offset.y, 0});
    return o;
}

void BuildWorld(Scene& s, int characters) {
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition({8, 3, -10});
    cam.AddComponent<Camera>().backgroundColor = Color::FromRgb255(120, 190, 255);

    Object& far = s.CreateObject("Far backdrop");
    far.SetPosition({8, 3, 0});
    auto& farSprite = far.AddComponent<SpriteRenderer>();
    farSprite.sprite = {"worlds/spring/backdrop_far.svg", {23, 13}};
    farSprite.sortingOrder = -20;
    Object& near = s.CreateObject("Near backdrop");
    near.SetPosition({0, 1, 0});
    auto& nearSprite = near.AddComponent<SpriteRenderer>();
    nearSprite.sprite = {"worlds/spring/backdrop_near.svg", {19.2f, 10.8f}};
    // Four picture widths, 76.8 units, so this backdrop is drawn as repeats while the far one is a
    // single stretched picture.
    nearSprite.tiledSize = {19.2f * 4, 10.8f};
    nearSprite.sortingOrder = -10;

    Object& ground = s.CreateObject("Ground");
    ground.SetPosition({-12, -1, 0});
    auto& map = ground.AddComponent<Tilemap>();
    map.tileset = "worlds/spring/tiles.png";
    map.tilesetColumns = 8;
    map.Resize(400, 4);
    // Fills every cell of the 400 × 4 map, 1600 tiles, far more than the camera shows at once. The
    // odd tiles in rows 0 and 2 break up the pattern.
    for (int c = 0; c < map.columns(); ++c) {
        map.Set(c, 0, c % 7 == 3 ? 15 : 1);
        map.Set(c, 1, 9);
        map.Set(c, 2, c % 5 == 0 ? 14 : 9);
        map.Set(c, 3, 17);
    }

    // A fixed seed gives the same crowd on every run with the same C library, so figures can be
    // compared.
    std::srand(7);
    for (int i = 0; i < characters; ++i) {
        Object& o = s.CreateObject("Character " + std::to_string(i));
        // x falls between -10 and 29.99, inside the -12 to 30 that Runner wraps at, so nobody
        // jumps on the first update.
        o.SetPosition({-10 + float(std::rand() % 4000) / 100.0f, 0.8f + float(std::rand() % 500) / 100.0f, 0});
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite.size = {1.6f, 1.6f};
        r.sortingOrder = i % 3;
        auto& run = o.AddComponent<Runner>();
        run.folder = std::string("characters/") + kCharacters[i % 6];
        // Odd characters run right and even ones left, at 0.5 to 2.1 units a second: number 3 gets
        // 0.5 + 3 * 0.4 = 1.7, number 4 gets -2.1.
        run.speed = (i % 2 ? 1.0f : -1.0f) * (0.5f + float(i % 5) * 0.4f);
        run.phase = i;
        // Gives the sprite a picture from the start; Runner replaces it at its first update.
        r.sprite.image = run.folder + "/run_0.svg";
        if (run.speed < 0) o.SetRotation({0, 180, 0});  // facing left
    }
    Object& sign = s.CreateObject("Sign");
    sign.SetPosition({8, 6.5f, 0});
    auto& label = sign.AddComponent<TextLabel>();
    label.text = "<b>Spring</b> <color=#ffdd00>1-1</color>";
    label.fontSize = 60;
    label.sortingOrder = 10;
}

void BuildHud(Scene& s) {
    Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& coins = Element(s, &canvas, "Coins", {0, 1}, {600, 80}, {340, -60});
    auto& text = coins.AddComponent<TextLabel>();
    text.text = "<b>Coins</b> <color=yellow>12</color>";
    text.fontSize = 56;
    text.alignment = TextAlign::Left;
    Object& pause = Element(s, &canvas, "PauseButton", {1, 1}, {140, 140}, {-100, -100});
    pause.AddComponent<Image>().sprite.image = "ui/button_pause.svg";
    pause.AddComponent<Button>();
    struct Pad {
        const char* image;
        Control control;
        Vec2 anchor, at;
    };
    // The movement pads are anchored to one side and the action pads to the other, and each is
    // tied to the control it presses.
    for (Pad p : {Pad{"ui/button_left.svg", Control::Left, {0, 0}, {140, 140}},
                  Pad{"ui/button_right.svg", Control::Right, {0, 0}, {360, 140}},
                  Pad{"ui/button_shoot.svg", Control::Fire1, {1, 0}, {-360, 140}},
                  Pad{"ui/button_jump.svg", Control::Jump, {1, 0}, {-140, 140}}}) {
        Object& o = Element(s, &canvas, p.image, p.anchor, {180, 180}, p.at);
        o.AddComponent<Image>().sprite.image = p.image;
        o.AddComponent<TouchButton>().control = p.control;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, which here means an empty crowd; the frame count on
    // the next line is raised to at least 1.
    int characters = argc > 1 ? std::max(0, std::atoi(argv[1])) : 300;
    int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 600;
    std::string screenshot = argc > 3 ? argv[3] : "";
    app::UseContent(HOPVAULT_SOURCE_DIR);

    SceneList list;
    list.Add({"Bench", "bench", "", false});
    Game game(list);
    // Captures `characters` by reference, which holds because the scene is built while main is
    // still running.
    game.RegisterBuilder("bench", [&](Scene& s, const SceneEntry&, const SceneList&) {
        BuildWorld(s, characters);
        BuildHud(s);
    });

    // Declared before the renderer so that it is destroyed after it: the renderer draws into this
    // window.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    try {
        window = std::make_unique<Window>();
        renderer = std::make_unique<Renderer>(window->sdl(), false);
    } catch (const std::exception& e) {
        std::printf("no window (%s): drawing headless in software\n", e.what());
        // The window may have opened and only the renderer failed, so it is dropped before the
        // headless one is made. `window.get()` is then null for the devices below.
        window.reset();
        renderer = std::make_unique<Renderer>(1280, 720);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer->sdl(), &info);

    UISystem ui;
    Devices devices;
    devices.window = window.get();
    devices.ui = &ui;
    bool running = true;
    // PollEvents decides whether the loop goes on, so closing the window ends the benchmark early
    // and the figures cover the frames drawn so far.
    game.pollInput = [&](Game& g) { running = devices.PollEvents(g); };
    game.draw = [&](Game& g) { renderer->Draw(g); };
    game.LoadSceneNow("Bench");

    using Clock = std::chrono::steady_clock;
    double worst = 0, total = 0;
    auto last = Clock::now();
    int drawn = 0, slow = 0;
    for (; drawn < frames && running; ++drawn) {
        game.Frame(1.0 / 60);
        // Taken before Present, because SDL leaves the back buffer undefined once it has been
        // presented.
        if (drawn == frames - 1 && !screenshot.empty()) {
            std::string error;
            if (!renderer->SaveScreenshot(screenshot, &error)) std::printf("screenshot: %s\n", error.c_str());
        }
        renderer->Present();
        // Time runs from one Present to the next, so a figure holds the game's update and the
        // presenting as well as the drawing.
        auto now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        bool saved = drawn == frames - 1 && !screenshot.empty();  // writing the PNG is not drawing
        if (drawn >= 30 && !saved) {                              // the first frames rasterise every picture once
            total += seconds;
            worst = std::max(worst, seconds);
            if (seconds > 1.0 / 60) ++slow;
        }
    }
    // Matches the frames summed above: 600 frames leave 570, or 569 when the last one was spent on
    // a screenshot. The minimum of 1 avoids dividing by zero on runs of 30 frames or fewer.
    int measured = std::max(1, drawn - 30 - (screenshot.empty() ? 0 : 1));
    // Read after the loop, so the counts describe the last frame drawn, not a sum over the run.
    const auto& st = renderer->stats();
    std::printf(
        "renderer %s, %d characters: %.1f fps (%.2f ms a frame, worst %.2f ms, %d over 16.7 ms) over %d frames\n",
        info.name, characters, measured / std::max(total, 1e-9), total / measured * 1000, worst * 1000, slow, measured);
    std::printf("last frame: %d sprites, %d tiles, %d UI images, %d labels, %d quads in %d draw calls\n", st.sprites,
                st.tiles, st.uiElements, st.labels, st.quads, st.batches);
    return 0;
}
