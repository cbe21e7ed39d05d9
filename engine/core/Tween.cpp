/*
 * Moves objects' positions and scales towards their targets step by step. Starting a tween adds an
 * entry to one list, Advance steps the entries whose object still exists, and finished ones leave
 * the list before their callbacks run. A new tween replaces the one on the same object and
 * property.
 */
#include "engine/core/Tween.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace engine {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        // Runs past the target and comes back: t = 0.5 gives about 1.09, and t = 1 gives exactly
        // 1.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

void TweenSet::MoveLocal(Object& o, Vec3 to, double seconds, Options options) {
    Add(o, Property::LocalPosition, to, seconds, options);
}

void TweenSet::Scale(Object& o, Vec3 to, double seconds, Options options) {
    Add(o, Property::LocalScale, to, seconds, options);
}

// The replaced tween's onComplete is dropped without being called, as it is in Cancel.
void TweenSet::Add(Object& o, Property p, Vec3 to, double seconds, Options& options) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [&](const Tween& t) { return t.target.get() == &o && t.property == p; }),
                  tweens_.end());
    Tween t{Ref<Object>(&o),
            p,
            {},
            to,
            std::max(0.0, seconds),
            0,
            options.delay,
            options.ease,
            options.realTime,
            false,
            std::move(options.onComplete)};
    tweens_.push_back(std::move(t));
}

void TweenSet::Cancel(Object& o) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.target.get() == &o; }),
                  tweens_.end());
}

void TweenSet::Advance(double gameSeconds, double realSeconds) {
    std::vector<std::function<void()>> finished;
    for (auto& t : tweens_) {
        Object* o = t.target.get();
        if (!o) continue;
        double dt = t.realTime ? realSeconds : gameSeconds;
        if (t.delay > 0) {
            t.delay -= dt;
            if (t.delay > 0) continue;
            // The time left over after the delay counts as motion: a delay of 0.10 with a step of
            // 0.15 moves for 0.05.
            dt = -t.delay;
            t.delay = 0;
        }
        if (!t.begun) {  // the start value is where the object is when the tween begins
            t.from = t.property == Property::LocalPosition ? o->localPosition() : o->localScale();
            t.begun = true;
        }
        t.elapsed += dt;
        // A duration of zero would divide by zero, so such a tween jumps to its target and ends in
        // this step.
        float k = t.duration > 0 ? ApplyEase(t.ease, static_cast<float>(t.elapsed / t.duration)) : 1.0f;
        Vec3 v = Vec3::Lerp(t.from, t.to, k);
        if (t.property == Property::LocalPosition) o->SetLocalPosition(v);
        else o->SetLocalScale(v);
        if (t.elapsed >= t.duration) {
            if (t.onComplete) finished.push_back(std::move(t.onComplete));
            // An empty target marks the entry for the erase below, which also drops tweens whose
            // object is gone.
            t.target.Reset();
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.target; }),
                  tweens_.end());
    // Called last because a callback may start or cancel tweens, which would change the list
    // during the loop.
    for (auto& f : finished) f();
}

}  // namespace engine
