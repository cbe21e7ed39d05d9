/*
 * Turns the arguments into one Options value or throws UsageError at the first problem found.
 * ParseCommandLine walks the list once, storing each flag's value and checking what can be judged
 * alone; rules between flags wait until after the loop, so flags may come in any order. The mode
 * flags are collected in local booleans and become o.mode only then, except for help, which sets
 * it at once. A repeated single-value flag keeps its last value, while store entries and level
 * files accumulate.
 */
#include "app/CommandLine.h"

#include "engine/store.h"

#include "engine/ads.h"
#include "engine/platform.h"

#include <charconv>
#include <sstream>

namespace app {

namespace {

// Accepts a number only if it fills the whole text: "60x" stops at the x and is refused, as are an
// empty text, a leading space or plus sign, and a value too large for T. With an unsigned T a
// minus sign is refused as well.
template <class T>
T Number(const std::string& flag, const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(flag + ": \"" + text + "\" is not a valid number");
    return value;
}

// std::stod stops quietly at the first character it cannot use, so the used length is compared
// with the whole text. The exception thrown for a leftover lands in the same catch as stod's own,
// giving one message for every bad number. "nan" and "inf" do parse, so callers must check the
// range.
double Decimal(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
        return v;
    } catch (const std::exception&) {
        throw UsageError(flag + ": \"" + text + "\" is not a valid number");
    }
}

std::pair<std::string, std::string> KeyValue(const std::string& flag, const std::string& text) {
    // The store keeps texts as UTF-8; other bytes would reach every snapshot.
    if (!engine::IsValidUtf8(text)) throw UsageError(flag + ": the text is not valid UTF-8");
    // Splits at the first equals sign, so "a=b=c" gives the key "a" and the value "b=c". An empty
    // value is allowed, an empty key is not.
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError(flag + ": expected KEY=VALUE, got \"" + text + "\"");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// "0,60,120" gives three frames in the order written. An empty part in the middle, as in "0,,60",
// fails in Number; an empty text yields no parts and is caught by the test after the loop.
std::vector<uint64_t> FrameList(const std::string& flag, const std::string& text) {
    std::vector<uint64_t> frames;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) frames.push_back(Number<uint64_t>(flag, part));
    if (frames.empty()) throw UsageError(flag + ": expected frame numbers such as 0,60,120");
    return frames;
}

}  // namespace

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed. A flag added to ParseCommandLine has to be written in here by hand.
const char* UsageText() {
    return "usage:\n"
           "  hopvault [--scene NAME] [--window WxH] [--fullscreen] [--record FILE] [--input FILE]\n"
           "           [--frames N] [--fps F] [--require-win] [--require-boss-dead] [--frame-stats]\n"
           "           [--profile-startup] [--state-overlay] [options]\n"
           "  hopvault --headless --scene NAME [--frames N] [--fps F] [--input FILE]\n"
           "           [--snapshot FILE] [--snapshot-at F1,F2,...] [--screenshot FILE.png] [--require-win]\n"
           "           [--require-boss-dead] [options]\n"
           "  hopvault --check-level FILE...\n"
           "  hopvault --list-scenes\n"
           "  hopvault --export-tiled-types DIR   (the level designers' Tiled project, e.g. levels/)\n"
           "options: [--window WxH] [--touch] [--data-dir DIR] [--content DIR] [--store-int KEY=N]...\n"
           "         [--store-text KEY=TEXT]... [--wall-clock YYYY-MM-DDTHH:MM:SS|TICKS]\n"
           "         [--ads PLACEMENT:outcomes=finish+skip+fail+error+never,ready=S,length=S;...]\n"
           "         [--backend https://HOST/ACCESS-DIR] [--backend-ca FILE]\n";
}

Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    bool headless = false, check = false, list = false, exportTypes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value, whatever it looks like, and moves i past it
        // so the loop does not read it as a flag. The reference a stays on the flag itself, so
        // later messages still name it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") headless = true;
        else if (a == "--scene") o.scene = value();
        else if (a == "--frames") {
            o.frames = Number<int>(a, value());
            // Remembers that the number was typed, since the default of 1 cannot be told from
            // "--frames 1" afterwards.
            o.framesGiven = true;
        } else if (a == "--frame-stats") o.frameStats = true;
        else if (a == "--state-overlay") o.stateOverlay = true;
        else if (a == "--profile-startup") o.profileStartup = true;
        else if (a == "--require-win") o.requireWin = true;
        else if (a == "--require-boss-dead") o.requireBossDead = true;
        else if (a == "--fps") o.fps = Decimal(a, value());
        else if (a == "--input") o.inputFile = value();
        else if (a == "--snapshot") o.snapshotFile = value();
        else if (a == "--snapshot-at") o.snapshotFrames = FrameList(a, value());
        else if (a == "--screenshot") o.screenshotFile = value();
        else if (a == "--data-dir") {
            o.dataDir = value();
            // Empty would mean the player's own folder: a test or tool
            // meaning a scratch folder must never touch real progress.
            if (o.dataDir.empty()) throw UsageError("--data-dir: the folder name is empty");
        } else if (a == "--content") o.contentDir = value();
        else if (a == "--record") o.recordFile = value();
        else if (a == "--wall-clock") {
            uint64_t ticks = 0;
            std::string error;
            if (!engine::ParseWallClock(value(), ticks, error)) throw UsageError("--wall-clock: " + error);
            o.wallClock = ticks;
        } else if (a == "--ads") {
            o.adsScript = value();
            try {
                // Parsed here only to report a faulty script early; the result is dropped and the
                // text is kept, to be parsed again when the service is built.
                engine::AdScript::Parse(*o.adsScript);
            } catch (const engine::AdScriptError& e) {
                throw UsageError(std::string("--") + e.what());
            }
        } else if (a == "--backend") {
            o.backend = value();
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test; the length test refuses the bare scheme.
            if (o.backend.rfind("https://", 0) != 0 || o.backend.size() <= 8)
                throw UsageError("--backend: expected an https:// URL, got \"" + o.backend + "\"");
        } else if (a == "--backend-ca") o.backendCa = value();
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--store-int") {
            auto [k, v] = KeyValue(a, value());
            // The key joins the flag in the error message, so with several entries the bad one can
            // be found. Values must fit 32 bits: 2147483648 is refused.
            o.storeInts.emplace_back(k, Number<int32_t>(a + " " + k, v));
        } else if (a == "--store-text") {
            o.storeTexts.push_back(KeyValue(a, value()));
        } else if (a == "--window") {
            const std::string& v = value();
            // "1280x720" splits at index 4 into 1280 and 720. A missing side, as in "1280x",
            // leaves an empty text that Number refuses.
            auto x = v.find('x');
            if (x == std::string::npos) throw UsageError("--window: expected WIDTHxHEIGHT, got \"" + v + "\"");
            o.windowWidth = Number<int>(a, v.substr(0, x));
            o.windowHeight = Number<int>(a, v.substr(x + 1));
            if (o.windowWidth < 160 || o.windowHeight < 90 || o.windowWidth > 16384 || o.windowHeight > 16384)
                throw UsageError("--window: " + v + " is not a usable window size");
        } else if (a == "--check-level") {
            // The loop below takes every argument up to the next one that starts with "--", so one
            // flag can name many files.
            check = true;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.levelFiles.push_back(args[++i]);
            if (o.levelFiles.empty()) throw UsageError("--check-level needs at least one level file");
        } else if (a == "--list-scenes") list = true;
        else if (a == "--export-tiled-types") {
            exportTypes = true;
            o.tiledTypesDir = value();
        } else if (a == "--help" || a == "-h") o.mode = Options::Mode::Help;
        else throw UsageError("unknown argument \"" + a + "\" (see --help)");
    }
    // Help skips the rules between flags, but an unknown argument or a bad value beside it has
    // already thrown in the loop.
    if (o.mode == Options::Mode::Help) return o;
    // Each boolean adds 0 or 1, so a sum above 1 means two different modes were asked for.
    if (headless + check + list + exportTypes > 1)
        throw UsageError("choose one of --headless, --check-level, --list-scenes and --export-tiled-types");
    if (headless) {
        o.mode = Options::Mode::Headless;
        if (!o.recordFile.empty())
            throw UsageError("--record works in a window only; a headless run plays its input from --input");
        if (o.scene.empty()) throw UsageError("--headless needs --scene NAME (see --list-scenes)");
        if (o.frames < 0) throw UsageError("--frames must be 0 or more");
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(o.fps >= 1 && o.fps <= 1000)) throw UsageError("--fps must be between 1 and 1000");
        // Frames is known to be 0 or more here, so the cast below keeps its value; a negative one
        // would turn huge and let any frame pass. With --frames 120, frame 120 is accepted and 121
        // refused.
        for (auto f : o.snapshotFrames)
            if (f > static_cast<uint64_t>(o.frames))
                throw UsageError("--snapshot-at: frame " + std::to_string(f) + " is after the last frame (" +
                                 std::to_string(o.frames) + ")");
    } else if (check) {
        o.mode = Options::Mode::CheckLevels;
    } else if (exportTypes) {
        o.mode = Options::Mode::ExportTiledTypes;
    } else if (list) {
        o.mode = Options::Mode::ListScenes;
    } else if (!o.snapshotFile.empty() || !o.snapshotFrames.empty() || !o.screenshotFile.empty()) {
        throw UsageError("--snapshot, --snapshot-at and --screenshot need --headless");
    } else {
        // The default of 1 suits a headless run; a window without --frames gets 0 and so runs
        // until it is closed.
        if (!o.framesGiven) o.frames = 0;
        if (o.frames < 0) throw UsageError("--frames must be 0 or more");
        if (!(o.fps >= 1 && o.fps <= 1000)) throw UsageError("--fps must be between 1 and 1000");
    }
    return o;
}

}  // namespace app
