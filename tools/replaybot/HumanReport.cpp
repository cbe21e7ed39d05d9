/*
 * Measures how hard levels are and prints the results as a table. MeasureAll forks workers that
 * call MeasureLevel for their share of the levels and send each result through a pipe as one line
 * of text, written by Encode and read back by Decode. HumanReport prints the gathered results in
 * the order asked for, with Verdict's complaints, then the mean share won by world and difficulty.
 * A level that fails to measure carries the reason in its `error` field, so the other levels still
 * get their rows.
 */
#include "tools/replaybot/HumanReport.h"

#include "progress/ProgressKeys.h"
#include "tools/replaybot/HumanModel.h"
#include "tools/replaybot/RowTargets.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace replaybot {

namespace fs = std::filesystem;

namespace {

constexpr int kWindowUpTo = 3;  // the press windows are looked for up to this error (frames)

}  // namespace

LevelDifficulty MeasureLevel(const std::string& scene, const std::string& content, int attempts, bool trace) {
    auto start = std::chrono::steady_clock::now();
    LevelDifficulty d;
    d.scene = scene;
    try {
        std::string replay = (fs::path(content) / "levels" / (scene + ".replay")).string();
        if (!fs::exists(replay)) throw std::runtime_error("no replay (" + replay + ")");
        // The clean run and TightestPress must share these settings, seed included, because a
        // moved press is judged by comparing places frame by frame with the clean run. PlayHuman
        // puts its own seed into a copy.
        PlaySettings settings{scene, content, 20000};
        HumanModel model;
        bool won = false;
        CleanRun run = RecordCleanRun(settings, app::InputScript::Load(replay), model, won);
        if (!won) throw std::runtime_error("its replay does not win");
        std::vector<float> deaths;
        for (int i = 1; i <= attempts; ++i) {
            // Left empty without `trace`, which makes PlayHuman skip formatting its lines.
            std::function<void(const std::string&)> say;
            if (trace)
                say = [&](const std::string& line) { std::fprintf(stderr, "%s %d: %s\n", scene.c_str(), i, line.c_str()); };
            HumanAttempt a = PlayHuman(settings, run, static_cast<uint64_t>(i), model, say);
            ++d.attempts;
            if (a.won) {
                ++d.wins;
                // Deaths count only from attempts that won; with no win the median keeps its
                // initial value.
                deaths.push_back(static_cast<float>(a.deaths));
            }
        }
        if (!deaths.empty()) d.medianDeathsPerWin = Median(deaths);
        // The costly part: each jump is replayed with its press moved both ways, first by 3
        // frames, then by 1 and 2 if that fails. A jump that wins at 1 but not at 2 has window 1.
        PressWindow w = TightestPress(settings, run, kWindowUpTo);
        d.window = w.window;
        d.windowFrame = w.frame;
        d.presses = w.presses;
        d.tightPresses = w.tight;
    } catch (const std::exception& e) {
        d.error = e.what();
        // An empty `error` means success to HumanReport, so a failure must never leave it empty.
        if (d.error.empty()) d.error = "failed";
    }
    d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return d;
}

std::string Encode(const LevelDifficulty& d) {
    std::ostringstream s;
    std::string error = d.error;
    // Tabs part the fields and a newline ends the record, so neither may occur inside the message.
    for (char& c : error)
        if (c == '\t' || c == '\n') c = ' ';
    // Decode reads these by position, so both must change together. `error` stays last because it
    // may be empty.
    s << d.scene << '\t' << d.attempts << '\t' << d.wins << '\t' << d.medianDeathsPerWin << '\t' << d.window << '\t'
      << d.windowFrame << '\t' << d.presses << '\t' << d.tightPresses << '\t' << d.seconds << '\t' << error;
    return s.str();
}

bool Decode(const std::string& line, LevelDifficulty& d) {
    std::istringstream s(line);
    std::string field;
    std::vector<std::string> f;
    while (std::getline(s, field, '\t')) f.push_back(field);
    // getline yields no field after a trailing tab, so a success gives 9 fields and a failure 10.
    if (f.size() < 9) return false;
    try {
        d.scene = f[0];
        d.attempts = std::stoi(f[1]);
        d.wins = std::stoi(f[2]);
        d.medianDeathsPerWin = std::stof(f[3]);
        d.window = std::stoi(f[4]);
        d.windowFrame = std::stoi(f[5]);
        d.presses = std::stoi(f[6]);
        d.tightPresses = std::stoi(f[7]);
        d.seconds = std::stod(f[8]);
        d.error = f.size() > 9 ? f[9] : "";
    } catch (const std::exception&) {
        // `d` may be partly filled by now; the caller must drop it.
        return false;
    }
    return true;
}

namespace {

// Runs the levels in `jobs` forked workers, each taking every jobs-th level
// (forked before this process has made any game), and gathers their lines.
std::vector<LevelDifficulty> MeasureAll(const std::vector<std::string>& scenes, const std::string& content,
                                        int attempts, int jobs, bool trace) {
    // At most one worker per level, and at least one: 8 jobs for 3 levels become 3, and an empty
    // list still gets one worker, which does nothing.
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(scenes.size())));
    struct Worker {
        pid_t pid;
        // The read end of the worker's pipe, closed by the parent once drained.
        int from;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for a worker");
        // A child inherits unwritten stdio buffers, so text still pending here could come out
        // twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start a worker");
        if (pid == 0) {
            close(fds[0]);
            // With 3 jobs and 7 levels, worker 0 takes levels 0, 3 and 6, worker 1 takes 1 and 4,
            // worker 2 takes 2 and 5.
            for (size_t i = static_cast<size_t>(w); i < scenes.size(); i += static_cast<size_t>(jobs)) {
                LevelDifficulty d = MeasureLevel(scenes[i], content, attempts, trace);
                std::string line = Encode(d) + "\n";
                if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
                std::fprintf(stderr, "  %s measured in %.0f s\n", d.scene.c_str(), d.seconds);
            }
            close(fds[1]);
            // Leaves without running the exit handlers and static destructors copied from the
            // parent.
            _exit(0);
        }
        // While the parent holds a write end, its read loop would never see the end of the data.
        // Closing it before the next fork also keeps later workers from inheriting it.
        close(fds[1]);
        workers.push_back({pid, fds[0]});
    }
    std::map<std::string, LevelDifficulty> got;
    // Workers are drained one after another; one whose pipe fills up merely waits for its turn.
    // Reading comes before waitpid, since a worker blocked on a full pipe would never exit.
    for (auto& w : workers) {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(w.from, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        close(w.from);
        int status = 0;
        waitpid(w.pid, &status, 0);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            LevelDifficulty d;
            if (Decode(line, d)) got[d.scene] = d;
        }
    }
    std::vector<LevelDifficulty> out;
    // Levels whose line never arrived are found here by name, whatever the worker's exit status
    // was.
    for (const auto& s : scenes) {
        auto it = got.find(s);
        if (it != got.end()) {
            out.push_back(it->second);
        } else {
            LevelDifficulty lost;
            lost.scene = s;
            lost.error = "its worker stopped before measuring it";
            out.push_back(lost);
        }
    }
    return out;
}

// Each complaint starts with a space so that it can follow the table row directly; an empty result
// means no target was missed. A level without targets is checked for its press window only.
std::string Verdict(const LevelDifficulty& d) {
    std::string out;
    const RowTargets* t = TargetsOf(d.scene);
    float share = d.attempts ? static_cast<float>(d.wins) / static_cast<float>(d.attempts) : 0.f;
    // The small margin keeps float rounding from failing a share that sits exactly on its target.
    if (t && share + 1e-6f < t->minWinShare) out += " too hard";
    if (t && share > t->maxWinShare + 1e-6f) out += " too easy";
    if (d.presses && d.window < kMinWindowFrames) out += " tight press";
    return out;
}

}  // namespace

// Returns 1 only when some level could not be measured; missed targets are printed but do not
// change the result.
int HumanReport(const std::vector<std::string>& scenes, const std::string& content, int attempts, int jobs,
                bool trace) {
    std::vector<LevelDifficulty> all = MeasureAll(scenes, content, attempts, jobs, trace);
    std::printf("%-22s %5s %7s %8s %7s %6s %7s\n", "level", "wins", "share", "deaths", "window", "at", "tight");
    int bad = 0, missed = 0;
    // world -> difficulty -> shares
    std::map<std::string, std::map<std::string, std::vector<float>>> rows;
    for (const auto& d : all) {
        if (!d.error.empty()) {
            std::printf("%-22s cannot be measured: %s\n", d.scene.c_str(), d.error.c_str());
            ++bad;
            continue;
        }
        float share = d.attempts ? static_cast<float>(d.wins) / static_cast<float>(d.attempts) : 0.f;
        char deaths[16] = "-", window[16] = "-";
        if (d.medianDeathsPerWin >= 0) std::snprintf(deaths, sizeof deaths, "%.1f", d.medianDeathsPerWin);
        // The search stops at kWindowUpTo, so a window of 3 prints as "3+": the true one may be
        // wider.
        if (d.presses) std::snprintf(window, sizeof window, "%d%s", d.window, d.window >= kWindowUpTo ? "+" : "");
        std::string verdict = Verdict(d);
        missed += verdict.empty() ? 0 : 1;
        char tight[16];
        std::snprintf(tight, sizeof tight, "%d/%d", d.tightPresses, d.presses);
        std::printf("%-22s %2d/%-2d %6.0f%% %8s %7s %6d %7s%s\n", d.scene.c_str(), d.wins, d.attempts, 100 * share,
                    deaths, window, d.windowFrame, tight, verdict.c_str());
        if (auto wd = progress::WorldAndDifficultyOf(d.scene)) rows[wd->first][wd->second].push_back(share);
    }
    std::printf("\nrow means of the share won (Easy >= 90%%, Normal >= 70%%, Hard 35-90%%, Expert 10-70%%)\n");
    std::printf("%-10s", "world");
    for (const char* diff : progress::kDifficulties) std::printf(" %7s", diff);
    std::printf("  falling\n");
    for (const char* world : progress::kWorlds) {
        auto it = rows.find(world);
        if (it == rows.end()) continue;
        std::printf("%-10s", world);
        // Above any possible share, so the first difficulty present passes.
        float before = 2;
        bool falling = true;
        for (const char* diff : progress::kDifficulties) {
            auto r = it->second.find(diff);
            if (r == it->second.end()) {
                std::printf(" %7s", "-");
                continue;
            }
            float sum = 0;
            for (float v : r->second) sum += v;
            float mean = sum / static_cast<float>(r->second.size());
            std::printf(" %6.0f%%", 100 * mean);
            // The fall must be strict: means of 95%, 80% and 80% give "no". A difficulty without
            // results is skipped, and the next is compared with the last one present.
            falling = falling && mean < before;
            before = mean;
        }
        std::printf("  %s\n", falling ? "yes" : "no");
    }
    std::printf("%zu levels, %d attempts each (seeds 1 to %d): %d miss a target%s\n", all.size(), attempts, attempts,
                missed, bad ? (", " + std::to_string(bad) + " could not be measured").c_str() : "");
    return bad ? 1 : 0;
}

}  // namespace replaybot
