/*
 * Turns one tile layer of a map into an engine Tilemap on an object. The layer's tile ids first
 * settle which single tileset it draws from, then that tileset's image is checked, and only then
 * is the component added and filled. A failed check adds a message to the error list and returns
 * with the object untouched.
 */
#include "level/TileDrawing.h"

#include "engine/core.h"
#include "engine/render.h"

#include <filesystem>

namespace level {

namespace fs = std::filesystem;

void AddTileDrawing(engine::Object& o, const engine::TiledLayer& layer, const engine::TiledMap& map,
                    const MapFrame& frame, int sortingOrder, const std::string& assetsDir,
                    std::vector<std::string>& errors) {
    std::string where = map.file.string() + ", layer \"" + layer.name + "\"";
    const engine::TiledTileset* tileset = nullptr;
    for (uint32_t gid : layer.gids) {
        if (gid == 0) continue;
        const engine::TiledTileset* t = map.TilesetFor(gid);
        if (tileset && t != tileset) {
            errors.push_back(where + ": a layer may draw from one tileset only");
            return;
        }
        tileset = t;
    }
    if (!tileset) return;  // an empty layer
    // This form of the call does not throw and accepts a path that does not exist, so a missing
    // image gets its own message further down.
    std::error_code ec;
    fs::path image = fs::weakly_canonical(tileset->image, ec);
    fs::path assets = fs::weakly_canonical(assetsDir, ec);
    // An image in a sibling folder comes out starting with "..", one on another root comes out
    // empty; both lie outside assetsDir.
    fs::path relative = image.lexically_relative(assets);
    if (relative.empty() || *relative.begin() == "..") {
        errors.push_back(where + ": the tileset image " + tileset->image.string() + " is not in " + assetsDir);
        return;
    }
    // Found only when first drawn otherwise: the ground would be invisible
    // in a level that the check called good.
    if (fs::is_directory(image, ec)) {
        errors.push_back(where + ": the tileset image " + tileset->image.string() + " is a folder, not a picture");
        return;
    }
    if (!fs::is_regular_file(image, ec)) {
        errors.push_back(where + ": the tileset image " + tileset->image.string() + " is missing");
        return;
    }
    auto& tiles = o.AddComponent<engine::Tilemap>();
    tiles.tileset = relative.generic_string();
    tiles.tileWidth = tileset->tileWidth;
    tiles.tileHeight = tileset->tileHeight;
    tiles.tilesetColumns = tileset->columns;
    tiles.margin = tileset->margin;
    tiles.spacing = tileset->spacing;
    tiles.sortingOrder = sortingOrder;
    tiles.color.a = static_cast<float>(layer.opacity);
    tiles.Resize(layer.width, layer.height);
    // Ids run row by row: in a layer 10 wide, column 3 of row 2 is entry 23. With firstGid 1, id 5
    // becomes tile 4.
    for (int r = 0; r < layer.height; ++r)
        for (int c = 0; c < layer.width; ++c)
            if (uint32_t gid = layer.gids[r * layer.width + c])
                tiles.Set(c, r, static_cast<int>(gid) - tileset->firstGid);
    // The tile object sits at the map's top-left corner.
    engine::Vec2 topLeft = frame.ToWorld(0, 0);
    tiles.cellSize = {1, 1};
    o.SetPosition({topLeft.x, topLeft.y, 0});
}

}  // namespace level
