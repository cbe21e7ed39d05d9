#include "level/TileDrawing.h"

namespace level {

// Drawing arrives with the engine's tilemap renderer.
void AddTileDrawing(engine::Object&, const engine::TiledLayer&, const engine::TiledMap&, const MapFrame&, int,
                    const std::string&, std::vector<std::string>&) {}

}  // namespace level
