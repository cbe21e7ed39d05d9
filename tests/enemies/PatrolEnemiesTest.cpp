// Patrol enemies in a flat test level: stomps against side contacts,
// bullets, turning at ledges and walls, and coming back after a respawn.
#include "enemies/PatrolEnemies.h"
#include "engine/core.h"
#include "level/CheckpointController.h"
#include "player/BulletController.h"
#include "support/LevelActions.h"
#include "tests/support/LevelRun.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;
using engine::Object;

namespace {

// A wall of static boxes on "Default", as the level's ground.
void Wall(LevelRun& run, engine::Vec2 at, engine::Vec2 size) {
    // The position is the centre and the size the full extent: a wall at (24.5, 0.5) of size (1,
    // 1) covers x 24 to 25 and y 0 to 1.
    Object& o = run.scene().CreateObject("Wall");
    o.SetTag("Ground");
    o.SetPosition({at.x, at.y, 0});
    o.AddComponent<engine::BoxCollider2D>().SetSize(size);
}

constexpr float kFeet = 0.6f;  // an enemy's pivot above the ground it stands on

}  // namespace

TEST(PatrolEnemy, StompFromAboveKillsAndASideContactKillsTheCharacter) {
    struct Case {
        const char* name;
        const char* templ;
    };
    for (const Case& c :
         {Case{"walker", "WalkerSpring"}, Case{"jumper", "JumperWinter"}, Case{"idler", "IdlerGraveyard"}}) {
        {
            // Dropped onto its head from above: the enemy dies, the character lives.
            LevelRun run("TestFlat");
            Object& enemy = Place(run, c.templ, {0, kFeet});
            // Only the walker has this component; for the jumper and the idler the lookup gives
            // null and nothing is changed.
            if (auto* walk = enemy.GetComponent<enemies::EnemyPatrolWalk>())
                walk->walkSpeed = 0;  // stays under the drop
            run.Frames(2);
            run.Player().SetPosition({enemy.position().x, 3.5f, 0});
            run.Frames(40);
            EXPECT_FALSE(enemy.activeSelf()) << c.name << ": stomped";
            EXPECT_TRUE(run.Movement().canControl) << c.name;
            // Stops the test before the first entry is read from a list that may be empty. That
            // each kind finds exactly one entry also shows that a new run starts with an empty
            // list.
            ASSERT_EQ(level::GameManager::enemiesToInstantiate.size(), 1u) << c.name;
            EXPECT_EQ(level::GameManager::enemiesToInstantiate[0].get(), &enemy) << c.name;
        }
        {
            // Walked into from the side: the character dies, the enemy lives.
            LevelRun run("TestFlat");
            Object& enemy = Place(run, c.templ, {-3, kFeet});
            run.Hold(engine::Control::Right);
            // Ends on the frame in which control is lost, so the enemy is looked at right after
            // the touch.
            run.FramesUntil([&] { return !run.Movement().canControl; }, 240);
            EXPECT_FALSE(run.Movement().canControl) << c.name << ": killed by the touch";
            EXPECT_TRUE(enemy.activeSelf()) << c.name;
        }
    }
}

TEST(PatrolEnemy, DamageKillsAtZeroAndADeadEnemyKeepsItsHealth) {
    LevelRun run("TestFlat");
    Object& enemy = Place(run, "IdlerDesert", {10, kFeet});
    run.Frames(2);
    auto& idle = *enemy.GetComponent<enemies::EnemyPatrolIdle>();
    // The health is not clamped: the last hit takes 20 to -20.
    const int expected[] = {60, 20, -20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(enemy.activeSelf()) << "hit " << i;
        idle.TakeDamage(40);
        EXPECT_EQ(idle.health, expected[i]);
    }
    EXPECT_FALSE(enemy.activeSelf()) << "three bullets of 40 kill 100";
    // Dying a second time must not list the enemy again, or the respawn would handle it twice.
    idle.Die();
    EXPECT_EQ(level::GameManager::enemiesToInstantiate.size(), 1u) << "listed once";

    LevelRun exact("TestFlat");
    Object& other = Place(exact, "IdlerDesert", {10, kFeet});
    exact.Frames(2);
    auto& e = *other.GetComponent<enemies::EnemyPatrolIdle>();
    // The hits of 40 step over zero, from 20 to -20, so this one tests the boundary itself.
    e.TakeDamage(100);
    EXPECT_FALSE(other.activeSelf()) << "exactly 0 kills";
}

TEST(PatrolEnemy, WalkerTurnsAtLedgesAndWalls) {
    LevelRun run("TestFlat");
    // A one-tile-high block 4 units right of the walker: it turns at the
    // wall, walks back and turns at the end of a short platform.
    Object& walker = Place(run, "WalkerFactory", {20, kFeet});
    Wall(run, {24.5f, 0.5f}, {1, 1});
    auto& walk = *walker.GetComponent<enemies::EnemyPatrolWalk>();
    float furthest = 0;
    run.FramesUntil(
        [&] {
            // Recorded before the turn is tested, so the position on the turning frame is
            // included.
            furthest = std::max(furthest, walker.position().x);
            return !walk.movingRight;
        },
        300);
    EXPECT_FALSE(walk.movingRight) << "turned at the wall";
    // The probe sits 0.45 ahead of the pivot and its ray reaches 0.3 further, so the pivot stops
    // at 24 - 0.75 = 23.25.
    EXPECT_NEAR(furthest, 24 - 0.3f - 0.45f, 0.1f) << "the wall ray reaches 0.3 beyond the probe";
    // The turn is a half rotation about the vertical axis, which swings the probe round to the
    // left side as well.
    EXPECT_NEAR(walker.rotation().y, 180, 1e-3);

    LevelRun ledge("TestFlat");
    Wall(ledge, {-40, 3.5f}, {4, 1});  // a platform from x = -42 to -38, top at y = 4
    Object& w = Place(ledge, "WalkerSpring", {-40, 4 + kFeet});
    auto& ww = *w.GetComponent<enemies::EnemyPatrolWalk>();
    // The starting values lie beyond any place on the platform, so the first frame replaces both.
    float right = -100, left = 100;
    for (int i = 0; i < 600; ++i) {
        ledge.Frames(1);
        right = std::max(right, w.position().x);
        left = std::min(left, w.position().x);
    }
    // The probe leads by 0.45 on whichever side the walker faces, so the pivot ranges from -41.55
    // to -38.45.
    EXPECT_NEAR(right, -38 - 0.45f, 0.1f) << "turns when its probe leaves the platform";
    EXPECT_NEAR(left, -42 + 0.45f, 0.1f);
    // Checking the height once at the end is enough: a walker that had fallen off could not have
    // climbed back.
    EXPECT_NEAR(w.position().y, 4 + kFeet, 1e-3) << "never falls off";
    (void)ww;
}

TEST(PatrolEnemy, KilledAfterTheCheckpointComesBackKilledBeforeStaysDead) {
    LevelRun run("TestFlat", [](engine::KeyValueStore& s) { s.SetInt("Diamonds", 5); });
    Object& before = Place(run, "IdlerSpring", {20, kFeet});
    Object& after = Place(run, "IdlerSpring", {30, kFeet});
    run.Frames(2);
    // The order matters here: this kill comes before the checkpoint, which empties the list of
    // enemies to bring back, and the other comes after it and stays listed.
    before.GetComponent<enemies::EnemyPatrolIdle>()->TakeDamage(100);
    Object& flag = Place(run, "Checkpoint", {-7, 1.25f});
    run.Frames(30);  // the character stands in the checkpoint's flag
    ASSERT_EQ(level::GameManager::checkPointCounter, 1);
    EXPECT_TRUE(level::GameManager::enemiesToInstantiate.empty()) << "the checkpoint commits the dead";
    after.GetComponent<enemies::EnemyPatrolIdle>()->TakeDamage(100);
    run.Manager().GameOver();
    // Long enough for the whole way from the death to the respawn.
    run.Frames(Seconds(4.5));
    EXPECT_TRUE(run.Movement().canControl) << "respawned";
    EXPECT_FALSE(before.activeSelf()) << "killed before the checkpoint";
    EXPECT_TRUE(after.activeSelf()) << "killed after it";
    auto& back = *after.GetComponent<enemies::EnemyPatrolIdle>();
    EXPECT_LE(back.health, 0) << "comes back as it died";
    // Its health came back at 0, so this hit takes it to -40 and a single bullet is enough.
    back.TakeDamage(40);
    EXPECT_FALSE(after.activeSelf()) << "one bullet kills it again";
    (void)flag;
}

TEST(Bullet, HitsAnEnemyACrateAndAWall) {
    struct Case {
        const char* name;
        const char* templ;  // what stands in the bullet's way; "" for a wall
        bool leftward;
    };
    const Case cases[] = {{"enemy", "IdlerFactory", false},
                          {"crate to the right", "Crate", false},
                          {"crate to the left", "Crate", true},
                          {"wall", "", false}};
    for (const Case& c : cases) {
        LevelRun run("TestFlat");
        // The bullet starts at x 0, so the target stands 3 units away on either side.
        float x = c.leftward ? -3 : 3;
        Object* target = nullptr;
        if (*c.templ) target = &Place(run, c.templ, {x, std::string(c.templ) == "Crate" ? 0.5f : kFeet});
        else Wall(run, {x, 1}, {1, 2});
        run.Frames(2);
        // A half turn about the vertical axis makes the bullet fly left.
        Object& bullet = *run.scene().Instantiate(engine::Templates::Get(player::kBulletTemplate), {0, 0.5f, 0},
                                                  {0, c.leftward ? 180.0f : 0.0f, 0});
        // The bullet destroys itself. This reference then turns empty, while the plain one above
        // must not be used any more.
        engine::Ref<Object> alive(&bullet);
        int impacts = 0;
        // At 20 units a second the 3 units take 0.15 s, about 9 frames, so 60 leave plenty.
        run.FramesUntil([&] { return !alive; }, 60);
        EXPECT_FALSE(alive) << c.name << ": gone on its first collision";
        for (Object* o : run.scene().objects())
            if (o->name() == "BulletImpact") ++impacts;
        if (std::string(c.templ) == "IdlerFactory") {
            // 100 - 40: a second count of the same contact would leave 20.
            EXPECT_EQ(target->GetComponent<enemies::EnemyPatrolIdle>()->health, 60) << c.name << ": damaged once";
            EXPECT_EQ(impacts, 1) << c.name << ": tagged Enemies, so an impact shows";
        } else if (target) {
            run.Frames(3);
            float v = target->GetComponent<engine::RigidBody2D>()->velocity().x;
            // The sign is flipped for the leftward shot, so both directions are held to the same
            // minimum of 1 unit a second along the flight.
            EXPECT_GT(c.leftward ? -v : v, 1) << c.name << ": pushed the way the bullet flew";
            EXPECT_EQ(impacts, 1) << c.name << ": the crate stands on the ground as ground does";
        } else {
            EXPECT_EQ(impacts, 1) << c.name;
        }
    }
}

TEST(Bullet, MissingEverythingItIsGoneAfterItsLifetime) {
    LevelRun run("TestFlat");
    Object& bullet = *run.scene().Instantiate(engine::Templates::Get(player::kBulletTemplate), {0, 3, 0});
    engine::Ref<Object> alive(&bullet);
    float x = 0;
    int frames = run.FramesUntil(
        [&] {
            // Read only while the bullet exists, so x keeps the last place it was seen at.
            if (alive) x = alive->position().x;
            return !alive;
        },
        120);
    EXPECT_NEAR(frames / 60.0, player::BulletController::kLifetime, 2.0 / 60) << "from the frame it starts in";
    EXPECT_NEAR(x, 9.4f, 0.5f) << "about 9.4 units at 20 units a second";
}

TEST(PatrolEnemy, JumperBumpedOnTheGroundSkipsAHopAndARestoredOneHopsNoMore) {
    LevelRun run("TestFlat", [](engine::KeyValueStore& s) { s.SetInt("Diamonds", 5); });
    Object& flag = Place(run, "Checkpoint", {-7, 1.25f});
    run.Frames(30);
    ASSERT_EQ(level::GameManager::checkPointCounter, 1);
    Object& o = Place(run, "JumperWinter", {20, kFeet});
    auto& jumper = *o.GetComponent<enemies::EnemyPatrolJump>();
    auto* body = o.GetComponent<engine::RigidBody2D>();
    // Hops come 3 s apart; count the take-offs (upward speed) in a stretch.
    auto hopsIn = [&](double seconds) {
        int hops = 0;
        bool rising = false;
        for (int i = 0; i < Seconds(seconds); ++i) {
            run.Frames(1);
            bool up = body->velocity().y > 0.5f;
            if (up && !rising) ++hops;
            rising = up;
        }
        return hops;
    };
    EXPECT_EQ(hopsIn(0.5), 1) << "the first hop comes at once";
    EXPECT_EQ(hopsIn(3), 1);
    // Bumped while standing, 1 s before its next hop: static for 3.5 s,
    // so that hop is skipped and the one after comes 3 s later.
    run.Frames(Seconds(1.4));
    EXPECT_FALSE(jumper.isJumping);
    engine::Collision2D bump;
    bump.collider = run.Player().GetComponent<engine::Collider2D>();
    jumper.OnCollisionEnter2D(bump);
    run.Frames(2);
    EXPECT_EQ(body->bodyType(), engine::BodyType::Static);
    EXPECT_EQ(hopsIn(2.5), 0) << "the hop due while it is held is skipped";
    EXPECT_EQ(hopsIn(3.5), 1) << "and the next one comes";
    jumper.Die();
    run.Manager().GameOver();
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    EXPECT_TRUE(o.activeSelf()) << "back after the respawn";
    // Seven seconds would hold at least two hops at the usual 3 s spacing, so none means that the
    // hopping has ended and is not merely late.
    EXPECT_EQ(hopsIn(7), 0) << "a restored jumper no longer hops";
    (void)flag;
}

TEST(PatrolEnemy, WalkerAtALedgeWithAWallInReachFlipsTwiceAndKeepsItsFacing) {
    // The walker's probe (0.45 ahead, 0.45 above its feet) hangs over a
    // narrow gap: no ground below it, a wall 0.2 ahead.
    LevelRun run("TestFlat");
    Wall(run, {60, 2}, {20, 1});    // a shelf from x = 50 to 70, top at y = 2.5
    Wall(run, {70.7f, 3}, {1, 2});  // a wall from x = 70.2
    // The probe is at 69.6 + 0.45 = 70.05: past the shelf's edge at 70, and 0.15 short of the wall
    // at 70.2, well within the wall ray's 0.3.
    Object& w = Place(run, "WalkerDesert", {69.6f, 2.5f + kFeet});
    auto& walk = *w.GetComponent<enemies::EnemyPatrolWalk>();
    // Standing still keeps the probe over the gap for all three frames.
    walk.walkSpeed = 0;
    run.Frames(3);
    EXPECT_FALSE(walk.groundSeen);
    EXPECT_TRUE(walk.wallRightSeen);
    // The two turns cancel out within one step, so the facing is the same however many steps the
    // frames held. A turn by the ledge alone would leave the walker facing left.
    EXPECT_TRUE(walk.movingRight) << "turned by the ledge and back by the wall";
    EXPECT_NEAR(w.rotation().y, 0, 1e-3);
}

// Far from the camera a walker rests: it walks on what its rays found
// before and is not stomped. It must be where a walker that never rests is,
// step for step, on a platform with two ledges and on one closed by a wall.
TEST(PatrolEnemy, ARestingWalkerWalksItsBeatAsOneThatNeverRests) {
    struct Case {
        const char* name;
        bool wall;
    };
    for (const Case c : {Case{"two ledges", false}, Case{"a ledge and a wall", true}}) {
        SCOPED_TRACE(c.name);
        struct Walk {
            engine::Vec3 at;
            bool movingRight;
            bool rested;
        };
        auto walk = [&](bool alwaysRun) {
            LevelRun run("TestFlat");
            Wall(run, {300, 3.5f}, {6, 1});  // far to the right: x 297 to 303, top at y = 4
            if (c.wall) Wall(run, {302.5f, 5}, {1, 2});
            Object& w = Place(run, "WalkerSpring", {299, 4 + kFeet});
            run.scene().LetRest(w);
            w.SetAlwaysRun(alwaysRun);
            std::vector<Walk> path;
            for (int i = 0; i < Seconds(20); ++i) {
                run.Frames(1);
                path.push_back({w.position(), w.GetComponent<enemies::EnemyPatrolWalk>()->movingRight, w.resting()});
            }
            return path;
        };
        auto resting = walk(false), running = walk(true);
        ASSERT_EQ(resting.size(), running.size());
        EXPECT_TRUE(resting.back().rested) << "far from the camera it rests";
        EXPECT_FALSE(running.back().rested) << "marked always-run, it never rests";
        for (size_t i = 0; i < resting.size(); ++i) {
            ASSERT_EQ(resting[i].at, running[i].at) << "frame " << i;
            ASSERT_EQ(resting[i].movingRight, running[i].movingRight) << "frame " << i;
        }
    }
}
