/*
 * Swaps the character's sprite for a separate figure while the animator's "IsDead" is true, and
 * swaps it back when it turns false. LateUpdate compares that flag with dying_, so Begin and End
 * each run once per change and Play runs on the frames between. Play works out position, turn,
 * pose and fade from the time since death, not from the previous frame.
 */
#include "player/DeathLook.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"
#include "player/Characters.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {
constexpr int kDeathPoses = 3;  // dead_0 .. dead_2 of every character's art
constexpr int kOverEverything = 60;  // drawn over the level's scenery while it drops
}  // namespace

void DeathLook::Fields(engine::FieldVisitor& v) {
    v.Field("hopSpeed", hopSpeed);
    v.Field("gravity", gravity);
    v.Field("spin", spin);
    v.Field("fadeFrom", fadeFrom);
    v.Field("fadeSeconds", fadeSeconds);
    v.Field("dying", dying_);
}

void DeathLook::Start() {
    animator_.Reset(object().GetComponent<engine::Animator>());
    sprite_.Reset(object().GetComponent<engine::SpriteRenderer>());
}

void DeathLook::LateUpdate() {
    const bool dead = animator_ && animator_->GetBool("IsDead");
    if (dead && !dying_) Begin();
    else if (!dead && dying_) End();
    if (dying_) Play();
}

void DeathLook::Begin() {
    dying_ = true;
    elapsed_ = 0;
    // Kept once, as the body moves on while the figure and the view stay tied to this point.
    spot_ = object().position();
    engine::Scene& s = scene();
    engine::Object& figure = s.CreateObject("DeathFigure");
    auto& picture = figure.AddComponent<engine::SpriteRenderer>();
    picture.sortingOrder = kOverEverything;
    // The way it faced: a character turned round faces left.
    picture.flipX = std::fabs(object().rotation().y) > 90;
    // The figure has no parent, so it needs the character's full world scale.
    figure.SetLocalScale(object().lossyScale());
    figure_.Reset(&figure);
    if (sprite_) sprite_->enabled = false;
    // The view rests where the character died instead of chasing the body.
    for (auto* rig : s.FindComponents<engine::FollowCamera>())
        if (rig->follow.get() == &object()) {
            engine::Object& view = s.CreateObject("DeathView");
            view.SetPosition(spot_);
            view_.Reset(&view);
            rig->follow.Reset(&view);
            rig_.Reset(rig);
        }
    Play();
}

void DeathLook::Play() {
    engine::Object* figure = figure_.get();
    if (!figure) return;
    elapsed_ += engine::Time::deltaTime();
    const float t = elapsed_;
    // With the default values the hop peaks after 9/22, about 0.41 s, some 1.84 units up, and
    // passes the starting height again at about 0.82 s.
    const float rise = hopSpeed * t - 0.5f * gravity * t * t;
    figure->SetPosition({spot_.x, spot_.y + rise, spot_.z});
    const float peak = hopSpeed / gravity;
    const float turn = t > peak ? (t - peak) * spin : 0;
    figure->SetRotation({0, 0, figure->GetComponent<engine::SpriteRenderer>()->flipX ? turn : -turn});
    auto* picture = figure->GetComponent<engine::SpriteRenderer>();
    // At 8 poses a second, pose 1 comes at 0.125 s and pose 2 at 0.25 s; the minimum then holds
    // the last one.
    const int pose = std::min(kDeathPoses - 1, static_cast<int>(t * posesPerSecond));
    picture->sprite = engine::Sprite::Of("characters/" + character + "/dead_" + std::to_string(pose) + ".svg",
                                         {CharacterShape::kSpriteSize, CharacterShape::kSpriteSize});
    // By default opaque until 1.1 s, half faded at 1.5 s and gone at 1.9 s. A fade time of 0 keeps
    // the figure opaque and avoids the division.
    picture->color.a = fadeSeconds > 0 ? std::clamp(1 - (t - fadeFrom) / fadeSeconds, 0.0f, 1.0f) : 1;
}

// The attempt goes on (a respawn): the character shows itself again and
// the view follows it.
void DeathLook::End() {
    dying_ = false;
    if (engine::Object* o = figure_.get()) scene().Destroy(o);
    if (engine::Object* o = view_.get()) {
        if (auto* rig = rig_.get(); rig && rig->follow.get() == o) rig->follow.Reset(&object());
        scene().Destroy(o);
    }
    figure_.Reset(nullptr);
    view_.Reset(nullptr);
    rig_.Reset(nullptr);
    if (sprite_) sprite_->enabled = true;
}

}  // namespace player
