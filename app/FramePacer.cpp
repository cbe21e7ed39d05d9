/*
 * Measures how long each present takes and sleeps until the next beat when presenting does not
 * wait for the display. BeforePresent must come before each AfterPresent, which updates the
 * smoothed share, the counters and the deadline. Summary reports on the frames after the warm-up.
 */
#include "app/FramePacer.h"

#include <SDL.h>

#include <sys/resource.h>

#include <cstdio>
#include <thread>

namespace app {

namespace {

// User and system time of the whole process, all threads together, so the share in Summary can
// exceed 100%.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

constexpr int kWarmUpFrames = 60;  // the first second loads pictures; it is not counted

}  // namespace

FramePacer::FramePacer(double refreshHz, bool rendererVsync)
    : period_(1.0 / (refreshHz > 0 ? refreshHz : 60)), rendererVsync_(rendererVsync) {}

void FramePacer::AfterPresent() {
    const auto now = Clock::now();
    const double present = std::chrono::duration<double>(now - presentStart_).count();
    // The first present sets the share, later ones move it by a tenth. From 0, presents that fill
    // the period give 0.1, 0.19 and 0.271, so the third passes the 0.25 limit.
    presentShare_ = frames_ == 0 ? present / period_ : presentShare_ * 0.9 + present / period_ * 0.1;
    ++frames_;
    if (frames_ > kWarmUpFrames) presentSeconds_ += present;
    if (frames_ == kWarmUpFrames) {
        firstFrame_ = now;
        cpuAtFirst_ = CpuSeconds();
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_));
    if (vsynced()) {
        // Keeps the deadline one period ahead, so pacing can take over smoothly if presents stop
        // waiting.
        next_ = now + period;
        return;
    }
    // Counting from the last deadline rather than from now keeps a sleep that ran long from
    // delaying every later frame.
    next_ = next_ == Clock::time_point{} ? now + period : next_ + period;
    if (next_ <= now) {
        // Late (a slow frame): start the beat afresh rather than rush to catch up.
        if (now - next_ > period) next_ = now;
        return;
    }
    std::this_thread::sleep_until(next_);
    if (frames_ > kWarmUpFrames) {
        ++slept_;
        sleptSeconds_ += std::chrono::duration<double>(next_ - now).count();
    }
}

std::string FramePacer::Summary() const {
    char line[256];
    const double hz = 1.0 / period_;
    // Also keeps the divisions below from a count of zero: at frame 60 nothing is counted yet, at
    // frame 100 it is 40.
    if (frames_ <= kWarmUpFrames || cpuAtFirst_ < 0) {
        std::snprintf(line, sizeof line, "pacing: %.0f Hz display, too few frames to tell", hz);
        return line;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - firstFrame_).count();
    const double cpu = wall > 0 ? (CpuSeconds() - cpuAtFirst_) / wall * 100 : 0;
    const long counted = frames_ - kWarmUpFrames;
    std::snprintf(line, sizeof line,
                  "pacing: %.0f Hz display, renderer vsync %s; presenting took %.2f ms a frame%s; the pacer slept in "
                  "%ld of %ld frames, %.2f ms a frame; CPU %.0f%% of a core",
                  hz, rendererVsync_ ? "asked" : "none", presentSeconds_ / double(counted) * 1000,
                  vsynced() ? " (it waits: vsync or the driver's own drawing)" : " (it does not wait)", slept_, counted,
                  sleptSeconds_ / double(counted) * 1000, cpu);
    return line;
}

double DisplayRefreshHz(void* sdlWindow) {
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when it does not know it, which falls back to 60 like a failed call.
    if (sdlWindow && SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(sdlWindow), &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace app
