/*
 * Eases one value between 0 and 1 towards whether the sentence label is enabled and has text, then
 * derives the veil's and banner's alpha, visibility and size from it.
 */
#include "level/GameOverLook.h"

#include "engine/core.h"
#include "engine/render.h"
#include "engine/base.h"
#include "engine/ui.h"

#include <algorithm>

namespace level {

void GameOverLook::Fields(engine::FieldVisitor& v) {
    v.Field("veilAlpha", veilAlpha);
    v.Field("fadeSeconds", fadeSeconds);
    v.Field("shown", shown_);
}

void GameOverLook::LateUpdate() {
    const bool on = sentence && !sentence->text.empty() && sentence->enabled;
    // A 0.07 s frame with fadeSeconds 0.35 moves shown_ by 0.2; zero or less completes the fade in
    // one frame and avoids the division.
    const float step = fadeSeconds > 0 ? engine::Time::deltaTime() / fadeSeconds : 1;
    shown_ = std::clamp(shown_ + (on ? step : -step), 0.0f, 1.0f);
    if (auto* v = veil.get()) {
        v->color.a = veilAlpha * shown_;
        v->enabled = shown_ > 0;
    }
    if (auto* b = banner.get()) {
        b->color.a = shown_;
        b->enabled = shown_ > 0;
        // The ribbon grows into place as it appears.
        const float s = 0.85f + 0.15f * shown_;
        b->object().SetLocalScale({s, s, 1});
    }
}

}  // namespace level
