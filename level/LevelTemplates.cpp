/*
 * Registers recipes for the exit door, four fireworks and a star burst, from which the engine
 * later creates objects in a given scene. A recipe assembles objects and components; the movement
 * starts afterwards, when the small components here launch tweens from their Start. A firework
 * runs two things side by side, a tween that moves the rocket and an animation that changes its
 * picture, and both take their climb time from the same constant. The exit looks up the fireworks
 * by name while it is being created, so those must be registered by then.
 */
#include "level/LevelTemplates.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "level/GameLayers.h"
#include "level/WinLevelController.h"

#include <cmath>
#include <memory>
#include <string>

namespace level {

using engine::Object;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr int kEffectOrder = 50;  // fireworks draw over the level

// The sparks of a star burst fly out from the star and shrink away.
class StarBurst : public engine::Component {
public:
    const char* TypeName() const override { return "StarBurst"; }
    // Spreads the sparks evenly around the star by dividing the full circle by their number. With
    // the ten made below, spark 0 flies to (170, 0) and spark 1, at 36 degrees, to about (138,
    // 100).
    void Start() override {
        const auto& sparks = object().children();
        for (size_t i = 0; i < sparks.size(); ++i) {
            float angle = 2 * 3.14159265f * float(i) / float(sparks.size());
            engine::Vec3 to{std::cos(angle) * kReach, std::sin(angle) * kReach, 0};
            engine::TweenOptions o;
            // Real time keeps the burst independent of the time scale, which a pause sets to 0.
            o.realTime = true;
            o.ease = engine::Ease::OutCubic;
            scene().tweens().MoveLocal(*sparks[i], to, kSeconds, o);
            scene().tweens().Scale(*sparks[i], {0, 0, 1}, kSeconds, o);
        }
    }
    static constexpr float kReach = 170;  // reference pixels
    static constexpr double kSeconds = 0.8;
};

// A firework climbs from where it was set off, then bursts: the rocket is
// the first frame of the art, the burst the other three.
constexpr double kClimbSeconds = 0.8;

class FireworkFlight : public engine::Component {
public:
    FireworkFlight(Vec2 climb) : climb_(climb) {}
    const char* TypeName() const override { return "FireworkFlight"; }
    // Moves the first child, not the object itself, so climb_ counts from the place where the
    // firework was created.
    void Start() override {
        if (object().children().empty()) return;
        engine::TweenOptions o;
        o.ease = engine::Ease::OutCubic;
        scene().tweens().MoveLocal(*object().children().front(), {climb_.x, climb_.y, 0}, kClimbSeconds, o);
    }

private:
    Vec2 climb_;
};

// Climb has one frame at 1 / 0.8 = 1.25 frames a second, so it lasts 0.8 s, as long as the tween;
// a full play then leads to Burst, whose three frames at 5 a second take 0.6 s.
std::shared_ptr<const engine::AnimatorController> FireworkAnimation(const std::string& colour) {
    const std::string prefix = "effects/firework_" + colour + "_";
    auto frame = [&](int i) { return engine::Sprite::Of(prefix + std::to_string(i) + ".svg", {6, 6}); };
    engine::SpriteAnimation rocket{{frame(0)}, float(1 / kClimbSeconds), false};
    engine::SpriteAnimation burst{{frame(1), frame(2), frame(3)}, 5, false};
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Climb", rocket);
    c->AddState("Burst", burst);
    c->AddTransition("Climb", "Burst").AfterExitTime(1);
    return c;
}

// The animation is built once and shared by the fireworks made from this template. The recipe
// keeps the bare name pointer, so the name must outlive it, as the constants passed here do.
void RegisterFirework(const char* name, const std::string& colour, Vec2 climb) {
    auto animation = FireworkAnimation(colour);
    engine::Templates::Register(name, [name, animation, climb](Scene& s) -> Object& {
        Object& o = s.CreateObject(name);
        Object& rocket = s.CreateObject("Rocket", &o);
        auto& r = rocket.AddComponent<engine::SpriteRenderer>();
        r.sortingOrder = kEffectOrder;
        r.sprite.size = {6, 6};
        rocket.AddComponent<engine::Animator>(animation);
        o.AddComponent<FireworkFlight>(climb);
        return o;
    });
}

void RegisterExit() {
    engine::Templates::Register(kExitTemplate, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kExitTemplate);
        o.SetLayer(layers::Pickups);
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite.image = "pickups/exit_door_closed.svg";
        r.sprite.size = {2, 3};  // 128 x 192 at 64 px a unit
        r.sortingOrder = 5;
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({1.4f, 2.8f});
        box.SetTrigger(true);
        auto& exit = o.AddComponent<WinLevelController>();
        exit.Fireworks1 = engine::Templates::Get(kFireworkTemplates[0]);
        exit.Fireworks2 = engine::Templates::Get(kFireworkTemplates[1]);
        exit.Fireworks3 = engine::Templates::Get(kFireworkTemplates[2]);
        exit.Fireworks4 = engine::Templates::Get(kFireworkTemplates[3]);
        return o;
    });
}

void RegisterStarBurst() {
    engine::Templates::Register(kStarBurstTemplate, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kStarBurstTemplate);
        auto& rect = o.AddComponent<engine::UIRect>();
        rect.size = {0, 0};
        for (int i = 0; i < 10; ++i) {
            Object& spark = s.CreateObject("Spark", &o);
            auto& sr = spark.AddComponent<engine::UIRect>();
            sr.size = i % 2 ? Vec2{40, 40} : Vec2{60, 60};
            auto& image = spark.AddComponent<engine::Image>();
            image.sprite.image = "effects/star.svg";
            // Sparks must not catch touches meant for buttons beneath them.
            image.raycastTarget = false;
        }
        o.AddComponent<StarBurst>();
        return o;
    });
}

}  // namespace

void RegisterLevelTemplates() {
    // BuildLevelPanels calls this too, so a second call has to return before registering the names
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    // Each colour climbs its own way, so the four set off together spread out.
    RegisterFirework(kFireworkTemplates[0], "red", {-2, 7.5f});
    RegisterFirework(kFireworkTemplates[1], "blue", {1.5f, 9});
    RegisterFirework(kFireworkTemplates[2], "green", {-0.5f, 6.5f});
    RegisterFirework(kFireworkTemplates[3], "yellow", {2.5f, 8.5f});
    RegisterExit();  // after the fireworks, which it names
    RegisterStarBurst();
}

}  // namespace level
