// The level designers' catalogue: every type a level file may place, with
// the fields its objects' properties may set and their class defaults, as a
// Tiled project (levels/hopvault.tiled-project) and its object types file
// (levels/objecttypes.json). Made from the game's own field tables, so it
// never drifts from what --check-level accepts.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// {"TypeName": [{"name", "type", "value"}, ...], ...} of every placeable type.
nlohmann::json LevelObjectTypes();
nlohmann::json TiledObjectTypesFile(const nlohmann::json& types);
nlohmann::json TiledProjectFile(const nlohmann::json& types);

// Writes both files into `dir`; false with a message on `err` on failure.
bool ExportTiledTypes(const std::string& dir, std::ostream& err);

}  // namespace app
