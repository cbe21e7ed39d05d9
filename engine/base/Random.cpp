/*
 * Range and Value draw from one 64-bit Mersenne Twister that starts from kHeadlessSeed, so until
 * it is reseeded the same calls give the same numbers.
 */
#include "engine/base/Random.h"

#include <random>

namespace engine::Random {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{kHeadlessSeed};
    return generator;
}
}  // namespace

void Seed(uint64_t seed) { Generator().seed(seed); }

void SeedFromDevice() { Generator().seed((uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()); }

int32_t Range(int32_t min, int32_t max) {
    // The distribution includes both its ends, hence max - 1 below; an empty range returns first
    // and leaves the generator's sequence where it was.
    if (max <= min) return min;
    return std::uniform_int_distribution<int32_t>(min, max - 1)(Generator());
}

float Range(float min, float max) {
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

float Value() { return Range(0.0f, 1.0f); }

int32_t RangeOtherThan(int32_t& last, int32_t min, int32_t max, const std::function<int32_t(int32_t, int32_t)>& draw) {
    const bool another = max - min >= 2 || (max - min == 1 && min != last);
    if (!another) return last = min;
    int32_t n;
    do n = draw(min, max);
    while (n == last);
    return last = n;
}

}  // namespace engine::Random
