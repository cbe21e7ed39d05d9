// Queries (ray casts and circle overlaps against layer masks) and the
// layer table.
#include "engine/physics.h"
#include "tests/engine/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using namespace physics_test;

namespace {

// A set drops the order of the results, which the queries need not promise, but also merges
// objects of the same name. Tests that use it give their objects distinct names and check the
// number of results separately.
std::set<std::string> Names(const std::vector<Collider2D*>& found) {
    std::set<std::string> out;
    for (auto* c : found) out.insert(c->object().name());
    return out;
}

// A row of shapes along the x axis: a small trigger, a crate, a wall.
class RaycastScene : public PhysicsScene {
protected:
    void SetUp() override {
        // The three shapes differ in distance, layer and trigger flag, so the name of the object
        // hit tells which rule picked it.
        Object& coin = Ground("Coin", {1, 0}, {0.5f, 0.5f}, Layers::FromName("Pickups"));  // faces x = 0.75
        coin.GetComponent<Collider2D>()->SetTrigger(true);
        Ground("Box", {3, 0}, {1, 1}, test_layers::Crate);           // faces x = 2.5
        Ground("Wall", {6, 0}, {1, 4}, Layers::FromName("Ground"));  // faces x = 5.5
    }
};

// `distance` and `expectedDistance` are in world units along the ray, whatever the length of
// `direction`.
struct RayCase {
    const char* name;
    Vec2 origin, direction;
    float distance;
    Layers::Mask mask;
    bool triggers;
    const char* hit;  // nullptr for a miss
    float expectedDistance;
};

}  // namespace

TEST_F(RaycastScene, FirstHitOnTheMask) {
    const Layers::Mask ground = Layers::MaskOf({"Ground"});
    // The cases are cut close to the faces: a reach of 5 ends half a unit short of the wall at
    // 5.5. The direction {20, 0} must still report 5.5, so its length may not scale the result.
    // From above, the ray starts at y = 5 and meets the box's top at 0.5, which gives 4.5.
    const RayCase cases[] = {
        {"nearest of all", {0, 0}, {1, 0}, 10, Layers::All, true, "Coin", 0.75f},
        {"triggers skipped", {0, 0}, {1, 0}, 10, Layers::All, false, "Box", 2.5f},
        {"only the wall's layer", {0, 0}, {1, 0}, 10, ground, true, "Wall", 5.5f},
        {"two layers", {0, 0}, {1, 0}, 10, ground | Layers::Bit(test_layers::Crate), true, "Box", 2.5f},
        {"direction of any length", {0, 0}, {20, 0}, 10, ground, true, "Wall", 5.5f},
        {"too short", {0, 0}, {1, 0}, 5, ground, true, nullptr, 0},
        {"layer with nothing on it", {0, 0}, {1, 0}, 10, Layers::MaskOf({"Water"}), true, nullptr, 0},
        {"pointing away", {0, 0}, {-1, 0}, 10, Layers::All, true, nullptr, 0},
        {"from above", {3, 5}, {0, -1}, 10, Layers::All, true, "Box", 4.5f},
        {"no direction", {0, 0}, {0, 0}, 10, Layers::All, true, nullptr, 0},
        {"no distance", {0, 0}, {1, 0}, 0, Layers::All, true, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        RaycastHit2D hit = physics().Raycast(c.origin, c.direction, c.distance, c.mask, c.triggers);
        // A miss has no collider to name. The message is only built when the check fails, and then
        // there was a hit, so reading the collider there is valid.
        if (!c.hit) {
            EXPECT_FALSE(hit) << c.name << " hit " << hit.collider->object().name();
            continue;
        }
        // Must be an ASSERT: the lines below go through the collider, which a miss doesn't have.
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit.collider->object().name(), c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3) << c.name;
        Vec2 dir = c.direction.Normalized();
        // Rebuilds the point from the ray itself, so the point and the distance are held to agree
        // with each other.
        Vec2 expectedPoint = c.origin + dir * c.expectedDistance;
        EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-3) << c.name;
        EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-3) << c.name;
        // Holds because every ray in the table meets its face head on. A slanted ray would need an
        // expected normal of its own.
        EXPECT_NEAR(hit.normal.x, -dir.x, 1e-4) << c.name << ": the face turns towards the ray";
        EXPECT_NEAR(hit.normal.y, -dir.y, 1e-4) << c.name;
    }
}

TEST_F(RaycastScene, BodiesAreHitWhereTheyAreNow) {
    Object& crate = Crate("Falling", {-3, 10});
    // Stops the crate in mid-fall, half a second after its start at y = 10. The ray comes from
    // below and must find the lower face half a unit under the present centre, so a query that
    // used the starting place would fail.
    Steps(25);
    RaycastHit2D hit = physics().Raycast({-3, -20}, {0, 1}, 40, Layers::MaskOf({"Default"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), &crate);
    EXPECT_NEAR(hit.point.y, Y(crate) - 0.5f, 1e-3);
    EXPECT_EQ(hit.collider->attachedRigidbody(), crate.GetComponent<RigidBody2D>());
}

// A behaviour may keep a hit across frames (a trap remembers what it saw);
// once the collider's object is removed and freed, the hit reads as none
// rather than pointing into freed memory.
TEST_F(RaycastScene, AKeptHitReadsAsNoneOnceItsColliderIsGone) {
    // The mask leaves out the coin and the wall, so the hit kept here is the box.
    RaycastHit2D kept = physics().Raycast({-3, 0}, {1, 0}, 20, Layers::MaskOf({"Crate"}));
    ASSERT_TRUE(kept);
    scene().Destroy(&kept.collider->object());
    // Gives the removal time to finish before the kept hit is read again.
    Steps(2);
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.collider.get(), nullptr);
}

TEST_F(PhysicsScene, OverlapCircleTestsTheShapesNotTheirBoxes) {
    Object& hero = scene().CreateObject("Hero");
    hero.SetLayer(test_layers::Player);
    hero.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    Ground("Enemy", {1.2f, 0}, {1, 1}, Layers::FromName("Enemies"));  // face at x = 0.7
    Ground("Coin", {0, 1.2f}, {1, 1}, Layers::FromName("Pickups"));   // face at y = 0.7
    scene().Find("Coin")->GetComponent<Collider2D>()->SetTrigger(true);
    // Its corner at (0.5, 0.5) is 0.707 from the centre; its bounding box
    // is nearer than that.
    Ground("Corner", {1, 1}, {1, 1}, test_layers::Crate);
    // The enemy's and the coin's nearest faces are 0.7 away, and the radii are chosen around that.
    // At 0.65 the circle's bounding square does overlap the corner crate, which begins at 0.5 on
    // both axes, but the circle stops short of the corner at 0.707. At 0.75 everything is reached.
    // The hero covers the centre, so even a radius of 0 finds it.
    const auto enemies = Layers::MaskOf({"Enemies"});
    const auto pickups = Layers::MaskOf({"Pickups"});
    struct Case {
        const char* name;
        float radius;
        Layers::Mask mask;
        bool triggers;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"small", 0.3f, Layers::All, true, {"Hero"}},
        {"box near but not touching", 0.65f, Layers::All, true, {"Hero"}},
        {"big", 0.75f, Layers::All, true, {"Hero", "Enemy", "Coin", "Corner"}},
        {"two layers", 0.75f, enemies | pickups, true, {"Enemy", "Coin"}},
        {"no triggers", 0.75f, Layers::All, false, {"Hero", "Enemy", "Corner"}},
        {"empty layer", 0.75f, Layers::MaskOf({"Water"}), true, {}},
        {"a point", 0, Layers::All, true, {"Hero"}},
    };
    // Kept over all cases on purpose: each call has to replace what the case before left in it,
    // which shows when a case with fewer results follows "big".
    std::vector<Collider2D*> reused;
    for (const Case& c : cases) {
        EXPECT_EQ(Names(physics().OverlapCircleAll({0, 0}, c.radius, c.mask, c.triggers)), c.expected) << c.name;
        // The count would reveal a collider reported twice, which the comparison of name sets
        // cannot.
        EXPECT_EQ(physics().OverlapCircleAll({0, 0}, c.radius, reused, c.mask, c.triggers), c.expected.size())
            << c.name;
        EXPECT_EQ(Names(reused), c.expected) << c.name;
        // Which of several matches comes back is left open, so any expected name is accepted, and
        // null only where nothing should match.
        Collider2D* one = physics().OverlapCircle({0, 0}, c.radius, c.mask, c.triggers);
        if (c.expected.empty()) EXPECT_EQ(one, nullptr) << c.name;
        else EXPECT_TRUE(one && c.expected.count(one->object().name())) << c.name;
    }
    EXPECT_TRUE(physics().OverlapCircleAll({0, 0}, -1).empty()) << "a negative radius finds nothing";
}

TEST_F(PhysicsScene, QueriesSeeLayerChangesAtOnce) {
    Object& o = Ground("Block", {0, 0}, {1, 1}, test_layers::Crate);
    auto crates = Layers::MaskOf({"Crate"});
    EXPECT_NE(physics().OverlapCircle({0, 0}, 0.1f, crates), nullptr);
    // No step runs between the change and the next queries, so the new layer can't wait for the
    // simulation to pick it up.
    o.SetLayer(Layers::FromName("Traps"));
    EXPECT_EQ(physics().OverlapCircle({0, 0}, 0.1f, crates), nullptr);
    EXPECT_FALSE(physics().Raycast({-5, 0}, {1, 0}, 10, crates));
}

TEST(Layers, TheEnginesLayersHaveFixedNumbersAndAGameNamesTheRest) {
    // The game's own layer names have to be registered before they can be looked up. Repeating
    // this in several tests is harmless, because giving a layer the name it already has is
    // accepted.
    test_layers::Name();
    const std::pair<const char*, int> table[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},   {"UI", 5},       {"Player", 8},
        {"Crate", 9},   {"Enemies", 10},      {"Traps", 11},         {"Ground", 12}, {"Pickups", 14},
    };
    for (auto [name, number] : table) {
        EXPECT_EQ(Layers::FromName(name), number) << name;
        EXPECT_EQ(Layers::Name(number), name) << number;
    }
    const std::vector<std::string> names = Layers::Names();
    for (auto [name, number] : table) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Lookup is exact: a different case or a trailing space makes a name unknown. The answer -1 is
    // no usable layer, so callers must not shift a bit by it.
    for (const char* unknown : {"", "default", "Lava", "Player "}) EXPECT_EQ(Layers::FromName(unknown), -1) << unknown;
    // Valid but unnamed numbers and numbers outside 0 to 31 both give an empty name, so an empty
    // result alone doesn't tell the two apart.
    for (int unnamed : {3, 6, 31, -1, 32}) EXPECT_EQ(Layers::Name(unnamed), "") << unnamed;
    EXPECT_EQ(Layers::MaskOf({"Player", "Ground"}), (1u << 8) | (1u << 12));
    EXPECT_EQ(Layers::MaskOf({"Player", "Lava"}), 1u << 8) << "unknown names are left out";
}

TEST(Layers, AGameCannotRenameTheEnginesLayersOrGiveOneNameTwice) {
    test_layers::Name();
    struct Case {
        int layer;
        const char* name;
    };
    const Case refused[] = {
        {0, "Floor"},                    // the engine's own
        {5, "HUD"},     {32, "Beyond"},  // out of range
        {-1, "Below"},  {30, ""},        // no name
        {30, "Ground"},                  // another layer has it
        {8, "Hero"},                     // already named "Player"
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(Layers::SetName(c.layer, c.name)) << c.layer << " " << c.name;
        EXPECT_NE(Layers::Name(0), c.name);
    }
    EXPECT_EQ(Layers::Name(8), "Player");
    // Still empty after two refused attempts on layer 30, so a refusal leaves no trace. The layer
    // stays free for a later name.
    EXPECT_EQ(Layers::Name(30), "");
    EXPECT_TRUE(Layers::SetName(8, "Player")) << "naming a layer again as it is changes nothing";
}

TEST(Layers, CollisionMatrixIsSymmetricAndResets) {
    EXPECT_TRUE(Layers::Collide(test_layers::Player, test_layers::Crate));
    // One call with the pair in one order; the checks below ask in both orders, and also that a
    // layer still meets itself.
    Layers::SetCollision(test_layers::Player, test_layers::Crate, false);
    EXPECT_FALSE(Layers::Collide(test_layers::Player, test_layers::Crate));
    EXPECT_FALSE(Layers::Collide(test_layers::Crate, test_layers::Player));
    EXPECT_TRUE(Layers::Collide(test_layers::Player, test_layers::Player));
    EXPECT_EQ(Layers::CollisionMask(test_layers::Player) & Layers::Bit(test_layers::Crate), 0u);
    Layers::SetCollision(-1, 40, false);  // refused, with a message
    // The refused call must not have spilled into a valid entry, so layer 0 is looked at as a
    // sample.
    EXPECT_TRUE(Layers::Collide(0, 0));
    // The matrix is shared by all tests, so the reset is both the thing tested and the cleanup for
    // those that run later.
    Layers::ResetCollisions();
    EXPECT_TRUE(Layers::Collide(test_layers::Crate, test_layers::Player));
    EXPECT_EQ(Layers::CollisionMask(test_layers::Player), Layers::All);
}

TEST_F(PhysicsScene, HighLayersCollideByTheMatrixToo) {
    // Box2D filters with 16 bits; layers above 15 must still follow the matrix.
    Object& ground = Ground("Ground", {0, 0}, {20, 1}, 20);
    // With layers 20 and 21 neither side of the pair fits in 16 bits. The crate must first rest on
    // the ground, which shows that the pair meets by default, and then fall once the matrix sets
    // it apart.
    Object& crate = Crate("Crate", {0, 1}, {1, 1}, 21);
    Seconds(1);
    EXPECT_NEAR(Y(crate), 1, 0.02f);
    Layers::SetCollision(20, 21, false);
    Seconds(1);
    EXPECT_LT(Y(crate), -1);
    (void)ground;
}

TEST_F(PhysicsScene, OutOfRangeLayerCollidesAsDefault) {
    Ground("Ground");
    // Layer 99 is beyond the 32 that a mask can hold. The crate must still land and rest at height
    // 1, not drop out of all collisions.
    Object& crate = Crate("Crate", {0, 1}, {1, 1}, 99);
    Seconds(1);
    EXPECT_NEAR(Y(crate), 1, 0.02f);
}
