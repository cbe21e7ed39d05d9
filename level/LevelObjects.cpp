/*
 * Supplies the built-in kinds of level object as functions that RegisterLevelObjects puts in the
 * registry under their type names. Each is given the scene and a PlacedObject already in world
 * units, and returns the object so that its map properties can be applied. Bad input is thrown as
 * a SceneLoadError that begins with placed.where.
 */
#include "level/LevelObjects.h"

#include "engine/core.h"
#include "engine/physics.h"
#include "level/LevelFile.h"

namespace level {

using engine::Object;
using engine::Scene;

namespace {

// Creates nothing: the object must already be in the scene, so the standard objects are built
// before the map's.
Object* PlaceGameManager(Scene& s, const PlacedObject&) { return s.Find("GameManager"); }

Object* PlaceCameraBoundary(Scene& s, const PlacedObject& placed) {
    if (placed.size.x <= 0 || placed.size.y <= 0)
        throw engine::SceneLoadError(placed.where + ": a camera boundary must be a rectangle with a size");
    // Object and collider are looked up before being created, so a second boundary rectangle moves
    // and resizes the first.
    Object* o = s.Find("Boundary Box for Camera");
    if (!o) o = &s.CreateObject("Boundary Box for Camera");
    o->SetPosition({placed.center.x, placed.center.y, 0});
    o->SetLayer(engine::Layers::FromName("Ignore Raycast"));
    auto* box = o->GetComponent<engine::BoxCollider2D>();
    if (!box) box = &o->AddComponent<engine::BoxCollider2D>();
    box->SetTrigger(true);
    box->SetSize(placed.size);
    box->SetOffset({0, 0});
    return o;
}

Object* PlaceMarker(Scene& s, const PlacedObject& placed) {
    if (placed.object.name.empty()) throw engine::SceneLoadError(placed.where + ": a marker needs a name");
    Object& o = s.CreateObject(placed.object.name);
    o.SetPosition({placed.center.x, placed.center.y, 0});
    return &o;
}

Object* PlaceSolid(Scene& s, const PlacedObject& placed) {
    if (placed.size.x <= 0 || placed.size.y <= 0)
        throw engine::SceneLoadError(placed.where + ": a solid must be a rectangle with a size");
    Object& o = s.CreateObject(placed.object.name.empty() ? "Solid" : placed.object.name);
    o.SetTag("Ground");
    o.SetPosition({placed.center.x, placed.center.y, 0});
    o.AddComponent<engine::BoxCollider2D>().SetSize(placed.size);
    return &o;
}

}  // namespace

void RegisterLevelObjects() {
    RegisterLevelObjectKind("GameManager", PlaceGameManager);
    RegisterLevelObjectKind("CameraBoundary", PlaceCameraBoundary);
    RegisterLevelObjectKind("Marker", PlaceMarker);
    RegisterLevelObjectKind("Solid", PlaceSolid);
}

}  // namespace level
