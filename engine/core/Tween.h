// Tweens: move an object's local position or scale to a target over a time.
// They advance after the late updates, in game time unless asked for real
// time (menus animate while the game is paused).
#pragma once

#include "engine/base.h"

#include <functional>
#include <vector>

namespace engine {

class Object;

enum class Ease { Linear, OutQuad, InOutQuad, OutBack, OutCubic };

float ApplyEase(Ease ease, float t);

struct TweenOptions {
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    double delay = 0;
    std::function<void()> onComplete = {};
};

class TweenSet {
public:
    enum class Property { LocalPosition, LocalScale };
    using Options = TweenOptions;
    // Starts a tween; a running tween of the same property on the object is replaced.
    void MoveLocal(Object& o, Vec3 to, double seconds, Options options = {});
    void Scale(Object& o, Vec3 to, double seconds, Options options = {});
    void Cancel(Object& o);
    void Advance(double gameSeconds, double realSeconds);
    size_t Count() const { return tweens_.size(); }

private:
    struct Tween {
        Ref<Object> target;
        Property property;
        Vec3 from, to;
        double duration, elapsed = 0, delay;
        Ease ease;
        bool realTime;
        bool begun = false;
        std::function<void()> onComplete;
    };
    void Add(Object& o, Property p, Vec3 to, double seconds, Options& options);
    std::vector<Tween> tweens_;
};

}  // namespace engine
