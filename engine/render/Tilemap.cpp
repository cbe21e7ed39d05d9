/*
 * Stores a grid of tile indices and converts between world points, cells and tileset pixels. World
 * queries go through one conversion into map space, where flooring a coordinate gives its column
 * or row. Cells sit row by row in one vector whose length must stay columns × rows, so both counts
 * change only together with it.
 */
#include "engine/render/Tilemap.h"

#include "engine/core.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// World point → map space, where a cell is 1 × 1 and y grows downwards.
Vec2 ToCells(const Tilemap& map, Vec2 world) {
    // The map's own z puts the 2D point on the map's plane before the transform is undone.
    Vec3 local = map.object().InverseTransformPoint(Vec3{world.x, world.y, map.object().position().z});
    // A zero cell size counts as 1, which avoids dividing by zero.
    float cw = map.cellSize.x != 0 ? map.cellSize.x : 1;
    float ch = map.cellSize.y != 0 ? map.cellSize.y : 1;
    return {local.x / cw, -local.y / ch};
}

}  // namespace

void Tilemap::Fields(FieldVisitor& v) {
    v.Field("tileset", tileset);
    v.Field("tileWidth", tileWidth);
    v.Field("tileHeight", tileHeight);
    v.Field("tilesetColumns", tilesetColumns);
    v.Field("margin", margin);
    v.Field("spacing", spacing);
    v.Field("cellSize", cellSize);
    v.Field("color", color);
    v.Field("sortingOrder", sortingOrder);
    // Visitors get copies, so a changed count reaches the members only through Resize, which
    // empties every cell; unchanged counts keep the tiles.
    int32_t cols = columns_, rows = rows_;
    v.Field("columns", cols);
    v.Field("rows", rows);
    if (cols != columns_ || rows != rows_) Resize(cols, rows);
}

void Tilemap::Resize(int columns, int rows) {
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(size_t(columns_) * size_t(rows_), -1);
}

int Tilemap::At(int c, int r) const {
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return -1;
    return cells_[size_t(r) * size_t(columns_) + size_t(c)];
}

void Tilemap::Set(int c, int r, int tile) {
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return;
    cells_[size_t(r) * size_t(columns_) + size_t(c)] = tile < 0 ? -1 : tile;
}

std::optional<std::pair<int, int>> Tilemap::CellAt(Vec2 world) const {
    Vec2 p = ToCells(*this, world);
    // Floor, not truncation: -0.5 must become -1, off the map, rather than column 0.
    int c = int(std::floor(p.x)), r = int(std::floor(p.y));
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_) return std::nullopt;
    return std::make_pair(c, r);
}

CellRange Tilemap::CellsIn(const WorldRect& view) const {
    // All four corners are needed because a rotated map can have its extremes at any of them.
    Vec2 corners[4] = {view.min, {view.max.x, view.min.y}, view.max, {view.min.x, view.max.y}};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 corner : corners) {
        Vec2 p = ToCells(*this, corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    CellRange range;
    // Clamping to -1..count before the cast keeps huge floats within int. With 10 columns, a view
    // starting at 12 gives first 10, last 9: an empty range.
    auto clampCell = [](float v, int count) { return int(std::clamp(std::floor(v), -1.0f, float(count))); };
    range.firstColumn = std::max(clampCell(lo.x, columns_), 0);
    range.firstRow = std::max(clampCell(lo.y, rows_), 0);
    range.lastColumn = std::min(clampCell(hi.x, columns_), columns_ - 1);
    range.lastRow = std::min(clampCell(hi.y, rows_), rows_ - 1);
    return range;
}

void Tilemap::TileRegion(int tile, int& x, int& y, int& w, int& h) const {
    int cols = std::max(tilesetColumns, 1);
    x = margin + (tile % cols) * (tileWidth + spacing);
    y = margin + (tile / cols) * (tileHeight + spacing);
    w = tileWidth;
    h = tileHeight;
}

int Tilemap::TileCount(Vec2 image) const {
    if (tileWidth <= 0 || tileHeight <= 0) return 0;
    // The last tile has no gap after it, so one spacing is added back: height 138, margin 2,
    // spacing 6, tile 64 gives 140 / 70 = 2 rows.
    int across = int(image.x) - 2 * margin + spacing, down = int(image.y) - 2 * margin + spacing;
    int rowsInImage = std::max(0, down / (tileHeight + spacing));
    int columnsInImage = std::min(std::max(tilesetColumns, 1), std::max(0, across / (tileWidth + spacing)));
    return rowsInImage * columnsInImage;
}

}  // namespace engine
