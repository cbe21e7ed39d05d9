// Frames at the display's rate on every renderer. Where presenting waits
// for the display (vsync), the pacer stays out of the way; where it returns
// at once (the software renderer, or a GL driver that ignores the swap
// interval), the pacer sleeps away the rest of each display period, so the
// game draws no more frames than the display shows and leaves the CPU idle
// in between.
#pragma once

#include <chrono>
#include <string>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // `rendererVsync`: the renderer was made with vsync (it may still not wait).
    FramePacer(double refreshHz, bool rendererVsync);

    // Around the renderer's present.
    void BeforePresent() { presentStart_ = Clock::now(); }
    void AfterPresent();

    double period() const { return period_; }
    // Whether presenting has been seen to take a good part of a period:
    // it waits for the display (or the driver draws in it); no sleeping then.
    bool vsynced() const { return presentShare_ > kVsyncShare; }
    // For --frame-stats: how the frames were paced and the CPU they cost.
    // Read it before the game and its window go.
    std::string Summary() const;

private:
    static constexpr double kVsyncShare = 0.25;  // presents taking this much of a period wait for the display
    double period_;
    bool rendererVsync_;
    double presentSeconds_ = 0;  // over the counted frames
    double presentShare_ = 0;  // smoothed: time in present / period
    Clock::time_point presentStart_{}, next_{};
    long frames_ = 0, slept_ = 0;
    double sleptSeconds_ = 0;
    Clock::time_point firstFrame_{};
    double cpuAtFirst_ = -1;
};

// The refresh rate of the display the window is on, or 60 when it is not told.
double DisplayRefreshHz(void* sdlWindow);

}  // namespace app
