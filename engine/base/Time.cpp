/*
 * Holds the one clock record behind the free functions, which read it, while the main loop
 * advances it through Clock. BeginFrame opens a frame, BeginFixedStep and EndFixedStep bracket a
 * physics step and switch what deltaTime() returns, and EndFrame counts the frame as done.
 */
#include "engine/base/Time.h"

#include <algorithm>

namespace engine::Time {
namespace {
struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    uint64_t frameSerial = 0;
    bool inFixedStep = false;
} s;
}  // namespace

float deltaTime() { return s.inFixedStep ? kFixedDeltaTime : s.deltaTime; }
float unscaledDeltaTime() { return s.unscaledDeltaTime; }
float fixedDeltaTime() { return kFixedDeltaTime; }
double time() { return s.time; }
double unscaledTime() { return s.unscaledTime; }
float timeScale() { return s.timeScale; }
void SetTimeScale(float scale) { s.timeScale = std::max(0.0f, scale); }
uint64_t frameCount() { return s.frameCount; }
bool inFixedStep() { return s.inFixedStep; }
uint64_t frameSerial() { return s.frameSerial; }

void Clock::Reset() { s = State{}; }
void Clock::BeginFrame(double realSeconds) {
    ++s.frameSerial;
    s.unscaledDeltaTime = static_cast<float>(realSeconds);
    // The scale is read once, here, so SetTimeScale called mid-frame shows from the next
    // BeginFrame: 0.02 real seconds at scale 0.5 give 0.01.
    s.deltaTime = static_cast<float>(realSeconds * s.timeScale);
    s.unscaledTime += realSeconds;
    s.time += realSeconds * s.timeScale;
}
void Clock::BeginFixedStep() { s.inFixedStep = true; }
void Clock::EndFixedStep() { s.inFixedStep = false; }
void Clock::EndFrame() { ++s.frameCount; }

}  // namespace engine::Time
