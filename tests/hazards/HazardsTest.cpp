// The level's hazards in flat test levels: missile traps and homing
// missiles, fire, bombs and barrels, bouncers, graves and the moving
// platforms a character rides.
#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"
#include "hazards/ExplodingTraps.h"
#include "hazards/HazardTemplates.h"
#include "hazards/HomingMissile.h"
#include "hazards/MissileTrapController.h"
#include "hazards/MovingScenery.h"
#include "player/BulletController.h"
#include "support/LevelActions.h"
#include "tests/support/LevelRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;
using engine::Object;
using engine::Vec2;

namespace {

// Moves the character at once and stops it, so that speed from an earlier run or fall does not
// carry it away from the chosen spot.
void Put(LevelRun& run, Vec2 at) {
    run.Player().SetPosition({at.x, at.y, 0});
    run.Body().SetVelocity({0, 0});
}

// Counts the objects of this name, leaving out those marked destroyed that the scene still lists.
int Count(LevelRun& run, const std::string& name) {
    int n = 0;
    for (Object* o : run.scene().objects())
        if (o->name() == name && !o->destroyed()) ++n;
    return n;
}

// Spawns a bullet from its template; half a turn about y makes it fly left instead of right. The
// scene owns the bullet, so the reference is good only as long as the bullet lives.
Object& Shoot(LevelRun& run, Vec2 from, bool left = false) {
    return *run.scene().Instantiate(engine::Templates::Get(player::kBulletTemplate), {from.x, from.y, 0},
                                    {0, left ? 180.0f : 0.0f, 0});
}

// Activates a checkpoint where the character stands, with a diamond to pay.
void Checkpoint(LevelRun& run) {
    Place(run, "Checkpoint", run.Player().position().xy() + Vec2{0, 0.65f});
    run.Frames(10);
    // The counter is static and has to be exactly 1, so this helper fits the first checkpoint of a
    // run. A failed ASSERT leaves only the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(level::GameManager::checkPointCounter, 1);
}

// Ends the attempt and waits up to 6 s for control to return, which is the sign that the respawn
// is over. The test calls Checkpoint first, so that there is a place to come back to.
void DieAndRespawn(LevelRun& run) {
    run.Manager().GameOver();
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    ASSERT_TRUE(run.Movement().canControl);
}

// Fills the stored data with five diamonds before the level starts, for tests that go through a
// respawn.
auto WithDiamonds = [](engine::KeyValueStore& s) { s.SetInt("Diamonds", 5); };

// Used as y in Put, it sets the character down on flat ground at height 0 without a fall.
constexpr float kStand = 0.6f;  // the character's pivot over the ground it stands on

}  // namespace

TEST(MissileTrap, FliesAlongTheLineCrossedOncePerLife) {
    LevelRun run("TestFlat", WithDiamonds);
    run.Frames(30);
    Checkpoint(run);
    Object& trapObject = Place(run, hazards::kMissileTrap, {20, 0.5f});
    auto& trap = *trapObject.GetComponent<hazards::MissileTrapController>();
    trap.DetectionLeft = true;
    trap.DetectionUp = true;
    run.Frames(2);

    // A trap that watches only right ignores the character above it.
    Object& rightOnly = Place(run, hazards::kMissileTrap, {-30, 0.5f});
    rightOnly.GetComponent<hazards::MissileTrapController>()->DetectionRight = true;
    Put(run, {-30, 5});
    run.Frames(3);
    EXPECT_TRUE(rightOnly.GetComponent<hazards::MissileTrapController>()->doDetection) << "ignores the character above";

    // Crossed: it launches left; the character leaves the line, the missile
    // hits nothing and explodes silently after 5 s, back at its start.
    Put(run, {12, kStand});
    run.Frames(2);
    EXPECT_TRUE(trap.PlayerIsLeft);
    EXPECT_FALSE(trap.doDetection);
    // Out of the missile's way: in 5 s at 10 units a second it flies from x = 20 to about -30,
    // well short of -80.
    Put(run, {-80, kStand});
    run.Frames(Seconds(1));
    EXPECT_NEAR(trapObject.position().x, 20 - 10, 0.5f) << "10 units a second";
    // 1 s and 4.2 s make 5.2 s of flight, just past the 5 s after which it explodes.
    run.Frames(Seconds(4.2));
    EXPECT_FALSE(trapObject.activeSelf()) << "exploded after 5 s";
    EXPECT_NEAR(trapObject.position().x, 20, 1e-4) << "back at its start";
    // The explosion also resets the detection flags, so the trap is ready to watch again as soon
    // as a respawn switches it on.
    EXPECT_TRUE(trap.doDetection);
    EXPECT_FALSE(trap.PlayerIsLeft);
    EXPECT_GE(Count(run, hazards::kExplosion), 1);

    // Crossed again before a respawn: nothing (it is switched off).
    Put(run, {12, kStand});
    run.Frames(10);
    EXPECT_FALSE(trapObject.activeSelf());

    // After a respawn it watches again, and flying into the character it
    // explodes at once and kills.
    DieAndRespawn(run);
    EXPECT_TRUE(trapObject.activeSelf()) << "switched on by the respawn";
    Put(run, {12, kStand});
    // The 8 units from x = 20 to 12 take about 0.8 s at 10 units a second, so 2 s is only an upper
    // bound.
    run.FramesUntil([&] { return !trapObject.activeSelf(); }, Seconds(2));
    EXPECT_FALSE(trapObject.activeSelf()) << "exploded on the character";
    EXPECT_FALSE(run.Movement().canControl) << "a trap tagged Traps kills";
}

TEST(HomingMissile, RestsChasesForGoodExplodesAndComesBackAfterARespawn) {
    LevelRun run("TestMissile", WithDiamonds);
    run.Frames(30);
    Checkpoint(run);
    Object* missile = run.Object("HomingMissileRed");
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(missile->parent(), nullptr);
    EXPECT_EQ(missile->parent()->name(), "Traps");
    // Kept for the whole test: the character is placed relative to it, the rebuilt missile has to
    // return to it, and the bullet is aimed at it.
    Vec2 start = missile->position().xy();
    run.Frames(60);
    EXPECT_EQ(missile->position().xy(), start) << "rests while the character is out of reach";

    auto& homing = *missile->GetComponent<hazards::HomingMissile>();
    Put(run, start + Vec2{0, -3});  // within 3.18
    run.Frames(5);
    EXPECT_TRUE(homing.Go);
    Put(run, {-60, kStand});  // far out of its radius
    run.Frames(30);
    EXPECT_TRUE(homing.Go) << "keeps chasing";
    EXPECT_NE(missile->position().xy(), start);

    // The flag is static and could still be set from before, so it is cleared to make sure that
    // this explosion sets it.
    hazards::HomingMissile::doShake = false;
    // The Ref turns false once the object is destroyed, which a plain pointer cannot tell. After
    // the wait below, missile must not be used any more.
    engine::Ref<Object> alive(missile);
    run.FramesUntil([&] { return !alive; }, Seconds(30));
    ASSERT_FALSE(alive) << "reached the character";
    EXPECT_TRUE(hazards::HomingMissile::doShake);
    EXPECT_FALSE(run.Movement().canControl) << "the attempt ends";
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    // The respawn makes a new object, so it has to be looked up by name again.
    Object* back = run.Object("HomingMissileRed");
    ASSERT_NE(back, nullptr) << "rebuilt by the respawn";
    EXPECT_NEAR(back->position().x, start.x, 1e-4);
    EXPECT_NEAR(back->position().y, start.y, 1e-4);
    EXPECT_EQ(back->parent()->name(), "Traps");

    // A bullet through a resting missile destroys it in the next step.
    Shoot(run, start + Vec2{-2, 0});
    engine::Ref<Object> rebuilt(back);
    run.Frames(20);
    EXPECT_FALSE(rebuilt) << "shot down";
}

TEST(ExplodingTraps, FireBurnsOnACycleAndBombsAndBarrelsAnswerTheirTouches) {
    {
        LevelRun run("TestFlat");
        Place(run, hazards::kFireTrap, {20, 0.75f});
        // t after the trap starts: burning?
        struct Sample {
            double t;
            bool burning;
        };
        // The samples sit close around each switch: the fire goes out between 5.7 and 5.95 s and
        // is back between 7.9 and 8.1 s. The next round shows the same 8 s later, as 5.7 + 8 =
        // 13.7 and 5.95 + 8 = 13.95.
        const Sample samples[] = {{0.1, true}, {5.7, true},  {5.95, false},  {7.9, false},
                                  {8.1, true}, {13.7, true}, {13.95, false}, {16.1, true}};
        double now = 0;
        for (const Sample& s : samples) {
            // Sample times count from the start, so only the difference is run: from 0.1 to 5.7
            // that is 5.6 s.
            run.Frames(Seconds(s.t - now));
            now = s.t;
            // Exactly one fire while burning, so a second one lit on top of the first would fail
            // too.
            EXPECT_EQ(Count(run, hazards::kFire), s.burning ? 1 : 0) << "at " << s.t << " s";
        }
    }
    struct Case {
        const char* name;
        const char* templ;
        bool byBullet;
        bool explodes;
        bool gone;  // removed for good, not just switched off
    };
    const Case cases[] = {
        {"bomb touched", hazards::kBomb, false, true, false},
        {"bomb shot", hazards::kBomb, true, true, false},
        {"barrel touched", hazards::kBarrel, false, false, false},
        {"barrel shot", hazards::kBarrel, true, true, true},
    };
    for (const Case& c : cases) {
        // A new level for each case, so that the explosions counted below belong to this case
        // alone.
        LevelRun run("TestFlat");
        Object& thing = Place(run, c.templ, {0, 0.6f});
        // A shot barrel is destroyed, so from here on the thing is looked at through the Ref,
        // which then reads false, and not through the reference.
        engine::Ref<Object> ref(&thing);
        run.Frames(2);
        if (c.byBullet) Shoot(run, {-3, 0.5f});
        else {
            // Starts 1.2 units to the left and walks into the thing, since a touch needs the
            // character to run up against it.
            Put(run, {-1.2f, kStand});
            run.Hold(engine::Control::Right);
        }
        run.Frames(30);
        EXPECT_EQ(Count(run, hazards::kExplosion), c.explodes ? 1 : 0) << c.name;
        EXPECT_EQ(!ref, c.gone) << c.name;
        if (ref) {
            // What still exists is switched off exactly when it exploded: the bomb is off in both
            // of its cases, while the touched barrel stays on.
            EXPECT_EQ(ref->activeSelf(), !c.explodes) << c.name;
        }
        // Tells the two kinds of explosion apart: the bomb is put on the list to come back, while
        // the shot barrel is gone and must not be on it.
        bool listed = !level::GameManager::enemiesToInstantiate.empty();
        EXPECT_EQ(listed, c.explodes && !c.gone) << c.name << ": a bomb waits for the respawn";
    }
}

TEST(Bouncer, ThrowsTheCharacterUpAndLengthensTheFallForFourSeconds) {
    LevelRun run("TestFlat");
    Place(run, hazards::kBouncer, {0, 0.37f});
    run.Frames(2);
    // Neither 5 nor 1.5, so both checks below can pass only if the bounce and its end each write
    // the field.
    run.Movement().MaxFallTime = 2.5f;
    Put(run, {0, 2});
    float top = 0;
    // Falling from y = 2 gives only downward speed, so an upward speed above 1 means that the
    // bouncer has thrown the character.
    run.FramesUntil([&] { return run.Body().velocity().y > 1; }, 60);
    EXPECT_FLOAT_EQ(run.Movement().MaxFallTime, 5);
    for (int i = 0; i < 60; ++i) {
        run.Frames(1);
        top = std::max(top, run.Player().position().y);
    }
    Put(run, {-20, kStand});  // away, before it lands on the bouncer again
    // 600 N over one 0.02 s step on mass 1 is 12 units a second up; under
    // gravity scale 3 that climbs about 2.4 units.
    EXPECT_NEAR(top - 0.6f - 0.5f, 2.4f, 0.5f) << "above the bouncer's top";
    // Together with the frames in which the climb was measured, this goes past the 4 s mark. The
    // result is 1.5 and not the 2.5 from before the bounce.
    run.Frames(Seconds(3.8));
    EXPECT_FLOAT_EQ(run.Movement().MaxFallTime, 1.5f) << "4 s after the bounce, whatever it was before";
}

TEST(Bouncer, TwoBouncesThreeSecondsApartKeepTheLongFallUntilFourSecondsAfterTheSecond) {
    LevelRun run("TestFlat");
    Object& b = Place(run, hazards::kBouncer, {30, 0.37f});
    run.Frames(2);
    auto& bouncer = *b.GetComponent<hazards::BouncyController>();
    // One complete bounce: drop from y = 2, wait until the character is thrown up, then take it
    // away so that no further landing restarts the time.
    auto bounce = [&] {
        Put(run, {30, 2});
        run.FramesUntil([&] { return run.Body().velocity().y > 1; }, 60);
        Put(run, {-20, kStand});  // off, before it comes down on the bouncer again
    };
    bounce();
    double first = engine::Time::time();
    // Waits on the game clock instead of a fixed number of frames, because the drop inside each
    // bounce takes time of its own.
    run.FramesUntil([&] { return engine::Time::time() - first >= 3; }, Seconds(4));
    bounce();
    double second = engine::Time::time();
    // At 4.5 s the first bounce's four seconds are over. If its end were not put off by the second
    // bounce, the fall time would already be back at 1.5.
    run.FramesUntil([&] { return engine::Time::time() - first >= 4.5; }, Seconds(4));
    EXPECT_FLOAT_EQ(run.Movement().MaxFallTime, 5) << "4 s after the first bounce, 1.5 s after the second";
    run.FramesUntil([&] { return engine::Time::time() - second >= 4.1; }, Seconds(4));
    EXPECT_FLOAT_EQ(run.Movement().MaxFallTime, 1.5f);
    EXPECT_EQ(bouncer.playerMovement.get(), &run.Movement());
}

TEST(Graves, RaiseOneZombiePerLife) {
    LevelRun run("TestFlat", WithDiamonds);
    run.Frames(30);
    Checkpoint(run);
    Place(run, hazards::kGraves, {-20, 0.6f});
    run.Frames(5);
    EXPECT_EQ(Count(run, "BossZombie"), 0) << "out of reach (8 units)";
    // 7 units from the graves at x = -20, so inside their reach of 8.
    Put(run, {-13, kStand});
    run.Frames(5);
    EXPECT_EQ(Count(run, "BossZombie"), 1);
    run.Frames(30);
    EXPECT_EQ(Count(run, "BossZombie"), 1) << "one per life";
    // Clears away the first zombie, so that the counts after the death show only newly raised
    // ones.
    for (Object* o : run.scene().objects())
        if (o->name() == "BossZombie") run.scene().Destroy(o);
    // The character dies at x = -13, still within reach, so the graves have to hold back for the
    // dead character and not because of the distance.
    run.Manager().GameOver();
    run.Frames(Seconds(1));
    EXPECT_EQ(Count(run, "BossZombie"), 0) << "none while the character lies dead in reach";
    run.FramesUntil([&] { return run.Movement().canControl; }, Seconds(6));
    // The respawn takes the character back to the checkpoint, out of reach, so it is moved to the
    // graves again.
    Put(run, {-13, kStand});
    run.Frames(5);
    EXPECT_EQ(Count(run, "BossZombie"), 1) << "one more after the respawn";
}

TEST(MovingPlatforms, ShuttleAndSwingStayOnTheirPathsAndCarryTheCharacter) {
    {
        LevelRun run("TestFlat");
        Object& target = run.scene().CreateObject("End");
        target.SetPosition({14, 4, 0});
        Object& p = Place(run, hazards::kShuttlePlatform, {10, 4});
        auto& shuttle = *p.GetComponent<hazards::MovingController>();
        // The end point is assigned before the first frame runs, so the platform has it from its
        // first step.
        shuttle.target.Reset(&target);
        run.Frames(1);
        double arrived = -1, back = -1, t0 = engine::Time::time();
        for (int i = 0; i < Seconds(5) && back < 0; ++i) {
            run.Frames(1);
            float x = p.position().x;
            // One frame moves the platform much further than 1e-4, so this matches only if it
            // lands exactly on the end point instead of running past it.
            if (arrived < 0 && std::fabs(x - 14) < 1e-4f) arrived = engine::Time::time() - t0;
            // Requiring the arrival first keeps the start at x = 10 from being taken for the
            // return.
            if (arrived > 0 && std::fabs(x - 10) < 1e-4f) back = engine::Time::time() - t0;
        }
        EXPECT_NEAR(arrived, 2, 0.05) << "4 units at 2 a second";
        EXPECT_NEAR(back, 4, 0.05) << "and 2 s back";
    }
    struct Case {
        const char* name;
        const char* templ;
        bool sideways;
    };
    for (const Case& c :
         {Case{"shuttle", hazards::kShuttlePlatform, true}, Case{"swing sideways", hazards::kSwingPlatformRight, true},
          Case{"swing up and down", hazards::kSwingPlatformUp, false}}) {
        LevelRun run("TestFlat");
        Object& target = run.scene().CreateObject("End");
        target.SetPosition({16, 5, 0});
        Object& p = Place(run, c.templ, {10, 5});
        // The target is given only to a platform that has a MovingController; the others swing
        // around the place where they were put.
        if (auto* m = p.GetComponent<hazards::MovingController>()) m->target.Reset(&target);
        run.Frames(2);
        Put(run, p.position().xy() + Vec2{0, 1.2f});
        run.Frames(30);
        ASSERT_TRUE(run.Motor().grounded) << c.name;
        // Measured after the landing, when the character stands on the platform. Riding along
        // means that this distance stays the same within 0.2.
        float offset = run.Player().position().x - p.position().x;
        // The limits start far outside the level, so the first frame replaces both. The coordinate
        // across the direction of travel is kept as well, because it must not change.
        float lo = 1e9f, hi = -1e9f, other = c.sideways ? p.position().y : p.position().x;
        for (int i = 0; i < Seconds(8); ++i) {
            run.Frames(1);
            float along = c.sideways ? p.position().x : p.position().y;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            EXPECT_NEAR(c.sideways ? p.position().y : p.position().x, other, 1e-4) << c.name << ": one axis only";
            EXPECT_NEAR(run.Player().position().x - p.position().x, offset, 0.2f) << c.name << ": rides along";
            EXPECT_TRUE(run.Movement().canControl) << c.name;
        }
        // This compares addresses and not text, which works because the table holds the very same
        // constants.
        if (c.templ != hazards::kShuttlePlatform) {
            // The swing reaches 2 units to each side of its middle: x 8..12 sideways, or y 3..7 up
            // and down. At least 3.5 of those 4 units have to be covered, so a platform that
            // hardly moves fails.
            float centre = c.sideways ? 10 : 5;
            EXPECT_GE(lo, centre - 2 - 1e-3f) << c.name;
            EXPECT_LE(hi, centre + 2 + 1e-3f) << c.name;
            EXPECT_GT(hi - lo, 3.5f) << c.name << ": swings its full reach";
        }
    }
}
