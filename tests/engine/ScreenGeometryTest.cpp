/*
 * Checks the geometry that cuts textured shapes to the screen and breaks up triangles for the
 * software renderer. A shape is a list of corners, each with a position and a texture coordinate,
 * and y grows downwards. ClipConvexToRect handles any convex shape, ClipUprightBlock is a stricter
 * path for upright rectangles, and SplitForSoftwareFill cuts a triangle into pieces that
 * SafeForSoftwareFill accepts. The tests compare areas and check that the texture still follows
 * the position, so that a cut does not shift the picture.
 */
#include "engine/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::ClipRect;
using engine::ClipVertex;
using engine::Vec2;

namespace {

// A quad from (x0, y0) to (x1, y1) with the texture across it, clockwise on
// screen from the top-left.
std::vector<ClipVertex> Quad(float x0, float y0, float x1, float y1) {
    // Order: top-left, top-right, bottom-right, bottom-left. Other tests rely on corners 0 and 2
    // being opposite each other.
    return {{{x0, y0}, {0, 0}}, {{x1, y0}, {1, 0}}, {{x1, y1}, {1, 1}}, {{x0, y1}, {0, 1}}};
}

double Area(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    Vec2 ab = b.at - a.at, ac = c.at - a.at;
    // Half the cross product of two sides. Taking the absolute value makes the direction of the
    // corners irrelevant. The products are made in double to keep large triangles exact enough to
    // add up.
    return std::fabs(double(ab.x) * ac.y - double(ab.y) * ac.x) / 2;
}

TEST(ClipToRect, KeepsCutsOrDropsAQuad) {
    const ClipRect screen{0, 0, 100, 50};
    struct Case {
        const char* what;
        std::vector<ClipVertex> quad;
        int vertices;
    };
    const Case cases[] = {
        {"inside", Quad(10, 10, 20, 20), 4},
        {"off to the left", Quad(-30, 10, -20, 20), 0},
        {"over the left edge", Quad(-10, 10, 10, 20), 4},
        {"over a corner", Quad(-10, -10, 10, 10), 4},
        {"over the whole screen", Quad(-1000, -1000, 1000, 1000), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cutting a convex shape along one edge can add a corner, so the result may have more than
        // the four that went in.
        ClipVertex out[engine::kMaxClippedQuad];
        int n = engine::ClipConvexToRect(c.quad.data(), 4, screen, out);
        ASSERT_EQ(n, c.vertices);
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(screen.Contains(out[k].at));
            // The texture stays where it was: uv follows position linearly.
            Vec2 from = c.quad[0].at, size = c.quad[2].at - c.quad[0].at;
            // For the quad from x = -10 to 10, the cut at x = 0 must have u = (0 + 10) / 20 = 0.5.
            EXPECT_NEAR(out[k].uv.x, (out[k].at.x - from.x) / size.x, 1e-5);
            EXPECT_NEAR(out[k].uv.y, (out[k].at.y - from.y) / size.y, 1e-5);
        }
    }
}

// The software renderer's fast path: an upright picture stays one exact
// rectangle whatever it is cut by, with its texture where it was.
TEST(ClipUprightBlock, CutsAnUprightPictureToARectangleAndRefusesTurnedOnes) {
    const ClipRect screen{0, 0, 100, 50};
    auto mirrored = [](std::vector<ClipVertex> q) {
        for (auto& v : q) v.uv.x = 1 - v.uv.x;
        return q;
    };
    // Gives the same quad with its list beginning at another corner, so the result must not depend
    // on which corner comes first.
    auto startingAt = [](std::vector<ClipVertex> q, int first) {
        std::rotate(q.begin(), q.begin() + first, q.end());
        return q;
    };
    std::vector<ClipVertex> turned = {{{50, 0}, {0, 0}}, {{60, 10}, {1, 0}}, {{50, 20}, {1, 1}}, {{40, 10}, {0, 1}}};
    std::vector<ClipVertex> sheared = Quad(10, 10, 20, 20);
    // The corners still form an upright rectangle, but v now changes along the top edge, so a
    // plain stretched copy would be wrong.
    sheared[1].uv.y = 0.2f;  // the picture is slanted across the quad
    struct Case {
        const char* what;
        std::vector<ClipVertex> quad;
        int result;
    };
    const Case cases[] = {
        {"inside", Quad(10, 10, 20, 20), 4},
        {"over the whole screen", Quad(-1000, -1000, 1000, 1000), 4},
        {"over a corner, mirrored", mirrored(Quad(-10, -10, 10, 10)), 4},
        {"corners starting elsewhere", startingAt(Quad(90, 40, 110, 60), 2), 4},
        {"off screen", Quad(-30, 10, -20, 20), 0},
        {"turned", turned, -1},
        {"texture sheared", sheared, -1},
        {"no width", Quad(10, 10, 10, 20), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipVertex out[4];
        // 4 means that a rectangle was written to out, 0 that nothing is on screen, and -1 that
        // the quad does not suit this path. Only for 4 is out looked at.
        ASSERT_EQ(engine::ClipUprightBlock(c.quad.data(), screen, out), c.result);
        if (c.result != 4) continue;
        EXPECT_EQ(out[0].at.y, out[1].at.y);  // exactly straight edges, clockwise from the top-left
        EXPECT_EQ(out[1].at.x, out[2].at.x);
        EXPECT_EQ(out[2].at.y, out[3].at.y);
        EXPECT_EQ(out[3].at.x, out[0].at.x);
        EXPECT_LT(out[0].at.x, out[1].at.x);
        EXPECT_LT(out[0].at.y, out[3].at.y);
        // The bounds come from all four corners, as corner 0 is not the top-left one in every
        // case.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (auto& v : c.quad) {
            x0 = std::min(x0, v.at.x);
            x1 = std::max(x1, v.at.x);
            y0 = std::min(y0, v.at.y);
            y1 = std::max(y1, v.at.y);
        }
        // Comparing floats exactly works here, because x0 was copied from one of these corners.
        auto left = std::find_if(c.quad.begin(), c.quad.end(), [&](const ClipVertex& v) { return v.at.x == x0; });
        bool flipped = left->uv.x == 1;  // the picture's right edge on the left
        for (auto& v : out) {
            EXPECT_TRUE(screen.Contains(v.at));
            float across = (v.at.x - x0) / (x1 - x0);
            // In the mirrored case from -10 to 10, the cut at x = 0 has across = 0.5. The right
            // edge at 10 has across = 1 and so u = 0.
            EXPECT_NEAR(v.uv.x, flipped ? 1 - across : across, 1e-5);
            EXPECT_NEAR(v.uv.y, (v.at.y - y0) / (y1 - y0), 1e-5);
        }
    }
}

TEST(ClipToRect, ATurnedSquareOverACornerBecomesAPolygonOnTheScreen) {
    const ClipRect screen{0, 0, 100, 100};
    std::vector<ClipVertex> diamond = {
        {{0, -20}, {0.5f, 0}}, {{20, 0}, {1, 0.5f}}, {{0, 20}, {0.5f, 1}}, {{-20, 0}, {0, 0.5f}}};
    ClipVertex out[engine::kMaxClippedQuad];
    int n = engine::ClipConvexToRect(diamond.data(), 4, screen, out);
    // More than three corners are allowed, as a corner lying exactly on a screen edge may be kept
    // as well.
    ASSERT_GE(n, 3);
    double area = 0;  // the quarter of the diamond inside
    // Adds up a fan of triangles from corner 0, which covers the shape exactly because it is
    // convex. The part inside is the triangle (0, 0), (20, 0), (0, 20), with an area of 20 * 20 /
    // 2 = 200.
    for (int k = 1; k + 1 < n; ++k) area += Area(out[0], out[k], out[k + 1]);
    EXPECT_NEAR(area, 200, 1e-3);
    for (int k = 0; k < n; ++k) EXPECT_TRUE(screen.Contains(out[k].at));
}

TEST(SoftwareFill, LargeTrianglesAreSplitUntilEveryPieceIsSafe) {
    struct Case {
        const char* what;
        Vec2 texture;
        ClipVertex a, b, c;
        bool split;
    };
    // The size of the texture alone does not decide: the sliver reads only a tenth of 4096, about
    // 410 texels a side, and stays whole.
    const Case cases[] = {
        {"a tile", {64, 64}, {{0, 0}, {0, 0}}, {{64, 0}, {1, 0}}, {{64, 64}, {1, 1}}, false},
        {"half the screen from a big texture",
         {2048, 2048},
         {{0, 0}, {0, 0}},
         {{1280, 0}, {1, 0}},
         {{1280, 720}, {1, 1}},
         true},
        {"a sliver of a big texture",
         {4096, 4096},
         {{0, 0}, {0.9f, 0.9f}},
         {{2, 0}, {1, 0.9f}},
         {{2, 2}, {1, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ClipVertex> pieces;
        engine::SplitForSoftwareFill(c.a, c.b, c.c, c.texture, pieces);
        // The pieces come as a flat list with three corners for each triangle. A list of exactly
        // three is a triangle that was not split.
        ASSERT_EQ(pieces.size() % 3, 0u);
        EXPECT_EQ(pieces.size() > 3, c.split);
        double total = 0;
        for (size_t i = 0; i < pieces.size(); i += 3) {
            EXPECT_TRUE(engine::SafeForSoftwareFill(pieces[i], pieces[i + 1], pieces[i + 2], c.texture));
            total += Area(pieces[i], pieces[i + 1], pieces[i + 2]);
        }
        // Equal areas show that the pieces neither lose part of the triangle nor cover more than
        // it. The tolerance grows with the size: the triangle of 1280 by 720 has 460800 square
        // pixels and may be off by about 461.
        EXPECT_NEAR(total, Area(c.a, c.b, c.c), 1e-3 * Area(c.a, c.b, c.c));
    }
}

}  // namespace
