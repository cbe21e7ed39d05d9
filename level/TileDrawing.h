// Draws a tile layer of a level map with its tileset.
#pragma once

#include "engine/base.h"
#include "level/LevelFile.h"

#include <string>
#include <vector>

namespace level {

void AddTileDrawing(engine::Object& o, const engine::TiledLayer& layer, const engine::TiledMap& map,
                    const MapFrame& frame, int sortingOrder, const std::string& assetsDir,
                    std::vector<std::string>& errors);

}  // namespace level
