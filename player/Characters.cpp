/*
 * Assembles the playable characters and registers one template for each character id. Building one
 * gives an object its body, collider, motor, movement and fire point, and an animator whose graph
 * of states comes from a cache shared by all characters of that id. The graph picks pictures
 * purely from named parameters, so whoever writes them must use the same names. The id serves as
 * template name, object name and picture folder alike.
 */
#include "player/Characters.h"

#include "player/BulletController.h"
#include "player/DeathLook.h"

#include "engine/render.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "level/GameLayers.h"
#include "player/PlayerMovement.h"
#include "progress/ProgressKeys.h"

#include <map>
#include <string>

namespace player {

using engine::AnimatorController;
using engine::SpriteAnimation;

namespace {

// The path handed on is a prefix such as "characters/<id>/run_", and count must match the pictures
// there. Count and fps together set the length: 6 run frames at 14 a second last about 0.43 s.
SpriteAnimation Frames(const std::string& id, const char* anim, int count, float fps, bool loop) {
    SpriteAnimation a = SpriteAnimation::FromFiles("characters/" + id + "/" + anim + "_", count, ".svg", fps,
                                                   {CharacterShape::kSpriteSize, CharacterShape::kSpriteSize});
    a.loop = loop;
    return a;
}

SpriteAnimation Still(const std::string& id, const char* frame) {
    SpriteAnimation a;
    a.frames.push_back(engine::Sprite::Of("characters/" + id + "/" + frame + ".svg",
                                          {CharacterShape::kSpriteSize, CharacterShape::kSpriteSize}));
    a.framesPerSecond = 1;
    return a;
}

std::shared_ptr<AnimatorController> BuildAnimations(const std::string& id) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed");
    c->AddBool("IsJumping");
    c->AddBool("IsWallSliding");
    c->AddBool("IsDead");
    c->AddBool("IsFlash");
    // Written by the character motor, so that the pictures follow the body.
    c->AddBool("Grounded", true);
    c->AddBool("IsCrouching");
    c->AddFloat("VerticalSpeed");
    // Set from the frame a jump is pressed until the body has left the ground:
    // the take-off picture shows at once, not a physics step or two later.
    c->AddBool("JumpPressed");

    c->AddState("Idle", Frames(id, "idle", 4, 6, true));
    c->AddState("Run", Frames(id, "run", 6, 14, true));
    c->AddState("Rise", Still(id, "jump_0"));
    c->AddState("Fall", Still(id, "jump_1"));
    c->AddState("WallSlide", Frames(id, "wallslide", 2, 8, true));
    c->AddState("Crouch", Frames(id, "crouch", 2, 4, false));
    c->AddState("Dead", Frames(id, "dead", 3, 8, false));
    c->SetDefaultState("Idle");

    // Death can interrupt whichever state is playing, and the only way out of Dead is IsDead being
    // cleared.
    c->AddAnyStateTransition("Dead").WhenBool("IsDead", true);
    c->AddTransition("Dead", "Idle").WhenBool("IsDead", false);
    for (const char* from : {"Idle", "Run", "Rise", "Fall", "Crouch"})
        c->AddTransition(from, "WallSlide").WhenBool("IsWallSliding", true);
    // The two exits differ only in Grounded, so exactly one of them applies when a slide ends, in
    // the air or on the floor.
    c->AddTransition("WallSlide", "Fall").WhenBool("IsWallSliding", false).WhenBool("Grounded", false);
    c->AddTransition("WallSlide", "Idle").WhenBool("IsWallSliding", false).WhenBool("Grounded", true);
    // Off the ground without a jump, a vertical speed from -1.5 to 0.1 matches neither rule and
    // the current picture stays. A step down at -1.0 therefore keeps Run, while -1.6 shows Fall.
    for (const char* from : {"Idle", "Run", "Crouch"}) {
        c->AddTransition(from, "Rise").WhenBool("JumpPressed", true);
        c->AddTransition(from, "Rise").WhenBool("Grounded", false).WhenFloatGreater("VerticalSpeed", 0.1f);
        c->AddTransition(from, "Fall").WhenBool("Grounded", false).WhenFloatLess("VerticalSpeed", -1.5f);
    }
    c->AddTransition("Rise", "Fall").WhenFloatLess("VerticalSpeed", 0);
    // On the frame of the press the body is still grounded with a vertical speed near 0, which
    // meets the first two conditions. Without the JumpPressed test Rise would drop back to Idle at
    // once.
    c->AddTransition("Rise", "Idle")
        .WhenBool("Grounded", true)
        .WhenFloatLess("VerticalSpeed", 0.01f)
        .WhenBool("JumpPressed", false);
    // Landing leads to Idle even at a run; the Speed rule below then takes Idle on to Run.
    c->AddTransition("Fall", "Idle").WhenBool("Grounded", true);
    c->AddTransition("Idle", "Crouch").WhenBool("IsCrouching", true);
    c->AddTransition("Run", "Crouch").WhenBool("IsCrouching", true);
    c->AddTransition("Crouch", "Idle").WhenBool("IsCrouching", false);
    c->AddTransition("Idle", "Run").WhenFloatGreater("Speed", 0.01f);
    // A negative Speed also counts as standing, so the parameter has to hold the size of the
    // speed, not its direction.
    c->AddTransition("Run", "Idle").WhenFloatLess("Speed", 0.01f);
    return c;
}

engine::Object& BuildCharacter(engine::Scene& s, const std::string& id) {
    engine::Object& o = s.CreateObject(id);
    o.SetTag("Player");
    o.SetLayer(level::layers::Player);
    auto& body = o.AddComponent<engine::RigidBody2D>();
    body.SetMass(1);
    body.SetGravityScale(3);
    body.SetDrag(0);
    body.SetConstraints({.freezeRotation = true});
    auto& circle = o.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(CharacterShape::kColliderRadius);
    circle.SetOffset({0, CharacterShape::kColliderOffsetY});
    circle.friction = 0;  // slide along walls instead of sticking to them
    auto& motor = o.AddComponent<engine::CharacterMotor2D>();
    motor.groundCheck = {0, -0.6f};
    motor.wallCheck = {0.2f, CharacterShape::kColliderOffsetY};
    motor.wallCheckDistance = 0.25f;
    motor.ceilingCheck = {0, 0.45f};
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sortingOrder = 20;
    o.AddComponent<engine::Animator>(CharacterAnimations(id.c_str()));
    auto& move = o.AddComponent<PlayerMovement>();
    o.AddComponent<DeathLook>().character = id;
    move.controller.Reset(&motor);
    s.CreateObject("FirePoint", &o).SetLocalPosition({0.55f, -0.1f, 0});
    // The child is found by the name it was given one line earlier, so the two strings must stay
    // the same. Being a child of the character, it moves and turns with it.
    move.firePoint.Reset(o.FindChild("FirePoint"));
    move.bulletPrefab = engine::Templates::Get(kBulletTemplate);
    return o;
}

}  // namespace

// The first call for an id inserts an empty entry and fills it; later calls return the same graph,
// which is const because several animators may hold it. Entries stay until the program ends. The
// map has no lock, so calls must not overlap on different threads.
std::shared_ptr<const AnimatorController> CharacterAnimations(const char* id) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    auto& entry = cache[id];
    if (!entry) entry = BuildAnimations(id);
    return entry;
}

// Each builder keeps only the pointer to its id, so the id strings must live as long as the
// registered templates.
void RegisterCharacterTemplates() {
    for (const char* id : progress::kCharacterIds)
        engine::Templates::Register(id, [id](engine::Scene& s) -> engine::Object& { return BuildCharacter(s, id); });
}

}  // namespace player
