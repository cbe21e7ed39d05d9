// Game time. Frame durations are game time: scaled by the time scale, so a
// time scale of 0 stops game time, physics steps and game-time waits.
// Inside a physics step, deltaTime() is the physics step length.
#pragma once

#include <cstdint>

namespace engine::Time {

constexpr float kFixedDeltaTime = 0.02f;  // seconds of game time per physics step

float deltaTime();          // game seconds of this frame (or of the physics step)
float unscaledDeltaTime();  // real seconds of this frame
float fixedDeltaTime();     // physics step length, 0.02 s
double time();              // game seconds since the game started
double unscaledTime();      // real seconds since the game started
float timeScale();
void SetTimeScale(float scale);  // clamped to >= 0
uint64_t frameCount();           // frames completed so far
bool inFixedStep();
// Counts frames begun (the first frame is 1; 0 before it). Tells apart work
// done before a frame from work done during it.
uint64_t frameSerial();

// Driven by the main loop only.
struct Clock {
    static void Reset();
    static void BeginFrame(double realSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void EndFrame();
};

}  // namespace engine::Time
