#include "engine/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::ClipRect;
using engine::ClipVertex;
using engine::Vec2;

namespace {

// A quad from (x0, y0) to (x1, y1) with the texture across it, clockwise on
// screen from the top-left.
std::vector<ClipVertex> Quad(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {0, 0}}, {{x1, y0}, {1, 0}}, {{x1, y1}, {1, 1}}, {{x0, y1}, {0, 1}}};
}

double Area(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    Vec2 ab = b.at - a.at, ac = c.at - a.at;
    return std::fabs(double(ab.x) * ac.y - double(ab.y) * ac.x) / 2;
}

TEST(ClipToRect, KeepsCutsOrDropsAQuad) {
    const ClipRect screen{0, 0, 100, 50};
    struct Case { const char* what; std::vector<ClipVertex> quad; int vertices; };
    const Case cases[] = {
        {"inside", Quad(10, 10, 20, 20), 4},
        {"off to the left", Quad(-30, 10, -20, 20), 0},
        {"over the left edge", Quad(-10, 10, 10, 20), 4},
        {"over a corner", Quad(-10, -10, 10, 10), 4},
        {"over the whole screen", Quad(-1000, -1000, 1000, 1000), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipVertex out[engine::kMaxClippedQuad];
        int n = engine::ClipConvexToRect(c.quad.data(), 4, screen, out);
        ASSERT_EQ(n, c.vertices);
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(screen.Contains(out[k].at));
            // The texture stays where it was: uv follows position linearly.
            Vec2 from = c.quad[0].at, size = c.quad[2].at - c.quad[0].at;
            EXPECT_NEAR(out[k].uv.x, (out[k].at.x - from.x) / size.x, 1e-5);
            EXPECT_NEAR(out[k].uv.y, (out[k].at.y - from.y) / size.y, 1e-5);
        }
    }
}

TEST(ClipToRect, ATurnedSquareOverACornerBecomesAPolygonOnTheScreen) {
    const ClipRect screen{0, 0, 100, 100};
    std::vector<ClipVertex> diamond = {{{0, -20}, {0.5f, 0}}, {{20, 0}, {1, 0.5f}}, {{0, 20}, {0.5f, 1}}, {{-20, 0}, {0, 0.5f}}};
    ClipVertex out[engine::kMaxClippedQuad];
    int n = engine::ClipConvexToRect(diamond.data(), 4, screen, out);
    ASSERT_GE(n, 3);
    double area = 0;  // the quarter of the diamond inside
    for (int k = 1; k + 1 < n; ++k) area += Area(out[0], out[k], out[k + 1]);
    EXPECT_NEAR(area, 200, 1e-3);
    for (int k = 0; k < n; ++k) EXPECT_TRUE(screen.Contains(out[k].at));
}

TEST(SoftwareFill, LargeTrianglesAreSplitUntilEveryPieceIsSafe) {
    struct Case { const char* what; Vec2 texture; ClipVertex a, b, c; bool split; };
    const Case cases[] = {
        {"a tile", {64, 64}, {{0, 0}, {0, 0}}, {{64, 0}, {1, 0}}, {{64, 64}, {1, 1}}, false},
        {"half the screen from a big texture", {2048, 2048}, {{0, 0}, {0, 0}}, {{1280, 0}, {1, 0}},
         {{1280, 720}, {1, 1}}, true},
        {"a sliver of a big texture", {4096, 4096}, {{0, 0}, {0.9f, 0.9f}}, {{2, 0}, {1, 0.9f}}, {{2, 2}, {1, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ClipVertex> pieces;
        engine::SplitForSoftwareFill(c.a, c.b, c.c, c.texture, pieces);
        ASSERT_EQ(pieces.size() % 3, 0u);
        EXPECT_EQ(pieces.size() > 3, c.split);
        double total = 0;
        for (size_t i = 0; i < pieces.size(); i += 3) {
            EXPECT_TRUE(engine::SafeForSoftwareFill(pieces[i], pieces[i + 1], pieces[i + 2], c.texture));
            total += Area(pieces[i], pieces[i + 1], pieces[i + 2]);
        }
        EXPECT_NEAR(total, Area(c.a, c.b, c.c), 1e-3 * Area(c.a, c.b, c.c));
    }
}

}  // namespace
