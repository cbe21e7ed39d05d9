#include "engine/base/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr int kPeriod = 256;

// The lattice's shuffled indices, twice over so that neighbours need no wrap.
// A fixed seed keeps the noise identical on every run.
const std::array<uint8_t, 2 * kPeriod>& Permutation() {
    static const std::array<uint8_t, 2 * kPeriod> table = [] {
        std::array<uint8_t, 2 * kPeriod> p{};
        for (int i = 0; i < kPeriod; ++i) p[i] = static_cast<uint8_t>(i);
        uint32_t state = 0x9E3779B9u;
        for (int i = kPeriod - 1; i > 0; --i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            std::swap(p[i], p[state % static_cast<uint32_t>(i + 1)]);
        }
        for (int i = 0; i < kPeriod; ++i) p[kPeriod + i] = p[i];
        return p;
    }();
    return table;
}

// Eight unit gradients, 45 degrees apart.
double Dot(int hash, double x, double y) {
    constexpr double d = 0.70710678118654752;
    static constexpr double gx[8] = {1, d, 0, -d, -1, -d, 0, d};
    static constexpr double gy[8] = {0, d, 1, d, 0, -d, -1, -d};
    int g = hash & 7;
    return gx[g] * x + gy[g] * y;
}

// 6t^5 - 15t^4 + 10t^3: flat at both ends, so the noise has no creases.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float xIn, float yIn) {
    const auto& p = Permutation();
    double x = xIn, y = yIn;
    double fx = std::floor(x), fy = std::floor(y);
    int xi = static_cast<int>(static_cast<int64_t>(fx) & (kPeriod - 1));
    int yi = static_cast<int>(static_cast<int64_t>(fy) & (kPeriod - 1));
    double dx = x - fx, dy = y - fy;

    int a = p[xi] + yi, b = p[xi + 1] + yi;
    double n00 = Dot(p[a], dx, dy), n10 = Dot(p[b], dx - 1, dy);
    double n01 = Dot(p[a + 1], dx, dy - 1), n11 = Dot(p[b + 1], dx - 1, dy - 1);
    double u = Fade(dx), v = Fade(dy);
    double n = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
    // Unit gradients reach at most sqrt(1/2) in two dimensions.
    double scaled = n * 1.41421356237309505;
    return static_cast<float>(std::clamp(0.5 + 0.5 * scaled, 0.0, 1.0));
}

}  // namespace engine
