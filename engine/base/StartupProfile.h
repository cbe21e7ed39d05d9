// Where the time of a start goes: a timeline of the phases from launch to
// the first picture and to a level on screen (--profile-startup).
//
// A phase (window, renderer, font, textures, audio synthesis, level load...)
// is timed by a StartupSpan around the work; the same phase may run many
// times (every picture rasterised counts towards "textures") and phases may
// nest (the level load synthesises its sounds). Marks are moments: the window
// shown, the first frame presented. Recording stops at Finish(), so what the
// timeline shows is the start and nothing after it.
//
// Off by default; then a span costs one test of a flag.
#pragma once

#include <string>

namespace engine::startup {

void Enable();
bool Enabled();
// Milliseconds since the process was launched (from the kernel's record of
// the start, so the loading of the program counts too).
double SinceLaunchMs();

class StartupSpan {
public:
    explicit StartupSpan(const char* phase);
    ~StartupSpan();
    StartupSpan(const StartupSpan&) = delete;
    StartupSpan& operator=(const StartupSpan&) = delete;

private:
    const char* phase_;
    double start_ = -1;
};

void Mark(const char* moment);
// The time of a mark; negative when it has not happened.
double MarkMs(const char* moment);
void Finish();

// The timeline as text: one line per phase (first start, last end, time
// spent in it and how often), one per mark, in order of time.
std::string Report();
// Forgets everything recorded (tests).
void Reset();

}  // namespace engine::startup
