// 2D physics (placeholder until the Box2D layer lands).
#pragma once

namespace engine {
class Scene;
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
    void BeforeStep() {}
    void Step(float) {}
    void AfterStep() {}
    void DispatchContacts() {}
private:
    Scene& scene_;
};
}  // namespace engine
