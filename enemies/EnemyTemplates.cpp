/*
 * Builds the patrol enemies and their death poses in code and registers a builder for each under a
 * name made from kind and look. Body makes what the three kinds share: tag, layer, sprite,
 * animator and collider. Walker, Jumper and Idler then add their own physics body, behaviour and
 * probe points, and Common links the matching death effect. The behaviours find ground, walls and
 * the character from those probe points, so the offsets here and the ray lengths there have to be
 * changed together.
 */
#include "enemies/EnemyTemplates.h"

#include "enemies/PatrolEnemies.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "level/GameLayers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace enemies {

using engine::Object;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr Vec2 kFrame{1.6f, 1.6f};
constexpr int kEnemyOrder = 18;  // under the character (20)

// Idle, move (walk or hop), and the death pose while the death effect shows.
std::shared_ptr<const engine::AnimatorController> Animations(const std::string& look) {
    // One controller per look is built on first use and then shared by every enemy of that look,
    // so it must not be changed for a single enemy.
    static std::map<std::string, std::shared_ptr<const engine::AnimatorController>> cache;
    auto& entry = cache[look];
    if (entry) return entry;
    std::string dir = "enemies/" + look + "/";
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Move", engine::SpriteAnimation::FromFiles(dir + "run_", 6, ".svg", 10, kFrame));
    c->AddState("Idle", engine::SpriteAnimation::FromFiles(dir + "idle_", 4, ".svg", 6, kFrame));
    c->AddState("Jump", engine::SpriteAnimation::FromFiles(dir + "jump_", 2, ".svg", 6, kFrame, {0.5f, 0.5f}, false));
    c->AddTrigger("jump");
    c->AddTrigger("idle");
    // Nothing leads from Idle to Move or back, so the state that Body plays first decides the
    // resting animation. A jumper goes from Idle to Jump and returns on the "idle" trigger that
    // its hop routine sets.
    c->AddTransition("Idle", "Jump").WhenTrigger("jump");
    c->AddTransition("Move", "Jump").WhenTrigger("jump");
    c->AddTransition("Jump", "Idle").WhenTrigger("idle");
    entry = c;
    return entry;
}

// The probe is a child with a local offset, so when the enemy makes its half turn a probe at x
// 0.45 swings to -0.45 and stays in front.
Object& Probe(Scene& s, Object& parent, const char* name, Vec2 at) {
    Object& p = s.CreateObject(name, &parent);
    p.SetLocalPosition({at.x, at.y, 0});
    return p;
}

Object& Body(Scene& s, const std::string& name, const std::string& look, const char* firstState) {
    Object& o = s.CreateObject(name);
    o.SetTag("Enemies");
    o.SetLayer(level::layers::Enemies);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of("enemies/" + look + "/idle_0.svg", kFrame);
    sprite.sortingOrder = kEnemyOrder;
    auto& animator = o.AddComponent<engine::Animator>(Animations(look));
    animator.Play(firstState);
    auto& box = o.AddComponent<engine::BoxCollider2D>();
    // With the offset below, the box spans y from -0.6 (the feet) to 0.5 and x from -0.4 to 0.4.
    // The head probes at y 0.55 sit just above it and the walker's ground probe at x 0.45 just
    // outside its side.
    box.SetSize({0.8f, 1.1f});
    box.SetOffset({0, -0.05f});
    return o;
}

void Common(PatrolEnemy& e, const std::string& look) {
    e.patrolDeathEffect = engine::Templates::Get("EnemyDeath" + look);
}

// The death pose: the enemy falls over and fades while a puff of smoke
// rises (the enemy itself is already switched off).
class FallAndFade : public engine::Component {
public:
    const char* TypeName() const override { return "FallAndFade"; }
    void Update() override {
        age_ += engine::Time::deltaTime();
        // Opaque for the first 0.6 s, then fading over 0.8 s: at age 1.0 t is 0.5 and the alpha
        // 0.5, and from 1.4 s on it is invisible. The clamp holds both ends.
        float t = std::clamp((age_ - 0.6f) / 0.8f, 0.0f, 1.0f);
        if (auto* r = object().GetComponent<engine::SpriteRenderer>()) r->color.a = 1 - t;
    }

private:
    float age_ = 0;
};

Object& DeathPose(Scene& s, const std::string& look) {
    Object& o = s.CreateObject("EnemyDeath" + look);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of("enemies/" + look + "/dead_0.svg", kFrame);
    sprite.sortingOrder = kEnemyOrder;
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Dead", engine::SpriteAnimation::FromFiles("enemies/" + look + "/dead_", 3, ".svg", 8, kFrame,
                                                           {0.5f, 0.5f}, false));
    o.AddComponent<engine::Animator>(c);
    o.AddComponent<FallAndFade>();
    // The smoke is made a child of the pose, so it moves and goes away with it.
    if (Object* smoke = s.Instantiate(engine::Templates::Get("EnemyDeathEffect"), {}, {}, &o)) (void)smoke;
    return o;
}

Object& Walker(Scene& s, const std::string& look) {
    Object& o = Body(s, "Walker" + look, look, "Move");
    o.AddComponent<engine::RigidBody2D>().SetBodyType(engine::BodyType::Kinematic);
    auto& e = o.AddComponent<EnemyPatrolWalk>();
    e.groundDetection.Reset(&Probe(s, o, "GroundDetection", {0.45f, -0.45f}));
    e.jumpDetection.Reset(&Probe(s, o, "JumpDetection", {0, 0.55f}));
    // Measured from the probe at x 0.45, the ray ahead sees a wall up to 0.75 units from the
    // pivot.
    e.distanceOfDetection2 = 0.3f;
    Common(e, look);
    return o;
}

Object& Jumper(Scene& s, const std::string& look) {
    Object& o = Body(s, "Jumper" + look, look, "Idle");
    auto& rb = o.AddComponent<engine::RigidBody2D>();
    rb.SetMass(2.5f);
    rb.SetDrag(1.5f);
    // Without this a bump could tip the dynamic body over and carry its probes out of place.
    rb.SetConstraints({.freezeRotation = true});
    auto& e = o.AddComponent<EnemyPatrolJump>();
    // Far ahead of the feet, because it tests the ground where a hop would come down rather than
    // where the jumper stands.
    e.jumpGroundDetection.Reset(&Probe(s, o, "JumpGroundDetection", {1.2f, -0.5f}));
    e.downGroundDetection.Reset(&Probe(s, o, "DownGroundDetection", {0, -0.5f}));
    e.playerJumpDetection.Reset(&Probe(s, o, "PlayerJumpDetection", {0, 0.55f}));
    e.rb.Reset(&rb);
    e.animator.Reset(o.GetComponent<engine::Animator>());
    Common(e, look);
    return o;
}

Object& Idler(Scene& s, const std::string& look) {
    Object& o = Body(s, "Idler" + look, look, "Idle");
    auto& e = o.AddComponent<EnemyPatrolIdle>();
    e.jumpDetection.Reset(&Probe(s, o, "JumpDetection", {0, 0.55f}));
    Common(e, look);
    return o;
}

}  // namespace

void RegisterEnemyTemplates() {
    for (const char* look : kEnemyLooks) {
        std::string l = look;
        // The name is captured by value: the builder is kept after this pass of the loop has ended
        // and its string is gone.
        engine::Templates::Register("Walker" + l, [l](Scene& s) -> Object& { return Walker(s, l); });
        engine::Templates::Register("Jumper" + l, [l](Scene& s) -> Object& { return Jumper(s, l); });
        engine::Templates::Register("Idler" + l, [l](Scene& s) -> Object& { return Idler(s, l); });
        engine::Templates::Register("EnemyDeath" + l, [l](Scene& s) -> Object& { return DeathPose(s, l); });
    }
}

}  // namespace enemies
