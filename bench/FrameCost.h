// Shared by the frame-cost benchmarks: the figures measured before the
// work on frame cost (bench/before.txt), printed beside today's, and a level
// played in the process with the character kept busy.
#pragma once

#include "engine/core.h"
#include "engine/input.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// "name value" lines; # starts a comment.
inline std::map<std::string, double> ReadBefore(const std::string& path) {
    std::map<std::string, double> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        double value;
        if (words >> name >> value) out[name] = value;
    }
    return out;
}

inline std::string Before(const std::map<std::string, double>& before, const std::string& name, const char* format) {
    auto it = before.find(name);
    if (it == before.end()) return "before: not measured";
    char text[64];
    std::snprintf(text, sizeof text, format, it->second);
    return std::string("before ") + text;
}

// Runs right, then left, four seconds each, jumping now and then: the
// character crosses the screen, the camera follows.
inline void KeepBusy(engine::Game& game, int frame) {
    using engine::Control;
    auto& in = game.input();
    in.Set(engine::Input::Source::Script, Control::Right, (frame / 240) % 2 == 0);
    in.Set(engine::Input::Source::Script, Control::Left, (frame / 240) % 2 == 1);
    in.Set(engine::Input::Source::Script, Control::Jump, frame % 40 < 2);
}

// Microseconds a frame over `frames` frames of a loaded game.
inline double MicrosecondsPerFrame(engine::Game& game, int frames) {
    int frame = 0;
    game.pollInput = [&](engine::Game& g) { KeepBusy(g, frame); };
    auto start = std::chrono::steady_clock::now();
    for (frame = 1; frame <= frames; ++frame) game.Frame(1.0 / 60);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    game.pollInput = nullptr;
    return seconds / frames * 1e6;
}

// `make bench SHORT=1` (CI): a taste of each benchmark, so none can rot unseen.
inline bool Short() {
    const char* s = std::getenv("HOPVAULT_BENCH_SHORT");
    return s && *s && std::string(s) != "0";
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace bench
