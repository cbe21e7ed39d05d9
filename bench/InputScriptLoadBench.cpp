// How long an input script takes to read, by the order of its lines: in
// frame order (what a recording writes), reversed and shuffled (what a
// hand-edited or hostile file may hold). Reading must grow with the number
// of lines, whatever their order.
//
//   build/InputScriptLoadBench
#include "app/InputScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Script(std::vector<uint64_t> frames) {
    std::string text;
    for (uint64_t f : frames) text += std::to_string(f) + (f % 2 ? " down Right\n" : " up Right\n");
    return text;
}

std::vector<uint64_t> InOrder(size_t lines) {
    std::vector<uint64_t> frames(lines);
    for (size_t i = 0; i < lines; ++i) frames[i] = i + 1;
    return frames;
}

double SecondsToRead(const std::string& text) {
    auto start = std::chrono::steady_clock::now();
    std::istringstream in(text);
    app::InputScript script = app::InputScript::Parse(in, "bench");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (script.events().empty()) std::printf("(no events read)\n");
    return seconds;
}

}  // namespace

int main() {
    std::mt19937 random(27);
    struct Case {
        const char* order;
        size_t lines;
    };
    for (const Case& c : {Case{"in order", 100'000}, Case{"reversed", 100'000}, Case{"shuffled", 100'000},
                          Case{"in order", 300'000}, Case{"reversed", 300'000}, Case{"shuffled", 300'000}}) {
        std::vector<uint64_t> frames = InOrder(c.lines);
        if (c.order[0] == 'r') std::reverse(frames.begin(), frames.end());
        if (c.order[0] == 's') std::shuffle(frames.begin(), frames.end(), random);
        std::printf("input script load: %7zu lines %-8s %8.3f s\n", c.lines, c.order, SecondsToRead(Script(frames)));
    }
}
