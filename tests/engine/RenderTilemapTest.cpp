/*
 * Draws tilemaps into a small software target and reads back pixels and draw statistics, and
 * checks the cell arithmetic without drawing. A map's position is its top-left corner: columns
 * grow to the right and rows grow downwards, against the world's y axis. Drawing goes from the
 * cells in view, through the tile index, to a region of the tileset picture. Empty cells hold -1,
 * and indices past the tileset draw nothing but are reported.
 */
#include "engine/render.h"
#include "tests/engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace render_test;
using engine::Tilemap;
using engine::Vec2;

namespace {

class TilemapDrawing : public ::testing::Test {
protected:
    // Tile indices follow the order of the colours: 0 red, 1 green, 2 blue, 3 white. The scene in
    // d owns the Tilemap, so map is valid only as long as d is.
    TilemapDrawing() {
        assets.WriteTilesPng("tiles.png", {kRed, kGreen, kBlue, kWhite}, 8);
        engine::Object& o = d.scene().CreateObject("Ground");
        map = &o.AddComponent<Tilemap>();
        map->tileset = "tiles.png";
        map->tileWidth = map->tileHeight = 8;
        map->tilesetColumns = 4;
    }
    Assets assets;
    DrawingScene d;  // 1 unit = 8 px, origin at the middle of 80 × 64
    Tilemap* map = nullptr;
};

TEST_F(TilemapDrawing, DrawsEachCellsTileAndNothingInEmptyCells) {
    // Top-left corner at (-2, 2); three columns, two rows:
    //   red   .     green
    //   .     blue  white
    map->object().SetPosition({-2, 2, 0});
    map->Resize(3, 2);
    map->Set(0, 0, 0);
    map->Set(2, 0, 1);
    map->Set(1, 1, 2);
    map->Set(2, 1, 3);
    d.Draw();
    // Samples the middle of a cell, away from its edges. Column 1, row 1 gives (-0.5, 0.5).
    auto cell = [&](int c, int r) { return d.At({-2 + c + 0.5f, 2 - r - 0.5f}); };
    EXPECT_EQ(cell(0, 0), kRed);
    EXPECT_EQ(cell(1, 0), kBlack);
    EXPECT_EQ(cell(2, 0), kGreen);
    EXPECT_EQ(cell(0, 1), kBlack);
    EXPECT_EQ(cell(1, 1), kBlue);
    EXPECT_EQ(cell(2, 1), kWhite);
    EXPECT_EQ(cell(3, 0), kBlack);   // right of the map
    EXPECT_EQ(cell(0, -1), kBlack);  // above it
    EXPECT_EQ(d.renderer.stats().tiles, 4);
    EXPECT_EQ(d.renderer.stats().batches, 1);  // one tileset, one draw call
}

TEST_F(TilemapDrawing, DrawsOnlyTheCellsInView) {
    // Puts the middle of the map of 1000 by 1000 cells at the origin, so the view is filled on
    // every side.
    map->object().SetPosition({-500, 500, 0});
    map->Resize(1000, 1000);
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 1000; ++c) map->Set(c, r, (c + r) % 4);
    d.Draw();
    // The view is 10 × 8 units; a cell cut by an edge counts too.
    EXPECT_GE(d.renderer.stats().tiles, 80);
    // Ten columns and eight rows make 80 cells; a view that cuts cells on both sides touches one
    // more of each, which makes 99. Anything near the million cells set would mean that the map is
    // not clipped to the view.
    EXPECT_LE(d.renderer.stats().tiles, 11 * 9);
    EXPECT_NE(d.At({0.5f, 0.5f}), kBlack);
}

TEST_F(TilemapDrawing, CellSizeAndScaleSetTheSizeOnScreen) {
    // Cell size and object scale multiply: 2 by 1 scaled by (1, 2) covers 2 by 2 units.
    map->cellSize = {2, 1};
    map->object().SetLocalScale({1, 2, 1});
    map->Resize(1, 1);
    map->Set(0, 0, 1);
    d.Draw();
    EXPECT_EQ(d.At({1.8f, -1.8f}), kGreen);  // 2 × 2 units below and right of the origin
    EXPECT_EQ(d.At({2.2f, -1}), kBlack);
    EXPECT_EQ(d.At({1, -2.2f}), kBlack);
}

TEST(TilemapCells, LookUpAndRangeClipping) {
    testing_support::TestGame g({"Cells"});
    engine::Object& o = g.scene().CreateObject("Map");
    o.SetPosition({10, 5, 0});
    auto& map = o.AddComponent<Tilemap>();
    map.cellSize = {0.5f, 0.5f};
    map.Resize(4, 3);
    map.Set(3, 2, 7);
    map.Set(4, 0, 1);   // outside: ignored
    map.Set(-1, 0, 1);  // outside: ignored
    EXPECT_EQ(map.At(3, 2), 7);
    // Reading outside the map gives -1, the same as an empty cell. The two writes outside changed
    // nothing, so 11 of the 12 cells are still -1.
    EXPECT_EQ(map.At(4, 0), -1);
    EXPECT_EQ(std::count(map.cells().begin(), map.cells().end(), -1), 11);

    // Column: (11.9 - 10) / 0.5 = 3.8, so 3. Row: (5 - 3.6) / 0.5 = 2.8, so 2, measured downwards
    // from the top edge.
    auto cell = map.CellAt({11.9f, 3.6f});
    ASSERT_TRUE(cell);
    EXPECT_EQ(*cell, std::make_pair(3, 2));
    // Left of the map by 0.1. Cutting (9.9 - 10) / 0.5 = -0.2 towards zero would wrongly give
    // column 0.
    EXPECT_FALSE(map.CellAt({9.9f, 4.9f}));
    EXPECT_FALSE(map.CellAt({10.1f, 5.1f}));  // above the top row

    // A rectangle larger than the map is clipped to its 4 by 3 cells.
    engine::CellRange all = map.CellsIn({{-100, -100}, {100, 100}});
    EXPECT_EQ(all.count(), 12);
    // The columns run from 1.2 to 1.8 and the rows from 0.2 to 0.8, so both ends fall in the one
    // cell (1, 0).
    engine::CellRange corner = map.CellsIn({{10.6f, 4.6f}, {10.9f, 4.9f}});
    EXPECT_EQ(corner.firstColumn, 1);
    EXPECT_EQ(corner.lastColumn, 1);
    EXPECT_EQ(corner.firstRow, 0);
    EXPECT_EQ(corner.lastRow, 0);
    EXPECT_TRUE(map.CellsIn({{0, 0}, {9, 9}}).empty());    // left of the map
    EXPECT_TRUE(map.CellsIn({{10, 6}, {20, 9}}).empty());  // above it
}

TEST(TilemapCells, TileRegionsWithMarginAndSpacing) {
    Tilemap map;
    map.tileWidth = 16;
    map.tileHeight = 8;
    map.tilesetColumns = 3;
    map.margin = 2;
    map.spacing = 1;
    int x, y, w, h;
    map.TileRegion(0, x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{2, 2, 16, 8}));
    // With three columns, tile 4 is at column 1, row 1. Each step is the tile plus the spacing, 17
    // across and 9 down, and the margin is added once.
    map.TileRegion(4, x, y, w, h);  // second row, second column
    EXPECT_EQ((std::array{x, y}), (std::array{2 + 17, 2 + 9}));
}

}  // namespace

namespace {

// At a zoom where cells are not a whole number of pixels wide, neighbouring
// cells still meet without a gap.
TEST(TilemapSeams, CellsMeetWithoutGapsAtAnyZoom) {
    Assets assets;
    assets.WriteTilesPng("tiles.png", {kRed}, 8);
    for (float size : {3.0f, 3.3f, 4.7f}) {
        DrawingScene d(80, 64, size);
        engine::Object& o = d.scene().CreateObject("Ground");
        // The map reaches 20 units from the origin on every side, beyond the view at each of these
        // sizes, so any pixel that is not red is a gap.
        o.SetPosition({-20, 20, 0});
        auto& map = o.AddComponent<Tilemap>();
        map.tileset = "tiles.png";
        map.tileWidth = map.tileHeight = 8;
        map.Resize(40, 40);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c) map.Set(c, r, 0);
        d.Draw();
        int gaps = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x) gaps += d.Pixel(x, y) != kRed;
        EXPECT_EQ(gaps, 0) << "orthographic size " << size;
    }
}

}  // namespace

namespace {

TEST(TilemapBadTiles, TilesPastTheTilesetAreSkippedAndReportedOnce) {
    Assets assets;
    assets.WriteTilesPng("tiles.png", {kRed, kGreen}, 8);  // two tiles
    DrawingScene d;
    engine::Object& o = d.scene().CreateObject("Ground");
    o.SetPosition({-2, 1, 0});
    auto& map = o.AddComponent<Tilemap>();
    map.tileset = "tiles.png";
    map.tileWidth = map.tileHeight = 8;
    map.tilesetColumns = 2;
    map.Resize(3, 1);
    map.Set(0, 0, 1);
    map.Set(1, 0, 2);   // past the end
    map.Set(2, 0, 40);  // far past it
    ::testing::internal::CaptureStderr();
    // Drawn twice with two bad tiles: a report per tile or per frame would give more than the
    // single line counted below.
    d.Draw();
    d.Draw();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.At({-1.5f, 0.5f}), kGreen);
    EXPECT_EQ(d.At({-0.5f, 0.5f}), kBlack);
    EXPECT_EQ(d.At({0.5f, 0.5f}), kBlack);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("Ground"), std::string::npos) << log;
    EXPECT_NE(log.find("tile 2"), std::string::npos) << log;
}

TEST(TilemapBadTiles, TileCountFollowsTheImageMarginAndSpacing) {
    Tilemap map;
    map.tileWidth = map.tileHeight = 64;
    map.tilesetColumns = 8;
    EXPECT_EQ(map.TileCount({512, 256}), 32);
    // 500 / 64 leaves room for 7 whole columns, and 7 times 4 rows is 28.
    EXPECT_EQ(map.TileCount({500, 256}), 28);  // the last column is cut short
    map.margin = 2;
    map.spacing = 2;
    map.tilesetColumns = 2;
    // The picture is 134 by 68: two tiles of 64 with a margin around them and a spacing between,
    // in one row.
    EXPECT_EQ(map.TileCount({2 + 64 + 2 + 64 + 2, 2 + 64 + 2}), 2);
    // A tile size of zero must give no tiles and not a division by zero.
    map.tileWidth = 0;
    EXPECT_EQ(map.TileCount({512, 256}), 0);
}

}  // namespace
