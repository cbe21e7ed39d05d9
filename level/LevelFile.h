// Level files: a level is a Tiled map (JSON), one file per level scene.
//
// - Tile layers are the level's ground: drawn from their tileset and, unless
//   the layer's property "solid" is false, merged into a few box colliders on
//   one object per layer (tag "Ground" and layer "Default" unless the layer's
//   "tag" and "layer" properties say otherwise).
// - Object layers hold the level's objects by type: a type names a kind of
//   level object (see RegisterLevelObjectKind) or a template; an object's
//   custom properties set fields of its behaviours, as "field" (the first
//   behaviour that has it) or "Class.field"; "tag", "layer" and "active" set
//   the object's own.
// - Map properties hold level-wide values; those written "Class.field" set the
//   field for every object of that class created in the level (a level's own
//   character tuning, say).
//
// World units: one tile is one unit; y grows upwards. The map's bottom-left
// corner sits at (originX, originY), map properties that default to 0.
#pragma once

#include "engine/base.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace level {

// How far from the world's origin anything of a level may be, in units (and
// how far an object may be turned, in degrees). Physics keeps useful
// precision well inside this and refuses what is beyond float range, so the
// loader and the checker refuse such a level with one message instead.
constexpr double kWorldLimit = 100000;

// Where a map's pixels are in the world.
struct MapFrame {
    double tileWidth = 64, tileHeight = 64;
    double heightPixels = 0;  // the map's height in pixels
    engine::Vec2 origin;      // world position of the map's bottom-left corner
    engine::Vec2 ToWorld(double px, double py) const {
        return {origin.x + static_cast<float>(px / tileWidth),
                origin.y + static_cast<float>((heightPixels - py) / tileHeight)};
    }
    engine::Vec2 SizeToWorld(double w, double h) const {
        return {static_cast<float>(w / tileWidth), static_cast<float>(h / tileHeight)};
    }
    // World position of an object's centre: rectangles hang from their
    // top-left corner, tile objects from their bottom-left, points are points.
    engine::Vec2 CenterOf(const engine::TiledObject& o) const;
};

// What a kind of level object gets to build itself from.
struct PlacedObject {
    const engine::TiledObject& object;
    engine::Vec2 center;  // world position of the object's centre (of the point for points)
    engine::Vec2 size;    // world size (0 for points)
    const MapFrame& frame;
    std::string where;  // "levels/X.tmj, layer \"Objects\", object 12 \"Coin\" (type Coin)"
};

// Builds the object of one kind; returns it so that its properties can be
// applied, or null when the kind applies them itself. Throws
// engine::SceneLoadError with a message naming `placed.where` on a fault.
using LevelObjectKind = std::function<engine::Object*(engine::Scene&, const PlacedObject&)>;
void RegisterLevelObjectKind(const std::string& type, LevelObjectKind kind);
bool HasLevelObjectKind(const std::string& type);
std::vector<std::string> LevelObjectKindNames();

// Sets one field of a behaviour of `o` or its children from a property
// ("field" or "Class.field"). Returns false when no behaviour has the field;
// a value the field cannot take leaves a message in `error`.
bool SetObjectField(engine::Object& o, const std::string& key, const nlohmann::json& value, std::string& error);

// Sets an object's fields from properties; faults are appended to `errors`
// prefixed with `where`.
void ApplyObjectProperties(engine::Object& o, const nlohmann::json& props, const std::string& where,
                           std::vector<std::string>& errors);

// Loads the map into `scene`: ground, objects, properties. Map properties
// that are not "Class.field" are returned for the level builder. Throws
// engine::SceneLoadError listing every fault found.
struct LoadedMap {
    engine::TiledMap map;
    MapFrame frame;
    nlohmann::json levelProperties = nlohmann::json::object();
};
LoadedMap ReadLevelMap(const std::string& file);
void BuildGround(engine::Scene& scene, const LoadedMap& loaded, const std::string& assetsDir,
                 std::vector<std::string>& errors);
void BuildObjects(engine::Scene& scene, const LoadedMap& loaded, std::vector<std::string>& errors);

}  // namespace level
