// Frames from an input event to the first drawn frame that shows its effect
// on the character: a changed position, picture (animation frame) or facing.
// 0 means the frame that read the event already draws the change; the game
// promises at most 1, whatever the phase of the physics steps (at 60 fps a
// 50 Hz step falls in five frames of six): every event is measured at each
// of the six phases and the worst is kept. Events arrive as the devices
// deliver them: keys, controller buttons and fingers through Devices (SDL
// events), taps through the UI.
//
//   build/InputLatencyBench
#include "FrameCost.h"

#include "app/Runtime.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "player/PlayerMovement.h"

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kWidth = 2400, kHeight = 1080;

// What a frame shows of the character.
struct Look {
    engine::Vec2 drawnAt;
    std::string picture;
    bool facingLeft = false;
    bool operator==(const Look&) const = default;
};

Look LookOf(engine::Game& g) {
    engine::Object* p = g.scene().FindWithTag("Player");
    Look l;
    if (!p) return l;
    if (auto* body = p->GetComponent<engine::RigidBody2D>()) l.drawnAt = body->InterpolatedPosition(g.interpolation());
    for (engine::Object* o : g.scene().objects())  // the picture sits on the character or a child of it
        for (engine::Object* at = o; at; at = at->parent())
            if (at == p) {
                if (auto* s = o->GetComponent<engine::SpriteRenderer>(); s && !s->sprite.image.empty())
                    l.picture += s->sprite.image + ";";
                break;
            }
    l.facingLeft = p->right().x < 0;
    return l;
}

SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

SDL_Event Button(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event Finger(engine::Vec2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / kWidth;
    e.tfinger.y = at.y / kHeight;
    return e;
}

engine::Vec2 CentreOf(engine::Game& g, const char* name) {
    auto placed = engine::PlaceElement(*g.scene().Find(name), kWidth, kHeight);
    return placed ? placed->box.center() : engine::Vec2{};
}

// Plays the level until the character stands still and may jump, then
// delivers `event` in one frame's input poll and counts the frames until
// the drawing of the character changes.
int Measure(const char* scene, const std::function<void(engine::Game&, engine::Devices&)>& event, int phase) {
    auto game = app::CreateGame(HOPVAULT_SOURCE_DIR);
    app::SetScreen(*game, kWidth, kHeight, true);
    game->LoadSceneNow(scene);
    engine::UISystem ui;
    ui.SetScreenSize(kWidth, kHeight);
    engine::Devices devices;
    devices.ui = &ui;
    bool deliver = false;
    game->pollInput = [&](engine::Game& g) {
        ui.Refresh(g);
        if (deliver) event(g, devices);
        deliver = false;
    };
    Look drawn;
    game->draw = [&](engine::Game& g) { drawn = LookOf(g); };
    for (int i = 0; i < 600; ++i) {
        game->Frame(1.0 / 60);
        auto* move = game->scene().FindWithTag("Player")->GetComponent<player::PlayerMovement>();
        if (i > 60 && move->PlayerIsJumping) break;
    }
    for (int i = 0; i < 5 + phase; ++i) game->Frame(1.0 / 60);  // settled: the same look frame after frame
    Look before = drawn;
    deliver = true;
    for (int frames = 0; frames < 30; ++frames) {
        game->Frame(1.0 / 60);
        if (!(drawn == before)) return frames;
    }
    return -1;
}

}  // namespace

int main() {
    SDL_Init(0);
    engine::AudioDevice::SetAutoOpen(false);
    engine::KeyValueStore store;
    engine::SetStore(&store);
    struct Case {
        const char* name;
        std::function<void(engine::Game&, engine::Devices&)> event;
    };
    const Case cases[] = {
        {"keyboard Right", [](engine::Game& g, engine::Devices& d) { d.Handle(Key(SDL_SCANCODE_RIGHT, true), g); }},
        {"keyboard Left (turns round)",
         [](engine::Game& g, engine::Devices& d) { d.Handle(Key(SDL_SCANCODE_LEFT, true), g); }},
        {"keyboard Jump", [](engine::Game& g, engine::Devices& d) { d.Handle(Key(SDL_SCANCODE_SPACE, true), g); }},
        {"controller A (jump)",
         [](engine::Game& g, engine::Devices& d) { d.Handle(Button(SDL_CONTROLLER_BUTTON_A, true), g); }},
        {"touch Right button",
         [](engine::Game& g, engine::Devices& d) { d.Handle(Finger(CentreOf(g, "RightButton"), true), g); }},
        {"touch Jump button",
         [](engine::Game& g, engine::Devices& d) { d.Handle(Finger(CentreOf(g, "JumpButton"), true), g); }},
    };
    int worst = 0;
    std::printf(
        "input latency, %dx%d, 60 fps fixed frames (0 = drawn in the frame that read the event), at each of the six "
        "physics-step phases\n",
        kWidth, kHeight);
    for (const Case& c : cases) {
        int caseWorst = 0;
        std::string phases;
        for (int phase = 0; phase < 6; ++phase) {
            int frames = Measure("TestFlat", c.event, phase);
            phases += (phase ? " " : "") + std::to_string(frames);
            caseWorst = frames < 0 ? 99 : std::max(caseWorst, frames);
        }
        std::printf("  %-28s worst %d frame%s (by phase: %s)\n", c.name, caseWorst, caseWorst == 1 ? "" : "s",
                    phases.c_str());
        worst = std::max(worst, caseWorst);
    }
    auto before = bench::ReadBefore(std::string(HOPVAULT_SOURCE_DIR) + "/bench/before.txt");
    std::printf("input latency worst case: %d frame%s (at most 1 promised; %s)\n", worst, worst == 1 ? "" : "s",
                bench::Before(before, "input_latency_worst_frames", "%.0f frames").c_str());
    engine::SetStore(nullptr);
    return 0;
}
