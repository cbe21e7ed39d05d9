// Cutting screen geometry down to what a renderer can fill safely.
//
// SDL's software renderer fills a turned triangle with 32-bit fixed-point
// sums of texel coordinates times the triangle's area; a large triangle from
// a large texture overflows them and reads outside the texture (a crash).
// The renderer therefore hands it only on-screen triangles, split until
// each is small enough for its texture. Units: pixels of the target and of
// the texture.
#pragma once

#include "engine/base.h"

#include <vector>

namespace engine {

struct ClipVertex {
    Vec2 at;  // position
    Vec2 uv;  // texture coordinate 0..1, carried linearly along the edges
};

struct ClipRect {
    float minX, minY, maxX, maxY;
    bool Contains(Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

// The most vertices a convex quad can have after clipping to a rectangle.
inline constexpr int kMaxClippedQuad = 8;

// Cuts the convex polygon `in` (`count` vertices, at most 4) to `rect` and
// writes the result to `out` (room for kMaxClippedQuad). Returns the number
// of vertices written: 0 when nothing of it is inside, else 3 or more, in
// the same winding as `in`.
int ClipConvexToRect(const ClipVertex* in, int count, const ClipRect& rect, ClipVertex* out);

// A quad that is an upright rectangle on screen showing its picture upright
// (mirrored or not: u changes only across, v only down), cut to `rect` as a
// rectangle: four corners clockwise from the top-left (top-left, top-right,
// bottom-right, bottom-left) whose edges are exactly straight, so that the
// software renderer copies it as a block. Returns 4, or 0 when nothing of
// it is inside, or -1 when the quad is not such a block (turned, sheared,
// or too thin to tell).
int ClipUprightBlock(const ClipVertex* in, const ClipRect& rect, ClipVertex* out);

// Whether the software renderer fills this triangle from a texture of
// `texturePixels` without overflowing its sums.
bool SafeForSoftwareFill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec2 texturePixels);

// Appends the triangle to `out` (three vertices a triangle), halving its
// edges until every piece is safe for the software renderer.
void SplitForSoftwareFill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec2 texturePixels,
                          std::vector<ClipVertex>& out);

}  // namespace engine
