// The level's cameras. CameraController wires the follow camera to the
// character and to the level's camera boundary when the level starts;
// CameraController2 makes the world's backdrop (the world marker object and
// its pictures) travel with the camera.
#pragma once

#include "engine/core.h"

namespace engine {
class BoxCollider2D;
class FollowCamera;
}  // namespace engine

namespace level {

class CameraController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "CameraController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    engine::Ref<engine::FollowCamera> vcam;
    engine::Ref<engine::Object> player;
    engine::Ref<engine::BoxCollider2D> boundary;
    engine::Ref<engine::BoxCollider2D> confiner;
};

class CameraController2 : public engine::Behaviour {
public:
    const char* TypeName() const override { return "CameraController2"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    engine::Ref<engine::Object> levelTypeSpring, levelTypeWinter, levelTypeDesert, levelTypeFactory, levelTypeGraveyard;
};

}  // namespace level
