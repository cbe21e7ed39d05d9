// A grid of tiles drawn from one tileset image.
//
// Cells are indexed (column, row) with row 0 at the top, as in the Tiled
// editor. The object's position is the map's top-left corner: column c, row r
// covers x in [c, c+1] × cellSize.x and y in [-(r+1), -r] × cellSize.y in
// the object's local space (its rotation and scale apply). A cell holds a
// tile index into the tileset (row-major, 0 at the top-left tile) or -1 for
// nothing; an index past the tileset's last tile is drawn as nothing and
// reported once. Only the cells inside the view are drawn.
#pragma once

#include "engine/render/Camera.h"
#include "engine/core.h"
#include "engine/base.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CellRange {
    int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;  // inclusive
    bool empty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    int count() const { return empty() ? 0 : (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1); }
};

class Tilemap : public Component {
public:
    const char* TypeName() const override { return "Tilemap"; }
    void Fields(FieldVisitor& v) override;

    // Tileset: an image (PNG, or SVG) relative to the assets folder, cut into
    // tiles of tileWidth × tileHeight pixels, `tilesetColumns` to a row,
    // after `margin` pixels at the edges and with `spacing` between tiles.
    std::string tileset;
    int tileWidth = 64, tileHeight = 64;
    int tilesetColumns = 1;
    int margin = 0, spacing = 0;
    Vec2 cellSize{1, 1};  // world units
    Color color = Color::White();
    int sortingOrder = 0;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Resizes to columns × rows of empty cells (negative counts become 0).
    void Resize(int columns, int rows);
    // Tile index of a cell; -1 for an empty cell or one outside the map.
    int At(int column, int row) const;
    void Set(int column, int row, int tile);                  // ignored outside the map
    const std::vector<int>& cells() const { return cells_; }  // row-major

    // The cell under a world point, if it is on the map.
    std::optional<std::pair<int, int>> CellAt(Vec2 world) const;
    // Cells that may show inside a world rectangle (clipped to the map).
    CellRange CellsIn(const WorldRect& view) const;
    // Pixel rectangle (x, y, w, h; top-left origin) of a tile in the tileset.
    void TileRegion(int tile, int& x, int& y, int& w, int& h) const;
    // How many tiles a tileset image of this size holds.
    int TileCount(Vec2 imagePixels) const;

private:
    friend class Renderer;
    int columns_ = 0, rows_ = 0;
    std::vector<int> cells_;
    mutable bool reportedBadTile_ = false;  // a cell names a tile the tileset lacks
};

}  // namespace engine
