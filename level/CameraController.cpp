/*
 * Does its work once, in Start, by looking up objects by tag or name and linking them to the
 * camera. After that the follow rig and the parent link carry the movement, so nothing here runs
 * per frame.
 */
#include "level/CameraController.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"

namespace level {

using engine::Object;

void CameraController::Fields(engine::FieldVisitor& v) {
    v.Shown("vcam", vcam.get());
    v.Field("player", player);
    v.Shown("boundary", boundary.get());
    v.Shown("confiner", confiner.get());
}

void CameraController::Start() {
    player.Reset(scene().FindWithTag("Player"));
    vcam.Reset(object().GetComponent<engine::FollowCamera>());
    boundary.Reset(scene().FindComponentOn<engine::BoxCollider2D>("Boundary Box for Camera"));
    // The rig is confined by the same box that was found as the boundary.
    confiner = boundary;
    if (vcam) {
        vcam->follow = player;
        vcam->confiner = confiner;
        // Called last, once the rig has both its target and its bounds.
        vcam->Cut();
    }
}

void CameraController2::Fields(engine::FieldVisitor& v) {
    v.Field("levelTypeSpring", levelTypeSpring);
    v.Field("levelTypeWinter", levelTypeWinter);
    v.Field("levelTypeDesert", levelTypeDesert);
    v.Field("levelTypeFactory", levelTypeFactory);
    v.Field("levelTypeGraveyard", levelTypeGraveyard);
}

void CameraController2::Start() {
    engine::Scene& s = scene();
    levelTypeSpring.Reset(s.Find("LevelTypeSpring"));
    levelTypeWinter.Reset(s.Find("LevelTypeWinter"));
    levelTypeDesert.Reset(s.Find("LevelTypeDesert"));
    levelTypeFactory.Reset(s.Find("LevelTypeFactory"));
    levelTypeGraveyard.Reset(s.Find("LevelTypeGraveyard"));
    // The first marker found in this order is attached and the search ends: with Spring and Desert
    // both present, only Spring travels with the camera.
    for (auto* marker : {&levelTypeSpring, &levelTypeWinter, &levelTypeDesert, &levelTypeFactory, &levelTypeGraveyard})
        if (Object* o = marker->get()) {
            o->SetParent(&object(), true);
            return;
        }
}

}  // namespace level
