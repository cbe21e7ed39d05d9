// The replay bot: finds a winning replay for a level, and reports how tight
// the shipped replays are.
//
//   build/hopvault_replaybot SCENE OUT.replay [--route "LEGS"] [--hints FILE]
//                            [--fire FRAME...] [--max-frames N] [--rounds N] [--jobs N] [--content DIR]
//   build/hopvault_replaybot --report [SCENE[=REPLAY]...] [--about] [--content DIR]
//   build/hopvault_replaybot --human N [SCENE...] [--jobs N] [--trace] [--content DIR]
//
// The search holds the controls of each leg of the route (Right to the end
// when no route is given; tools/replaybot/RouteHints.h has the format) and
// looks for the frames to press Jump in, one obstacle at a time: whenever a
// try dies, falls or stalls, it tries a press at each frame of the second
// before it in which a jump could start (on the ground or at a wall) and
// keeps the one that gets furthest. It writes the replay and its tightness.
//
// The report plays replays (every offered level of levels/scenes.json with a
// levels/<scene>.replay when none is named) and prints one line per level:
// the countdown, the win frame, the spare countdown seconds at the win, the
// near misses, the closest of them, the close falls and the deaths on the
// way (BotRun.h says what counts), the run's length in seconds and the share
// of the countdown it left, marked where they miss the row's targets
// (RowTargets.h); then each row's median length. Both play as the headless
// runner does.
//
// --human plays N attempts of each level as a human-like player would
// (HumanModel.h), `--jobs` levels at a time, and prints per level the share
// of attempts won, the median deaths per win and the tightest press window
// of the clean run; then each world's row means. HumanReport.cpp.
#include "app/Runtime.h"
#include "engine/platform.h"
#include "progress/ProgressKeys.h"
#include "tools/replaybot/BotRun.h"
#include "tools/replaybot/HumanReport.h"
#include "tools/replaybot/RowTargets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Args {
    bool report = false;
    int human = 0;  // attempts per level of the human-like player
    bool trace = false;  // and what it does in each, on stderr
    bool about = false;  // the report adds each level's sketch comment
    std::vector<std::string> positional;
    std::string content = HOPVAULT_SOURCE_DIR;
    std::string route, hintsFile;
    std::vector<int> fires;
    int maxFrames = 6000;
    int rounds = 80;
    int jobs = 4;  // processes playing a round's tries side by side
};

void Usage() {
    std::cerr << "usage: hopvault_replaybot SCENE OUT.replay [--route \"LEGS\"] [--hints FILE] [--fire FRAME...]\n"
                 "                          [--max-frames N] [--rounds N] [--jobs N] [--content DIR]\n"
                 "       hopvault_replaybot --report [SCENE[=REPLAY]...] [--about] [--content DIR]\n"
                 "       hopvault_replaybot --human N [SCENE...] [--jobs N] [--trace] [--content DIR]\n";
}

int Int(const std::string& flag, const std::string& v) {
    size_t used = 0;
    int n = 0;
    try {
        n = std::stoi(v, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != v.size() || v.empty() || n <= 0) throw std::invalid_argument(flag + " takes a positive whole number");
    return n;
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    bool inFires = false;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(s + " needs a value");
            return argv[++i];
        };
        if (s == "--report") a.report = true;
        else if (s == "--about") a.about = true;
        else if (s == "--human") a.human = Int(s, value());
        else if (s == "--trace") a.trace = true;
        else if (s == "--content") a.content = value();
        else if (s == "--route") a.route = value();
        else if (s == "--hints") a.hintsFile = value();
        else if (s == "--max-frames") a.maxFrames = Int(s, value());
        else if (s == "--rounds") a.rounds = Int(s, value());
        else if (s == "--jobs") a.jobs = Int(s, value());
        else if (s == "--fire") inFires = true;
        else if (s.rfind("--", 0) == 0) throw std::invalid_argument("unknown option " + s);
        else if (inFires) a.fires.push_back(Int("--fire", s));
        else a.positional.push_back(s);
        if (s != "--fire" && s.rfind("--", 0) == 0) inFires = false;
    }
    return a;
}

// The bot's search (above): returns 0 with the replay written, 1 when no win was found.
int Search(const Args& a) {
    if (a.positional.size() != 2) throw std::invalid_argument("a search takes SCENE and OUT.replay");
    const std::string& scene = a.positional[0];
    replaybot::RouteHints hints = replaybot::RouteHints::RunRight();
    if (!a.hintsFile.empty()) hints = replaybot::LoadRouteHints(a.hintsFile);
    if (!a.route.empty()) hints = replaybot::ParseRouteHints(a.route, "--route");
    replaybot::PlaySettings settings{scene, a.content, a.maxFrames};
    auto found = replaybot::SearchReplay(
        settings, hints, {{}, a.fires}, a.rounds, [](const std::string& line) { std::printf("%s\n", line.c_str()); },
        a.jobs);
    const auto& now = found.outcome;
    const auto& attempt = found.attempt;
    if (!now.won) {
        std::printf("no win found: the best try %s at x %.1f y %.1f holding %d of 4 keys, in %s\n", now.why.c_str(),
                    now.where.x, now.where.y, now.keys, replaybot::LegName(now, hints).c_str());
        return 1;
    }
    std::string text = replaybot::WriteReplay(scene, hints, attempt, now);
    std::ofstream file(a.positional[1]);
    file << text;
    if (!file.flush()) throw std::runtime_error(a.positional[1] + " cannot be written");
    std::istringstream in(text);
    auto check = replaybot::PlayReplay(settings, app::InputScript::Parse(in, a.positional[1]));
    const auto& t = check.tightness;
    std::printf(
        "won in frame %d with %zu jumps; %.1f of %.0f countdown seconds spare, %d near misses, %d close falls\n",
        now.frame, attempt.jumps.size(), t.spareSeconds, t.timeLimit, t.nearMisses, t.closeFalls);
    if (!check.won) std::printf("warning: the written replay did not win when played back\n");
    // CI plays every replay on the widest and the squarest phone screens too.
    bool everywhere = check.won;
    for (auto [name, width, height] : {std::tuple{"20:9", 2400, 1080}, std::tuple{"4:3", 1024, 768}}) {
        replaybot::PlaySettings phone = settings;
        phone.width = width;
        phone.height = height;
        phone.touch = true;
        std::istringstream again(text);
        auto o = replaybot::PlayReplay(phone, app::InputScript::Parse(again, a.positional[1]));
        if (!o.won) std::printf("warning: the replay does not win on a %s phone screen, where CI plays it too\n", name);
        everywhere = everywhere && o.won;
    }
    return everywhere ? 0 : 1;
}

// Orders levels as the closing note lists them: world, difficulty, number.
std::tuple<int, int, int, std::string> RowOrder(const std::string& scene) {
    auto index = [](const auto& list, const std::string& v) {
        return static_cast<int>(std::find(list.begin(), list.end(), v) - list.begin());
    };
    auto wd = progress::WorldAndDifficultyOf(scene);
    size_t digits = scene.find_last_not_of("0123456789") + 1;
    int number = digits < scene.size() ? std::stoi(scene.substr(digits, 6)) : 0;
    if (!wd) return {99, 99, number, scene};
    return {index(progress::kWorlds, wd->first), index(progress::kDifficulties, wd->second), number, scene};
}

std::vector<std::string> OfferedLevels(const std::string& content) {
    std::ifstream in(fs::path(content) / "levels" / "scenes.json");
    if (!in) throw std::invalid_argument(content + "/levels/scenes.json cannot be read");
    auto list = nlohmann::json::parse(in);
    std::vector<std::string> out;
    for (const auto& s : list)
        if (s.value("kind", "") == "level" && s.value("offered", true)) out.push_back(s.value("name", ""));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return RowOrder(a) < RowOrder(b); });
    return out;
}

std::string Gap(float g) {
    if (!std::isfinite(g)) return "-";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", g);
    return buf;
}

// What a level is about: the `#` lines that open its sketch, as one line.
std::string About(const std::string& content, const std::string& scene) {
    std::ifstream in(fs::path(content) / "levels" / "sketches" / (scene + ".txt"));
    std::string about;
    for (std::string line; std::getline(in, line) && !line.empty() && line[0] == '#';) {
        size_t text = line.find_first_not_of("# ");
        if (text == std::string::npos) continue;
        about += (about.empty() ? "" : " ") + line.substr(text);
    }
    return about.empty() ? "(no sketch comment)" : about;
}

// A clean run's length and the countdown it leaves, against its row's
// targets: "" when both are met, else what is short.
std::string LengthVerdict(const std::string& scene, float seconds, float leftShare) {
    const replaybot::RowTargets* t = replaybot::TargetsOf(scene);
    if (!t) return "";
    std::string out;
    if (seconds < replaybot::kMinRunSeconds) out += " short";
    if (seconds > replaybot::kMaxRunSeconds) out += " long";
    if (leftShare < t->minLeftShare) out += " clock<" + std::to_string(static_cast<int>(t->minLeftShare * 100)) + "%";
    return out;
}

// Per row: the median clean run against the row's target, and how many
// levels miss a length or clock target.
void PrintRowLengths(const std::vector<std::tuple<std::string, float, bool>>& runs) {
    std::printf("\n%-16s %6s %8s %7s %6s\n", "row", "levels", "median s", "target", "missed");
    std::vector<std::string> rows;
    for (const auto& [scene, seconds, ok] : runs) {
        auto wd = progress::WorldAndDifficultyOf(scene);
        std::string row = wd ? wd->first + wd->second : "(other)";
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
    for (const auto& row : rows) {
        std::vector<float> lengths;
        int missed = 0;
        const replaybot::RowTargets* t = nullptr;
        for (const auto& [scene, seconds, ok] : runs) {
            auto wd = progress::WorldAndDifficultyOf(scene);
            if ((wd ? wd->first + wd->second : "(other)") != row) continue;
            lengths.push_back(seconds);
            missed += ok ? 0 : 1;
            t = replaybot::TargetsOf(scene);
        }
        float median = replaybot::Median(lengths);
        bool meets = !t || median >= t->rowMedianSeconds;
        std::printf("%-16s %6zu %8.1f %7.0f %6d%s\n", row.c_str(), lengths.size(), median,
                    t ? t->rowMedianSeconds : 0.f, missed, meets ? "" : "  median short");
    }
}

std::vector<std::string> OfferedOrNamed(const Args& a) {
    return a.positional.empty() ? OfferedLevels(a.content) : a.positional;
}

// The report (above): returns 0 when every replay wins.
int Report(const Args& a) {
    std::vector<std::pair<std::string, std::string>> runs;
    auto scenes = a.positional;
    if (scenes.empty()) scenes = OfferedLevels(a.content);
    for (const auto& s : scenes) {
        size_t eq = s.find('=');
        std::string scene = s.substr(0, eq);
        runs.emplace_back(scene, eq == std::string::npos
                                     ? (fs::path(a.content) / "levels" / (scene + ".replay")).string()
                                     : s.substr(eq + 1));
    }
    std::printf("%-22s %6s %7s %7s %5s %7s %5s %6s %7s %5s\n", "level", "time", "won at", "spare", "near", "closest",
                "falls", "deaths", "length", "left");
    int bad = 0;
    std::vector<std::tuple<std::string, float, bool>> lengths;  // scene, seconds, meets its targets
    for (const auto& [scene, replay] : runs) {
        if (!fs::exists(replay)) {
            std::printf("%-22s no replay (%s)\n", scene.c_str(), replay.c_str());
            ++bad;
            continue;
        }
        replaybot::PlaySettings settings{scene, a.content, 20000};
        replaybot::Outcome o;
        try {
            o = replaybot::PlayReplay(settings, app::InputScript::Load(replay));
        } catch (const std::exception& e) {
            std::printf("%-22s cannot be played: %s\n", scene.c_str(), e.what());
            ++bad;
            continue;
        }
        const auto& t = o.tightness;
        if (!o.won) {
            std::printf("%-22s %6.0f %7s not won in %d frames (%d deaths)\n", scene.c_str(), t.timeLimit, "-",
                        settings.maxFrames, t.deaths);
            ++bad;
            continue;
        }
        float seconds = static_cast<float>(o.frame) / 60.f;
        float left = t.timeLimit > 0 ? t.spareSeconds / t.timeLimit : 0.f;
        std::string verdict = LengthVerdict(scene, seconds, left);
        lengths.emplace_back(scene, seconds, verdict.empty());
        std::printf("%-22s %6.0f %7d %7.1f %5d %7s %5d %6d %7.1f %4.0f%%%s\n", scene.c_str(), t.timeLimit, o.frame,
                    t.spareSeconds, t.nearMisses, Gap(t.closestGap).c_str(), t.closeFalls, t.deaths, seconds,
                    100 * left, verdict.c_str());
        if (a.about) std::printf("    %s\n", About(a.content, scene).c_str());
    }
    PrintRowLengths(lengths);
    if (bad) std::printf("%zu levels, %d of them not won or without a replay\n", runs.size(), bad);
    else std::printf("%zu levels, every one won\n", runs.size());
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::platform::Install(
        engine::platform::RecordingServices(engine::platform::DefaultRecordedClockTicks(), true, app::kMessagePrefix));
    try {
        Args a = ParseArgs(argc, argv);
        if (a.human) return replaybot::HumanReport(OfferedOrNamed(a), a.content, a.human, a.jobs, a.trace);
        return a.report ? Report(a) : Search(a);
    } catch (const replaybot::RouteHintError& e) {
        std::cerr << "hopvault_replaybot: " << e.what() << "\n";
        return 2;
    } catch (const std::invalid_argument& e) {
        std::cerr << "hopvault_replaybot: " << e.what() << "\n";
        Usage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "hopvault_replaybot: " << e.what() << "\n";
        return 3;
    }
}
