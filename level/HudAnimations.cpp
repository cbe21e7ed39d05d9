/*
 * Builds three animator controllers from two state behaviours, one that swells an object's scale
 * and one that moves its alpha. Each controller is made on the first call, kept in a function
 * static and handed out as the same shared const object afterwards. Other code drives them only
 * through bools: a bool picks the state, and the state's behaviour writes the scale or alpha on
 * every update.
 */
#include "level/HudAnimations.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace level {

using engine::Animator;
using engine::AnimatorController;

namespace {

constexpr float kPi = 3.14159265f;

// Swells the object while the state lasts and gives it back its scale when
// the state ends, unless someone else set a scale meanwhile.
class Swell : public engine::StateBehaviour {
public:
    void OnStateEnter(Animator& a) override { base_ = written_ = a.object().localScale(); }
    void OnStateUpdate(Animator& a) override {
        // A scale that differs from the last one written came from elsewhere, so it becomes the
        // new base instead of being overwritten by the old one.
        if (a.object().localScale() != written_) base_ = a.object().localScale();
        // One half sine per beat: at 0.175 s the phase is 0.5 and the scale 1.3 times the base, at
        // 0.35 s it is back to the base, so beats join without a jump.
        float phase = std::fmod(float(a.stateTime()), kBeat) / kBeat;
        float grow = 1 + 0.3f * std::sin(kPi * phase);
        written_ = base_ * grow;
        a.object().SetLocalScale(written_);
    }
    void OnStateExit(Animator& a) override {
        if (a.object().localScale() == written_) a.object().SetLocalScale(base_);
    }

private:
    static constexpr float kBeat = 0.35f;  // seconds per swell
    engine::Vec3 base_{1, 1, 1}, written_{1, 1, 1};
};

// Moves the alpha of the object's label or image towards a target.
class FadeAlpha : public engine::StateBehaviour {
public:
    FadeAlpha(float from, float to, float seconds) : from_(from), to_(to), seconds_(seconds) {}
    void OnStateEnter(Animator& a) override {
        // Remembers the alpha found on entry, so a fade that interrupts another goes on from there
        // without a jump.
        Apply(a, start_ = Current(a));
        elapsed_ = 0;
    }
    void OnStateUpdate(Animator& a) override {
        elapsed_ += a.updateInRealTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        // Zero seconds gives t = 1 on the first update, which makes the state a plain "set alpha"
        // one.
        float t = seconds_ > 0 ? std::min(1.0f, elapsed_ / seconds_) : 1.0f;
        float begin = from_ < 0 ? start_ : from_;
        Apply(a, begin + (to_ - begin) * t);
    }

private:
    static float Current(Animator& a) {
        if (auto* l = a.object().GetComponent<engine::TextLabel>()) return l->color.a;
        if (auto* i = a.object().GetComponent<engine::Image>()) return i->color.a;
        return 1;
    }
    // Writes both kinds of component, while Current prefers the label: an object with both ends up
    // with one common alpha.
    static void Apply(Animator& a, float alpha) {
        if (auto* l = a.object().GetComponent<engine::TextLabel>()) l->color.a = alpha;
        if (auto* i = a.object().GetComponent<engine::Image>()) i->color.a = alpha;
    }
    float from_, to_, seconds_;  // from < 0: from wherever it is
    float start_ = 1, elapsed_ = 0;
};

}  // namespace

std::shared_ptr<const AnimatorController> ShowHideAnimations() {
    static auto c = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("Action");
        c->AddState("Shown").AddBehaviour<FadeAlpha>(-1.0f, 1.0f, 0.0f);
        // Fades out over half a second from the present alpha; Shown, with zero seconds, comes
        // back at once.
        c->AddState("Hidden").AddBehaviour<FadeAlpha>(-1.0f, 0.0f, 0.5f);
        c->SetDefaultState("Shown");
        c->AddTransition("Shown", "Hidden").WhenBool("Action", true);
        c->AddTransition("Hidden", "Shown").WhenBool("Action", false);
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> FadeOverlayAnimations() {
    static auto c = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("FadeIn");
        c->AddBool("FadeOut");
        c->AddState("Black").AddBehaviour<FadeAlpha>(1.0f, 1.0f, 0.0f);
        c->AddState("Clear").AddBehaviour<FadeAlpha>(0.0f, 0.0f, 0.0f);
        // Starting from the present alpha lets a fade turn round midway: entered at 0.4, it goes
        // from 0.4 to 0 over the full second.
        c->AddState("FadingIn").AddBehaviour<FadeAlpha>(-1.0f, 0.0f, 1.0f);
        c->AddState("FadingOut").AddBehaviour<FadeAlpha>(-1.0f, 1.0f, 1.0f);
        c->SetDefaultState("Black");  // a scene starts dark and fades in
        c->AddAnyStateTransition("FadingOut").WhenBool("FadeOut", true);
        c->AddAnyStateTransition("FadingIn").WhenBool("FadeIn", true);
        // Settles only when both bools are off. Clear then forces alpha 0, so a fade cut short by
        // an early reset of its bool still ends fully clear.
        c->AddTransition("FadingIn", "Clear").WhenBool("FadeIn", false).WhenBool("FadeOut", false);
        c->AddTransition("FadingOut", "Black").WhenBool("FadeOut", false).WhenBool("FadeIn", false);
        return c;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> PulseAnimations() {
    static auto c = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("Action");
        c->AddState("Rest");
        c->AddState("Pulse").AddBehaviour<Swell>();
        c->AddTransition("Rest", "Pulse").WhenBool("Action", true);
        c->AddTransition("Pulse", "Rest").WhenBool("Action", false);
        return c;
    }();
    return c;
}

}  // namespace level
