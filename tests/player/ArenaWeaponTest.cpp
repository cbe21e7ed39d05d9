// The arena character's shooting: where the weapon turns for the pointer
// and for the aim stick, when it shoots (a press, a drag from the
// character, "Fire1"), the shot's flight and what a hit on the boss does,
// and the character's run.
#include "enemies/Boss.h"
#include "engine/render.h"
#include "engine/input.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "player/Player.h"
#include "player/Projectile.h"
#include "player/Weapon.h"
#include "tests/support/TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::Animator;
using engine::Object;
using engine::Vec2;
using testing_support::TestGame;

namespace {

std::shared_ptr<engine::AnimatorController> ShakeMachine() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddTrigger("shake");
    c->AddState("Still");
    return c;
}

// A main camera at the origin seeing 5.4 units up and down: without a known
// screen (1920 x 1080 is taken) a unit is 100 pixels and the world's origin
// is the screen's centre (960, 540). The weapon stands at the origin.
struct ArenaWeaponTest : ::testing::Test {
    TestGame game;
    Object& camera = game.scene().CreateObject("Main Camera");
    Animator& shake = camera.AddComponent<Animator>(ShakeMachine());
    Object& gun = game.scene().CreateObject("Weapon");
    Object& muzzle = game.scene().CreateObject("ShotPoint", &gun);
    player::Weapon& weapon = gun.AddComponent<player::Weapon>();

    ArenaWeaponTest() {
        camera.SetTag("MainCamera");
        camera.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>();
        muzzle.SetLocalPosition({0, 0.5f, 0});
        engine::Templates::Register("TestShot", [](engine::Scene& s) -> Object& {
            Object& o = s.CreateObject("TestShot");
            o.AddComponent<player::Projectile>().speed = 10;
            return o;
        });
        weapon.projectile = engine::Templates::Get("TestShot");
        weapon.shotPoint.Reset(&muzzle);
        weapon.camAnim.Reset(&shake);
        weapon.rotationOffset = -90;
    }
    engine::Input& input() { return game.game().input(); }
    static Vec2 Screen(Vec2 world) { return {960 + world.x * 100, 540 - world.y * 100}; }
    std::vector<Object*> Shots() {
        std::vector<Object*> out;
        for (Object* o : game.scene().objects())
            if (o->name() == "TestShot" && !o->destroyed()) out.push_back(o);
        return out;
    }
    float Turn() { return gun.rotation().z; }
};

}  // namespace

TEST_F(ArenaWeaponTest, TheWeaponTurnsTowardThePointerOrTheAimStickPlusItsOffset) {
    struct Case {
        const char* how;
        std::optional<Vec2> pointerAt;  // world point under the mouse
        Vec2 stick;
        float turn;  // degrees, 0..360
    };
    const Case cases[] = {
        {"mouse to the right", Vec2{3, 0}, {}, 270},
        {"mouse above", Vec2{0, 2}, {}, 0},
        {"mouse down-left", Vec2{-1, -1}, {}, 135},  // atan2 -135, less 90: -225, that is 135
        {"stick left", std::nullopt, {-1, 0}, 90},
        {"a pushed stick wins over the mouse", Vec2{3, 0}, {0, -0.5f}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.pointerAt) input().PointerMove(engine::UISystem::kMouse, Screen(*c.pointerAt));
        input().SetAim(engine::Input::Source::Controller, c.stick);
        game.Frames(1);
        EXPECT_NEAR(Turn(), c.turn, 0.01f);
    }
    input().SetAim(engine::Input::Source::Controller, {});
    EXPECT_TRUE(Shots().empty()) << "aiming alone never shoots";
}

TEST_F(ArenaWeaponTest, APressShootsAtOnceButADragFromTheCharacterShootsOnRelease) {
    // A click off the character: one shot toward it, from the muzzle, with the weapon's turn.
    input().PointerDown(engine::UISystem::kMouse, Screen({4, 0}));
    game.Frames(1);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_NEAR(Shots()[0]->rotation().z, 270, 0.01f);
    EXPECT_TRUE(shake.GetBool("shake")) << "every shot shakes the camera";
    input().PointerUp(engine::UISystem::kMouse, Screen({4, 0}));
    game.Frames(1);
    EXPECT_EQ(Shots().size(), 1u) << "the release of a click shoots nothing";

    // A finger put on the character and dragged up: the weapon follows, the shot leaves on lifting.
    const int finger = 3;
    input().PointerDown(finger, Screen({0.3f, 0.2f}));
    game.Frames(1);
    EXPECT_TRUE(weapon.dragging);
    input().PointerMove(finger, Screen({0, 3}));
    game.Frames(5);
    EXPECT_EQ(Shots().size(), 1u) << "nothing leaves while the finger drags";
    EXPECT_NEAR(Turn(), 0, 0.01f);
    input().PointerUp(finger, Screen({0, 3}));
    game.Frames(1);
    ASSERT_EQ(Shots().size(), 2u);
    EXPECT_FALSE(weapon.dragging);
}

TEST_F(ArenaWeaponTest, Fire1ShootsTheWayTheWeaponPointsWithNothingAiming) {
    gun.SetRotation({0, 0, 90});  // the way it was left
    input().Set(engine::Input::Source::Keyboard, engine::Control::Fire1, true);
    game.Frames(1);
    input().Set(engine::Input::Source::Keyboard, engine::Control::Fire1, false);
    game.Frames(1);
    ASSERT_EQ(Shots().size(), 1u) << "one press, one shot";
    EXPECT_NEAR(Shots()[0]->rotation().z, 90, 0.01f);
}

TEST_F(ArenaWeaponTest, AShotFliesAlongItsUpAxisAndIsGoneAfterItsLifetime) {
    Object* shot = game.scene().Instantiate(engine::Templates::Get("TestShot"), {1, 1, 0}, {0, 0, -90});
    game.Frames(6);  // 0.1 s at 10 units a second, along its up axis: to the right
    EXPECT_NEAR(shot->position().x, 2, 1e-3);
    EXPECT_NEAR(shot->position().y, 1, 1e-3);
    game.Frames(60 * 4);
    EXPECT_TRUE(Shots().empty()) << "a shot that hits nothing does not fly for ever";
}

TEST_F(ArenaWeaponTest, AShotHittingTheBossTakesItsDamageShakesLeavesTwoExplosionsAndIsGone) {
    for (const char* name : {"TestBlast", "TestSparks"})
        engine::Templates::Register(name, [name](engine::Scene& s) -> Object& { return s.CreateObject(name); });
    Object& shotObject = *game.scene().Instantiate(engine::Templates::Get("TestShot"), {5, 1, 0});
    auto& shot = *shotObject.GetComponent<player::Projectile>();
    shot.damage = 7;
    shot.explosion = engine::Templates::Get("TestBlast");
    shot.explosionTwo = engine::Templates::Get("TestSparks");
    Object& wall = game.scene().CreateObject("Wall");
    auto& wallBody = wall.AddComponent<engine::BoxCollider2D>();
    shot.OnTriggerEnter2D(wallBody);
    EXPECT_FALSE(shotObject.destroyed()) << "only what is tagged Boss stops it";
    Object& boss = game.scene().CreateObject("Boss");
    boss.SetTag("Boss");
    auto& b = boss.AddComponent<enemies::Boss>();
    b.health = 30;
    auto& bossBody = boss.AddComponent<engine::BoxCollider2D>();
    shot.OnTriggerEnter2D(bossBody);
    EXPECT_EQ(b.health, 23);
    EXPECT_TRUE(shake.GetBool("shake"));
    EXPECT_TRUE(shotObject.destroyed());
    for (const char* name : {"TestBlast", "TestSparks"}) {
        Object* fx = game.scene().Find(name);
        ASSERT_NE(fx, nullptr) << name;
        EXPECT_NEAR(fx->position().x, 5, 1e-4);
    }
}

TEST_F(ArenaWeaponTest, TheCharacterRunsAtItsSpeedWhateverThePushAndSaysSoToItsAnimator) {
    Object& hero = game.scene().CreateObject("Hero");
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("isRunning");
    c->AddState("Idle");
    auto& anim = hero.AddComponent<Animator>(c);
    auto& rb = hero.AddComponent<engine::RigidBody2D>();
    rb.SetGravityScale(0);
    auto& p = hero.AddComponent<player::Player>();
    p.speed = 5;
    struct Case {
        float analog;
        bool left;
        float velocity;
    };
    for (Case k : {Case{0.3f, false, 5}, Case{-1, false, -5}, Case{0, true, -5}, Case{0, false, 0}}) {
        input().SetAnalog(k.analog);
        input().Set(engine::Input::Source::Keyboard, engine::Control::Left, k.left);
        game.Frames(3);
        EXPECT_EQ(p.moveVelocity, (Vec2{k.velocity, 0})) << k.analog << " " << k.left;
        EXPECT_EQ(anim.GetBool("isRunning"), k.velocity != 0);
        const float x = hero.position().x;
        game.Frames(30);  // 0.5 s: 25 physics steps, give or take one
        EXPECT_NEAR(hero.position().x - x, k.velocity * 0.5f, 0.11f) << "moved by the physics steps";
    }
}
