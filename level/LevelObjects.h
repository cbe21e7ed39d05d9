// The kinds of objects a level file may place besides templates:
//   GameManager     where the level's controller stands (exactly one)
//   CameraBoundary  the rectangle the follow camera may show ("Boundary Box for Camera")
//   Marker          an empty named point (targets, spawn spots)
//   Solid           an invisible static box (walls, floors without tiles)
#pragma once

namespace level {

void RegisterLevelObjects();

}  // namespace level
