/*
 * Keeps one process-wide timeline of named phases and moments, in milliseconds since launch. After
 * Enable, a StartupSpan notes the time when it is made and adds its duration to the phase of its
 * name when it is destroyed, while Mark records a single moment. Finish closes the timeline to new
 * entries, and Report merges phases and moments into one text. Reset empties and reopens the
 * timeline but leaves the enabled flag as it was.
 */
#include "engine/base/StartupProfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace engine::startup {

namespace {

using Clock = std::chrono::steady_clock;

struct Phase {
    std::string name;
    double first = 0, last = 0, total = 0;
    int count = 0;
};
struct Moment {
    std::string name;
    double at = 0;
};

struct Timeline {
    std::mutex lock;  // textures and sound may be made on worker threads
    bool enabled = false;
    bool finished = false;
    std::vector<Phase> phases;
    std::vector<Moment> moments;
};

Timeline& timeline() {
    static Timeline t;
    return t;
}

// How long the process ran before this clock was first read: the kernel
// keeps the start in clock ticks since boot, /proc/uptime the time since boot.
double LaunchOffsetMs() {
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string line;
    double up = 0;
    if (!std::getline(stat, line) || !(uptime >> up)) return 0;
    size_t close = line.rfind(')');  // the program name may hold spaces
    if (close == std::string::npos) return 0;
    // Skipping the bracket and the space after it makes the first field read number 3, so the loop
    // reaches the start time at 22. With an uptime of 5000.50 s and a start at tick 500000, 100
    // ticks a second give 5000 s and a result of 500 ms.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) {
            double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
            return std::max(0.0, (up - started) * 1000.0);
        }
    return 0;
}

struct Origin {
    Clock::time_point zero = Clock::now();
    double offset = LaunchOffsetMs();
};

Origin& origin() {
    static Origin o;
    return o;
}

}  // namespace

void Enable() {
    // Fixes the origin now, so that the first span does not pay for reading the /proc files.
    origin();
    timeline().enabled = true;
}

bool Enabled() { return timeline().enabled; }

double SinceLaunchMs() {
    const Origin& o = origin();
    return o.offset + std::chrono::duration<double, std::milli>(Clock::now() - o.zero).count();
}

StartupSpan::StartupSpan(const char* phase) : phase_(phase) {
    Timeline& t = timeline();
    if (t.enabled && !t.finished) start_ = SinceLaunchMs();
}

StartupSpan::~StartupSpan() {
    // Still -1 when recording was off or finished as the span began.
    if (start_ < 0) return;
    double end = SinceLaunchMs();
    Timeline& t = timeline();
    std::lock_guard<std::mutex> hold(t.lock);
    // A span still open at Finish is dropped whole, not cut short.
    if (t.finished) return;
    auto it = std::find_if(t.phases.begin(), t.phases.end(), [&](const Phase& p) { return p.name == phase_; });
    // A new phase starts with a total and count of 0 because the lines below add this span too.
    // Spans of 10..15 and 40..42 ms give first 10, last 42, total 7, count 2.
    if (it == t.phases.end()) it = t.phases.insert(t.phases.end(), Phase{phase_, start_, end, 0, 0});
    it->first = std::min(it->first, start_);
    it->last = std::max(it->last, end);
    it->total += end - start_;
    ++it->count;
}

void Mark(const char* moment) {
    Timeline& t = timeline();
    if (!t.enabled || t.finished) return;
    // Taken before the lock, so waiting for another thread does not shift the moment.
    double at = SinceLaunchMs();
    std::lock_guard<std::mutex> hold(t.lock);
    t.moments.push_back({moment, at});
}

double MarkMs(const char* moment) {
    Timeline& t = timeline();
    std::lock_guard<std::mutex> hold(t.lock);
    // A moment marked twice keeps both entries; the earlier one in the list answers.
    for (const Moment& m : t.moments)
        if (m.name == moment) return m.at;
    return -1;
}

void Finish() {
    Timeline& t = timeline();
    std::lock_guard<std::mutex> hold(t.lock);
    t.finished = true;
}

std::string Report() {
    Timeline& t = timeline();
    std::lock_guard<std::mutex> hold(t.lock);
    struct Row {
        double at;
        std::string text;
    };
    std::vector<Row> rows;
    char line[200];
    for (const Phase& p : t.phases) {
        std::snprintf(line, sizeof line, "  %8.1f ms .. %8.1f ms  %-16s %8.1f ms in %d part%s", p.first, p.last,
                      p.name.c_str(), p.total, p.count, p.count == 1 ? "" : "s");
        rows.push_back({p.first, line});
    }
    for (const Moment& m : t.moments) {
        std::snprintf(line, sizeof line, "  %8.1f ms              %s", m.at, m.name.c_str());
        rows.push_back({m.at, line});
    }
    // Stable, so at equal times phases stay ahead of marks.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.at < b.at; });
    std::string out = "start-up, from launch:\n";
    for (const Row& r : rows) out += r.text + "\n";
    return out;
}

void Reset() {
    Timeline& t = timeline();
    std::lock_guard<std::mutex> hold(t.lock);
    t.phases.clear();
    t.moments.clear();
    t.finished = false;
}

}  // namespace engine::startup
