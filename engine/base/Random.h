// The game's uniform random numbers, from one generator so that a run can be
// repeated: headless runs seed it with a fixed number (replays and tests play
// the same every time); a window seeds it from the device.
#pragma once

#include <cstdint>
#include <functional>

namespace engine::Random {

void Seed(uint64_t seed);
void SeedFromDevice();
// Whole number in [min, max) (min when the range is empty).
int32_t Range(int32_t min, int32_t max);
// Number in [min, max).
float Range(float min, float max);
float Value();  // [0, 1)

// A whole number in [min, max) other than `last`, from `draw` (a uniform draw
// in [min, max)), and kept in `last`: a background or a view never shows
// twice in a row. A range holding no number but `last` gives min instead of
// drawing for ever.
int32_t RangeOtherThan(int32_t& last, int32_t min, int32_t max, const std::function<int32_t(int32_t, int32_t)>& draw);

constexpr uint64_t kHeadlessSeed = 20261223;

}  // namespace engine::Random
