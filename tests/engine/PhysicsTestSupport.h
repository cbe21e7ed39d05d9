// A running scene with helpers to place ground, crates and contact
// recorders, for the physics tests.
#pragma once

#include "engine/core.h"
#include "engine/physics.h"
#include "tests/support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// The layers these tests use, named as a game names its own at start (the
// same numbers and names as Hop Vault's, so a game made earlier in the
// process agrees).
namespace test_layers {
constexpr int Player = 8, Crate = 9, Enemies = 10, Traps = 11, Ground = 12, Pickups = 14;
inline void Name() {
    Layers::SetName(Player, "Player");
    Layers::SetName(Crate, "Crate");
    Layers::SetName(Enemies, "Enemies");
    Layers::SetName(Traps, "Traps");
    Layers::SetName(Ground, "Ground");
    Layers::SetName(Pickups, "Pickups");
}
}  // namespace test_layers

// Writes each contact event it hears into a shared log, as
// "<object> hit <other>" or "<object> entered <other>".
class ContactLog : public Component {
public:
    const char* TypeName() const override { return "ContactLog"; }
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (log) log->push_back(object().name() + " hit " + c.gameObject->name());
        last = c;
        ++collisions;
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        if (log) log->push_back(object().name() + " entered " + other.object().name());
        if (onTrigger) onTrigger(other);
    }
    std::vector<std::string>* log = nullptr;
    std::function<void(const Collision2D&)> onCollision;
    std::function<void(Collider2D&)> onTrigger;
    Collision2D last;
    int collisions = 0;
};

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() { test_layers::Name(); }
    void TearDown() override { Layers::ResetCollisions(); }

    Scene& scene() { return game.scene(); }
    PhysicsWorld& physics() { return game.scene().physics(); }

    // Exactly n physics steps (one per frame).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) game.game().Frame(0.02);
    }
    // Game time at 60 frames a second, as the game runs.
    void Seconds(double s) { game.Frames(static_cast<int>(s * 60 + 0.5)); }

    // Static level geometry: a box collider with no body.
    Object& Ground(const std::string& name = "Ground", Vec2 at = {0, 0}, Vec2 size = {20, 1}, int layer = 0) {
        Object& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.SetPosition(at);
        o.AddComponent<BoxCollider2D>().SetSize(size);
        return o;
    }
    // A dynamic body with a box collider.
    Object& Crate(const std::string& name, Vec2 at, Vec2 size = {1, 1}, int layer = 0) {
        Object& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.SetPosition(at);
        o.AddComponent<RigidBody2D>();
        o.AddComponent<BoxCollider2D>().SetSize(size);
        return o;
    }
    ContactLog& Listen(Object& o) {
        auto& l = o.AddComponent<ContactLog>();
        l.log = &log;
        return l;
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    testing_support::TestGame game;
    std::vector<std::string> log;
};

inline RigidBody2D& BodyOf(Object& o) { return *o.GetComponent<RigidBody2D>(); }
inline float Y(Object& o) { return o.position().y; }

}  // namespace physics_test
