// Two-dimensional Perlin (gradient) noise: a smooth, repeatable wobble for
// camera shakes and anything else that should move by chance but not jump.
//
// PerlinNoise(x, y) lies in 0..1 and is 0.5 at every point whose coordinates
// are both whole numbers; it changes over about one unit in each axis and
// repeats every 256 units. The same arguments always give the same value, on
// every run and machine (a fixed, built-in gradient table).
#pragma once

namespace engine {

float PerlinNoise(float x, float y);

}  // namespace engine
