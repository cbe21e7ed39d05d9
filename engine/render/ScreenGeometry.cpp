#include "engine/render/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One side of the rectangle: a point is kept when `Inside` holds, and an
// edge that crosses the side is cut where `Cut` puts it.
struct Side {
    int axis;     // 0 = x, 1 = y
    float limit;  // the side's coordinate
    bool keepBelow;
    float Of(Vec2 p) const { return axis == 0 ? p.x : p.y; }
    bool Inside(Vec2 p) const { return keepBelow ? Of(p) <= limit : Of(p) >= limit; }
    ClipVertex Cut(const ClipVertex& a, const ClipVertex& b) const {
        float t = (limit - Of(a.at)) / (Of(b.at) - Of(a.at));
        ClipVertex v{a.at + (b.at - a.at) * t, a.uv + (b.uv - a.uv) * t};
        (axis == 0 ? v.at.x : v.at.y) = limit;  // exactly on the side, whatever the rounding
        return v;
    }
};

// Sutherland-Hodgman against one side; `out` has room for count + 1.
int ClipAgainst(const Side& side, const ClipVertex* in, int count, ClipVertex* out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % count];
        bool aIn = side.Inside(a.at), bIn = side.Inside(b.at);
        if (aIn) out[n++] = a;
        if (aIn != bIn) out[n++] = side.Cut(a, b);
    }
    return n;
}

}  // namespace

int ClipUprightBlock(const ClipVertex* in, const ClipRect& rect, ClipVertex* out) {
    constexpr float kPixelSlack = 1e-3f, kUvSlack = 1e-5f;
    float x0 = in[0].at.x, x1 = x0, y0 = in[0].at.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, in[k].at.x);
        x1 = std::max(x1, in[k].at.x);
        y0 = std::min(y0, in[k].at.y);
        y1 = std::max(y1, in[k].at.y);
    }
    if (x1 - x0 <= kPixelSlack || y1 - y0 <= kPixelSlack) return -1;
    // The texture coordinate at each edge, the same at both its corners.
    float u[2] = {0, 0}, v[2] = {0, 0};
    bool seenU[2] = {false, false}, seenV[2] = {false, false};
    for (int k = 0; k < 4; ++k) {
        const ClipVertex& c = in[k];
        bool left = std::fabs(c.at.x - x0) <= kPixelSlack, right = std::fabs(c.at.x - x1) <= kPixelSlack;
        bool top = std::fabs(c.at.y - y0) <= kPixelSlack, bottom = std::fabs(c.at.y - y1) <= kPixelSlack;
        if (left == right || top == bottom) return -1;  // not at a corner of the box
        int i = right ? 1 : 0, j = bottom ? 1 : 0;
        if (seenU[i] && std::fabs(u[i] - c.uv.x) > kUvSlack) return -1;
        if (seenV[j] && std::fabs(v[j] - c.uv.y) > kUvSlack) return -1;
        u[i] = c.uv.x, v[j] = c.uv.y;
        seenU[i] = seenV[j] = true;
    }
    if (!seenU[0] || !seenU[1] || !seenV[0] || !seenV[1]) return -1;
    float cx0 = std::max(x0, rect.minX), cx1 = std::min(x1, rect.maxX);
    float cy0 = std::max(y0, rect.minY), cy1 = std::min(y1, rect.maxY);
    if (cx0 >= cx1 || cy0 >= cy1) return 0;
    auto uAt = [&](float x) { return u[0] + (u[1] - u[0]) * (x - x0) / (x1 - x0); };
    auto vAt = [&](float y) { return v[0] + (v[1] - v[0]) * (y - y0) / (y1 - y0); };
    float ul = uAt(cx0), ur = uAt(cx1), vt = vAt(cy0), vb = vAt(cy1);
    out[0] = {{cx0, cy0}, {ul, vt}};
    out[1] = {{cx1, cy0}, {ur, vt}};
    out[2] = {{cx1, cy1}, {ur, vb}};
    out[3] = {{cx0, cy1}, {ul, vb}};
    return 4;
}

int ClipConvexToRect(const ClipVertex* in, int count, const ClipRect& rect, ClipVertex* out) {
    const Side sides[4] = {{0, rect.minX, false}, {0, rect.maxX, true}, {1, rect.minY, false}, {1, rect.maxY, true}};
    ClipVertex a[kMaxClippedQuad], b[kMaxClippedQuad];
    count = std::min(count, 4);
    std::copy(in, in + count, a);
    ClipVertex* from = a;
    ClipVertex* to = b;
    for (const Side& side : sides) {
        count = ClipAgainst(side, from, count, to);
        if (count < 3) return 0;
        std::swap(from, to);
    }
    std::copy(from, from + count, out);
    return count;
}

namespace {

ClipVertex Middle(const ClipVertex& a, const ClipVertex& b) { return {(a.at + b.at) * 0.5f, (a.uv + b.uv) * 0.5f}; }

// Deep enough for a triangle of any on-screen size; a safety net only.
constexpr int kMaxSplitDepth = 6;

void Split(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec2 texturePixels, int depth,
           std::vector<ClipVertex>& out) {
    if (depth >= kMaxSplitDepth || SafeForSoftwareFill(a, b, c, texturePixels)) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    ClipVertex ab = Middle(a, b), bc = Middle(b, c), ca = Middle(c, a);
    Split(a, ab, ca, texturePixels, depth + 1, out);
    Split(ab, b, bc, texturePixels, depth + 1, out);
    Split(ca, bc, c, texturePixels, depth + 1, out);
    Split(ab, bc, ca, texturePixels, depth + 1, out);
}

}  // namespace

bool SafeForSoftwareFill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec2 texturePixels) {
    // The filler works in half pixels, so its doubled area is four times
    // ours; it multiplies that by a texel coordinate. Half the int range
    // leaves room for its rounding.
    Vec2 ab = b.at - a.at, ac = c.at - a.at;
    double doubledArea = std::fabs(double(ab.x) * ac.y - double(ab.y) * ac.x);
    double texel = 1;
    for (const ClipVertex* v : {&a, &b, &c})
        texel = std::max({texel, std::fabs(double(v->uv.x) * texturePixels.x) + 1,
                          std::fabs(double(v->uv.y) * texturePixels.y) + 1});
    return 4 * (doubledArea + 1) * texel < double(1 << 30);
}

void SplitForSoftwareFill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec2 texturePixels,
                          std::vector<ClipVertex>& out) {
    Split(a, b, c, texturePixels, 0, out);
}

}  // namespace engine
