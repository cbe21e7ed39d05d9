#include "engine/base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::PerlinNoise;

namespace {
// A grid over negative and positive coordinates, off the lattice.
template <class F>
void ForGrid(F&& f) {
    for (float x = -20.3f; x < 20; x += 0.37f)
        for (float y = -20.1f; y < 20; y += 0.29f) f(x, y);
}
}  // namespace

TEST(PerlinNoise, StaysWithinZeroToOneAndUsesMostOfIt) {
    float lo = 1, hi = 0;
    ForGrid([&](float x, float y) {
        float n = PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f) << x << ", " << y;
        ASSERT_LE(n, 1.0f) << x << ", " << y;
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    });
    // A shake scaled by 2n - 1 must reach well towards both of its limits.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsOneHalfOnWholeNumbersAndRepeatsEvery256) {
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) EXPECT_FLOAT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << ", " << y;
    ForGrid([](float x, float y) { ASSERT_NEAR(PerlinNoise(x + 256, y - 512), PerlinNoise(x, y), 1e-4f); });
}

TEST(PerlinNoise, ChangesSmoothlyWithNoJumps) {
    // The fastest the noise can change is a few units per unit, so a step of
    // 0.01 moves it by a few hundredths at most, across lattice lines too.
    float largest = 0;
    ForGrid([&](float x, float y) {
        largest = std::max(largest, std::fabs(PerlinNoise(x + 0.01f, y) - PerlinNoise(x, y)));
        largest = std::max(largest, std::fabs(PerlinNoise(x, y + 0.01f) - PerlinNoise(x, y)));
    });
    EXPECT_LT(largest, 0.03f);
    EXPECT_GT(largest, 0.0f);
}

TEST(PerlinNoise, NeighbouringRowsMoveIndependently) {
    // The camera shake reads rows 0 to 5, one per axis; rows that moved
    // together would shake along a diagonal only.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            double sum = 0, sa = 0, sb = 0;
            for (int i = 0; i < 2000; ++i) {
                float t = i * 0.173f;
                double u = PerlinNoise(float(a), t) - 0.5, v = PerlinNoise(float(b), t) - 0.5;
                sum += u * v;
                sa += u * u;
                sb += v * v;
            }
            EXPECT_LT(std::fabs(sum / std::sqrt(sa * sb)), 0.5) << "rows " << a << " and " << b;
        }
}
