// The zombie boss on flat ground: what it sees, the strike and the chase
// from a standstill, losing sight and vanishing, hits while a hit still
// shakes the camera, its key (only with giveKey, only once), and what the
// character's death and the respawn do to it and to its graves.
#include "enemies/BossTemplates.h"
#include "enemies/BossZombie.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "hazards/HazardTemplates.h"
#include "hazards/MovingScenery.h"
#include "level/SoundManager.h"
#include "player/BulletController.h"
#include "tests/support/LevelActions.h"
#include "tests/support/LevelRun.h"

#include <gtest/gtest.h>

using namespace testing_support;
using enemies::BossZombie;
using engine::Object;
using engine::Vec2;

namespace {

constexpr float kStand = 0.6f;  // the pivot of the character and of the zombie over their ground

// The zombie is placed only after the character has come to rest, so a test starts with a standing
// target and the first sight check belongs to the zombie's own first frames. The run owns the
// objects; the pointer is good only while this struct lives.
struct Arena {
    LevelRun run;
    Object* zombie = nullptr;

    explicit Arena(Vec2 at, const char* templ = enemies::kZombie,
                   std::function<void(engine::KeyValueStore&)> prepare = {})
        : run("TestFlat", std::move(prepare)) {
        run.Frames(30);  // the character has landed at x -7
        zombie = &Place(run, templ, {at.x, at.y, 0});
    }
    BossZombie& boss() { return *zombie->GetComponent<BossZombie>(); }
    engine::Animator& pose() { return *zombie->GetComponent<engine::Animator>(); }
    engine::Animator& camera() { return *run.Object("FollowCamera")->GetComponent<engine::Animator>(); }
    // Clearing the velocity matters as much as the position: a character moved in mid-fall would
    // otherwise carry its old speed into the next step and drift from the spot the test chose.
    void PutPlayer(Vec2 at) {
        run.Player().SetPosition({at.x, at.y, 0});
        run.Body().SetVelocity({0, 0});
    }
    // Frames with the character kept `gap` units left of the zombie, in its sight.
    void FramesAtArmsLength(int n, float gap = 6) {
        // The zombie moves during each frame, so the character is put back before every one. A gap
        // of 6 is in sight on level ground yet too far for a strike, which keeps the zombie
        // chasing without ending the run.
        for (int i = 0; i < n; ++i) {
            PutPlayer({zombie->position().x - gap, kStand});
            run.Frames(1);
        }
    }
    // Inactive objects count too, since only destroyed ones are skipped; a key or effect that was
    // made but switched off would still show up here.
    int Count(const std::string& name) {
        int n = 0;
        for (Object* o : run.scene().objects())
            if (o->name() == name && !o->destroyed()) ++n;
        return n;
    }
};

// Five diamonds for the run that uses a checkpoint; that test asserts checkPointCounter is 1
// before it relies on the respawn.
auto WithDiamonds = [](engine::KeyValueStore& s) { s.SetInt("Diamonds", 5); };

}  // namespace

TEST(BossZombie, SeesTheCharacterOnItsLineOrFallingAndOnlyFromTheGround) {
    struct Case {
        const char* name;
        Vec2 zombie, player;
        bool chases;
    };
    // The level rows bracket the sight line by the distance between pivots: 6 and 7.5 units are
    // seen, 9 (from 2 to -7) is not. The falling rows need no line, even at 27 units across, and
    // the last row has a character near enough but a zombie with no ground under it.
    const Case cases[] = {
        {"level, 6 units left", {-1, kStand}, {-7, kStand}, true},
        {"level, 7.5 units right (the line reaches its near side)", {-1, kStand}, {6.5f, kStand}, true},
        {"level, 9 units away", {2, kStand}, {-7, kStand}, false},
        {"high above it, falling", {-1, kStand}, {-3, 6}, true},
        {"far off and falling: no line needed", {20, kStand}, {-7, 6}, true},
        {"a zombie in the air sees nothing", {-1, 6}, {-4, kStand}, false},
    };
    for (const Case& c : cases) {
        Arena a(c.zombie);
        a.PutPlayer(c.player);
        // Six frames are 0.1 s, about five physics steps: enough for the flag to be set and read,
        // and short enough that whatever was placed at height 6 is still in the air when the
        // checks run.
        a.run.Frames(6);  // the character's falling flag is read in the step after it is set
        EXPECT_EQ(a.boss().isAttacking, c.chases) << c.name;
        EXPECT_EQ(a.pose().GetBool("Run"), c.chases) << c.name;
        EXPECT_EQ(a.boss().zombieIdle->isPlaying(), !c.chases) << c.name << ": groans while it looks round";
        EXPECT_TRUE(a.zombie->activeSelf()) << c.name;
    }
}

TEST(BossZombie, OutOfSightThreeSecondsItVanishesAndSeeingTheCharacterCallsThatOff) {
    // The character stands at x -7, 27 units away, so the zombie has nothing to see until the test
    // moves the character.
    Arena a({20, kStand});
    BossZombie& z = a.boss();
    a.run.Frames(3);  // two physics steps: one chase step, then it has lost sight
    EXPECT_FALSE(z.isAttacking);
    EXPECT_FALSE(a.pose().GetBool("Run"));
    EXPECT_FALSE(a.pose().GetBool("Attack"));
    EXPECT_FALSE(z.randomSound.empty()) << "an idle groan was picked";
    EXPECT_EQ(z.zombieIdle->clip, z.randomSound);

    a.run.Frames(Seconds(2.5));
    ASSERT_TRUE(a.zombie->activeSelf());
    a.PutPlayer({15, kStand});  // into its sight, 5 units left of it
    a.run.Frames(4);            // seen in one step, chasing in the next
    EXPECT_TRUE(z.isAttacking) << "seen again";
    EXPECT_FALSE(z.zombieIdle->isPlaying());
    EXPECT_TRUE(z.zombieFollowPlayer->isPlaying());
    a.PutPlayer({-7, kStand});  // far out of sight again
    // The waits add up to 2.5 s, four frames and 1 s, about 3.6 s since sight was first lost. A
    // countdown that survived the second sighting would have ended by now, so being active here
    // proves it was called off.
    a.run.Frames(Seconds(1));
    EXPECT_TRUE(a.zombie->activeSelf()) << "4 s since it first lost sight, 1 s since it lost it again";

    engine::Vec3 at = a.zombie->position();
    // The two waits bracket the limit: 1 + 1.9 = 2.9 s after the second loss it must still be
    // there, and 0.2 s later, at 3.1 s, it must be gone.
    a.run.Frames(Seconds(1.9));
    EXPECT_TRUE(a.zombie->activeSelf());
    a.run.Frames(Seconds(0.2));
    EXPECT_FALSE(a.zombie->activeSelf()) << "3 s without sight";
    EXPECT_EQ(a.Count(enemies::kZombieDeathEffect), 1);
    EXPECT_NEAR(a.zombie->position().x, at.x, 1e-3) << "vanishes where it stood";
    EXPECT_TRUE(level::GameManager::enemiesToInstantiate.empty()) << "not listed for the respawn";
}

TEST(BossZombie, StrikesWithinReachAndChasesAgainFromAStandstill) {
    Arena a({0, kStand});
    BossZombie& z = a.boss();
    // After this frame the test runs no more frames, so the zombie moves only through the direct
    // FixedUpdate calls and the falling flag set by hand stays as it is.
    a.run.Frames(1);
    // Single steps of the zombie alone; the falling flag stands for sight.
    a.run.Movement().PlayerIsFalling = true;
    a.PutPlayer({0, kStand + 0.5f});  // straight above, 0.5 away
    z.FixedUpdate();
    EXPECT_TRUE(a.pose().GetBool("Attack"));
    EXPECT_FALSE(a.pose().GetBool("Run"));
    EXPECT_FLOAT_EQ(z.attackSpeed, 0);
    EXPECT_TRUE(z.zombieAttackPlayer->isPlaying());

    a.PutPlayer({3, kStand});
    // The step moves at the speed it finds and then sets the new one. The strike left 0, so this
    // call moves nothing and leaves 4 for the next, which covers 4 x 0.02 s = 0.08.
    z.FixedUpdate();
    EXPECT_NEAR(a.zombie->position().x, 0, 1e-5) << "the first chase step after a strike moves it by 0";
    EXPECT_FLOAT_EQ(z.attackSpeed, 4);
    EXPECT_TRUE(a.pose().GetBool("Run"));
    EXPECT_FALSE(z.zombieAttackPlayer->isPlaying());
    z.FixedUpdate();
    EXPECT_NEAR(a.zombie->position().x, 0.08f, 1e-4) << "then 4 units/s";

    // A step that brings it within reach chases and strikes at once.
    a.PutPlayer({a.zombie->position().x + 1.05f, kStand});
    // The character is 1.05 ahead and the step covers 0.08, leaving 0.97. Distance is therefore
    // checked again after the move, and the same call ends in the strike with the speed back at 0.
    z.FixedUpdate();
    EXPECT_TRUE(a.pose().GetBool("Attack"));
    EXPECT_FLOAT_EQ(z.attackSpeed, 0);
    EXPECT_TRUE(z.facingRight);
}

TEST(BossZombie, LeavesItsKeyOnlyWithGiveKeyOnlyOnceAndNotWhenTheCharacterDies) {
    // The three ways a zombie can go. Each takes it out of the scene and leaves one effect, but
    // only the first two may leave a key.
    enum class End { ShotDead, OutOfSight, CharacterLostControl };
    struct Case {
        const char* name;
        const char* templ;
        End end;
        int keys;
    };
    const Case cases[] = {
        {"no key, shot dead", enemies::kZombie, End::ShotDead, 0},
        {"no key, out of sight", enemies::kZombie, End::OutOfSight, 0},
        {"key, shot dead", enemies::kZombieWithKey, End::ShotDead, 1},
        {"key, out of sight", enemies::kZombieWithKey, End::OutOfSight, 1},
        {"key, the character lost control", enemies::kZombieWithKey, End::CharacterLostControl, 0},
    };
    for (const Case& c : cases) {
        Arena a({20, kStand}, c.templ);
        BossZombie& z = a.boss();
        a.run.Frames(3);
        // Taken before the end is triggered, because the key is later expected at the place where
        // the zombie stood.
        engine::Vec3 at = a.zombie->position();
        switch (c.end) {
            case End::ShotDead:
                // Health starts at 200, so five hits of 40 bring it to exactly 0, which already
                // kills.
                for (int i = 0; i < 5; ++i) z.TakeDamage(40);
                a.run.Frames(1);
                // A hit and a direct Die on a zombie that is already dead must change nothing; a
                // second key or a second effect would show in the counts below.
                z.TakeDamage(40);  // bullets still on their way
                z.Die();
                break;
            case End::OutOfSight: a.run.Frames(Seconds(3.1)); break;
            case End::CharacterLostControl:
                a.run.Movement().canControl = false;
                a.run.Frames(2);
                break;
        }
        a.run.Frames(Seconds(3.5));  // whatever it left behind has settled
        EXPECT_FALSE(a.zombie->activeSelf()) << c.name;
        EXPECT_EQ(a.Count("KeyPurple"), c.keys) << c.name;
        // The reference is static and shared by all zombies. The last row runs after two that left
        // a key, so it also checks that nothing of theirs is still held.
        EXPECT_EQ(bool(BossZombie::keyGeneratedZombie), c.keys == 1) << c.name;
        if (c.keys == 1) {
            EXPECT_NEAR(BossZombie::keyGeneratedZombie->position().x, at.x, 1e-3) << c.name;
        }
        EXPECT_EQ(a.Count(enemies::kZombieDeathEffect), 1) << c.name << ": one effect, however it went";
    }
}

TEST(BossZombie, HitsWhileAHitStillShakesTheCameraAndTheFifthBulletKills) {
    Arena a({-1, kStand});
    BossZombie& z = a.boss();
    a.FramesAtArmsLength(2);
    ASSERT_TRUE(z.isAttacking);
    // Set by hand so the hit has a big shake to clear; otherwise the check below would pass
    // without proving anything.
    a.camera().SetBool("BigShake", true);  // an earlier boss's fall
    z.TakeDamage(40);
    EXPECT_TRUE(a.camera().GetBool("SmallShake"));
    EXPECT_FALSE(a.camera().GetBool("BigShake")) << "a hit calls off the big shake";
    a.FramesAtArmsLength(3);
    z.TakeDamage(40);  // while the first hit's routine still waits
    EXPECT_EQ(z.health, 120) << "both hits count";
    // At this moment only the first hit's wait of 0.1 s has run out, so the shake ending now shows
    // that a second hit does not prolong it.
    a.FramesAtArmsLength(5);  // 0.13 s after the first hit, 0.08 s after the second
    EXPECT_FALSE(a.camera().GetBool("SmallShake"))
        << "the shake ends 0.1 s after a hit, though the zombie saw the character in every step";
    EXPECT_TRUE(a.zombie->activeSelf());

    // Real bullets for the last three: 200 - 4 x 40 = 40, the fifth kills.
    for (int i = 0; i < 3; ++i) {
        a.FramesAtArmsLength(1);
        // The bullet starts between the two, 1.5 units left of the zombie and flying right. At 20
        // units a second it needs about 0.08 s, or five frames, so the ten that follow leave room
        // for the hit.
        a.run.scene().Instantiate(engine::Templates::Get(player::kBulletTemplate),
                                  a.zombie->position() - engine::Vec3{1.5f, 0, 0});
        a.FramesAtArmsLength(10);
        // Health reads 80 after the third bullet and 40 after the fourth. The last is left out
        // because it kills, which is checked after the loop.
        if (i < 2) {
            EXPECT_EQ(z.health, 80 - 40 * i) << "bullet " << i + 3;
        }
    }
    EXPECT_FALSE(a.zombie->activeSelf()) << "the fifth bullet kills";
    EXPECT_TRUE(a.run.Object("SoundManager")->GetComponent<level::SoundManager>()->zombieDeath->isPlaying());
    EXPECT_TRUE(a.camera().GetBool("BigShake"));
    EXPECT_FALSE(a.camera().GetBool("SmallShake"));
    EXPECT_FALSE(z.zombieFollowPlayer->isPlaying()) << "its chase snarls end with it";
}

TEST(BossZombie, AContactFreezeEndsAfterThreeAndAHalfSecondsWhileItChases) {
    Arena a({-1, kStand});
    BossZombie& z = a.boss();
    a.FramesAtArmsLength(2);
    // The contact is made up and handed over directly, so the freeze can be tested with the
    // character still 6 units away and no strike cutting the chase short.
    engine::Collision2D touch;
    touch.collider = a.run.Player().GetComponent<engine::CircleCollider2D>();
    touch.gameObject = &a.run.Player();
    z.OnCollisionEnter2D(touch);
    a.FramesAtArmsLength(2);
    EXPECT_EQ(z.rb->bodyType(), engine::BodyType::Static);
    // With the two frames before it this reaches about 3.43 s, just short of the 3.5 s limit; the
    // next 0.2 s goes past it.
    a.FramesAtArmsLength(Seconds(3.4));
    EXPECT_TRUE(z.isAttacking) << "it chased all along";
    EXPECT_EQ(z.rb->bodyType(), engine::BodyType::Static);
    a.FramesAtArmsLength(Seconds(0.2));
    EXPECT_EQ(z.rb->bodyType(), engine::BodyType::Dynamic) << "not rigid for the rest of its life";
}

TEST(BossZombie, GravesRaiseItAndTheCharactersDeathTakesItAwayUntilTheRespawn) {
    LevelRun run("TestFlat", WithDiamonds);
    run.Frames(30);
    Place(run, "Checkpoint", run.Player().position() + engine::Vec3{0, 0.65f, 0});
    run.Frames(10);
    ASSERT_EQ(level::GameManager::checkPointCounter, 1);
    Object& graves = Place(run, hazards::kGraves, {-20, kStand});
    // Must be set before the next frame, since the graves raise whatever this holds once the
    // character is near; the keyed kind is needed for the key checks further down.
    graves.GetComponent<hazards::GravesController>()->zombiePrefab = engine::Templates::Get(enemies::kZombieWithKey);
    auto put = [&](float x) {
        run.Player().SetPosition({x, kStand, 0});
        run.Body().SetVelocity({0, 0});
    };
    // Dead zombies stay in the scene switched off, so the name alone is not enough: only an active
    // one counts, and null means none is up.
    auto zombie = [&]() -> BossZombie* {
        for (Object* o : run.scene().objects())
            if (o->name() == enemies::kZombieWithKey && o->activeInHierarchy()) return o->GetComponent<BossZombie>();
        return nullptr;
    };

    put(-14);
    run.Frames(2);
    BossZombie* first = zombie();
    ASSERT_TRUE(first) << "raised with the character 6 units away";
    EXPECT_NEAR(first->object().position().x, -20, 0.1f);
    EXPECT_TRUE(run.Object(enemies::kZombieRiseEffect)) << "earth thrown up";
    EXPECT_TRUE(first->zombieInstantiate->isPlaying());
    // Ten frames are about eight steps of 0.08, or some 0.6 units, enough to pass the 0.5 checked
    // below.
    run.Frames(10);
    EXPECT_NEAR(first->object().position().y, kStand, 0.05f) << "stands on the ground";
    EXPECT_TRUE(first->isAttacking);
    EXPECT_GT(first->object().position().x, -20 + 0.5f) << "coming for the character";
    EXPECT_TRUE(first->zombieFollowPlayer->isPlaying());

    // The character dies mid-chase: the zombie is gone at once, its key with it.
    run.Manager().GameOver();
    run.Frames(2);
    EXPECT_FALSE(first->object().activeSelf());
    EXPECT_FALSE(BossZombie::keyGeneratedZombie);
    EXPECT_FALSE(first->zombieFollowPlayer->isPlaying());
    // The character still lies at x -14, the distance that raised the first one, so nearness alone
    // must not raise another.
    EXPECT_FALSE(zombie()) << "none rises while the character lies dead in reach";
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    ASSERT_TRUE(run.Movement().canControl) << "respawned";

    // The respawn has moved the character away from the graves, so it is put back in their reach.
    put(-14);
    run.Frames(2);
    BossZombie* second = zombie();
    ASSERT_TRUE(second && second != first) << "a fresh one for the new life";
    EXPECT_EQ(second->health, 200);
    for (int i = 0; i < 5; ++i) second->TakeDamage(40);
    ASSERT_TRUE(BossZombie::keyGeneratedZombie) << "shot dead, it leaves its key";
    // A copy of the reference, kept because the static one may be changed by the respawn. It turns
    // false once the object is destroyed, so it tells whether this very key was removed.
    engine::Ref<Object> key = BossZombie::keyGeneratedZombie;

    // A death after that takes the key back, and the graves raise another.
    run.Manager().GameOver();
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    EXPECT_FALSE(key) << "the respawn removes the dropped key";
    put(-14);
    run.Frames(2);
    // Comparing with the second shows that another zombie was raised and the dead one was not
    // simply switched on again.
    EXPECT_TRUE(zombie() && zombie() != second);
}
