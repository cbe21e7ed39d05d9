// The animation state machines of pickups and HUD icons (Collectibles.h).
#include "player/Collectibles.h"

#include "engine/render.h"
#include "engine/core.h"

#include <cmath>

namespace player {

using engine::Animator;
using engine::AnimatorController;

namespace {

constexpr float kPi = 3.14159265f;

// The potion's picture is its first child; these move it, not the potion.
engine::Object* Picture(Animator& a) {
    auto& kids = a.object().children();
    return kids.empty() ? nullptr : kids.front();
}

// A hop out of the chest towards the potion's side (1 right, 2 left). A
// potion lying in the level on its own hops in place.
class Hop : public engine::StateBehaviour {
public:
    explicit Hop(float direction) : direction_(direction) {}
    void OnStateUpdate(Animator& a) override {
        engine::Object* picture = Picture(a);
        if (!picture) return;
        engine::Object* parent = a.object().parent();
        float from = parent && parent->GetComponent<ChestController>() ? 2.0f : 0.0f;
        float t = std::min(1.0f, float(a.stateTime()) / kSeconds);
        picture->SetLocalPosition({-direction_ * from * (1 - t), 1.6f * 4 * t * (1 - t), 0});
    }
    void OnStateExit(Animator& a) override {
        if (engine::Object* picture = Picture(a)) picture->SetLocalPosition({0, 0, 0});
    }
    static constexpr float kSeconds = 0.5f;

private:
    float direction_;
};

class Bob : public engine::StateBehaviour {
public:
    void OnStateUpdate(Animator& a) override {
        if (engine::Object* picture = Picture(a))
            picture->SetLocalPosition({0, 0.08f * std::sin(2 * kPi * float(a.stateTime()) / 1.6f), 0});
    }
};

engine::SpriteAnimation Still(const char* image, engine::Vec2 size) {
    engine::SpriteAnimation anim;
    anim.frames.push_back(engine::Sprite::Of(image, size));
    anim.framesPerSecond = 1;
    return anim;
}

}  // namespace

std::shared_ptr<const AnimatorController> ChestAnimations() {
    static auto c = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("Action");
        c->AddState("Closed", Still("pickups/chest_closed.svg", {1.5f, 1.25f}));
        c->AddState("Open", Still("pickups/chest_open.svg", {1.5f, 1.25f}));
        c->AddTransition("Closed", "Open").WhenBool("Action", true);
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> PotionAnimations() {
    static auto c = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddInteger("Right");
        c->AddInteger("ActionRight");
        c->AddState("Rest");
        c->AddState("HopRight").AddBehaviour<Hop>(1.0f);
        c->AddState("HopLeft").AddBehaviour<Hop>(-1.0f);
        c->AddState("Bob").AddBehaviour<Bob>();
        c->AddTransition("Rest", "HopRight").WhenIntEquals("ActionRight", 1);
        c->AddTransition("Rest", "HopLeft").WhenIntEquals("ActionRight", 2);
        // No animation: one play counts as one second.
        c->AddTransition("HopRight", "Bob").AfterExitTime(Hop::kSeconds);
        c->AddTransition("HopLeft", "Bob").AfterExitTime(Hop::kSeconds);
        return c;
    }();
    return c;
}

}  // namespace player
