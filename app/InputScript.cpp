/*
 * Turns the text form of an input script into frame-ordered events, writes events back as text,
 * and plays them into the game's input. Parse strips comments and blank lines, ParseLine reads the
 * frame and the verb, and the verb's row in kVerbs names the function that reads the rest. Parse
 * and Add both keep the events in frame order. Feed relies on that: it walks the list once with a
 * cursor that never goes back, so its frames must not go back either. Malformed text throws
 * InputScriptError, while a click or typed text that nothing takes only adds a warning.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace app {

using engine::Control;

namespace {

// What follows "FRAME VERB" on a line: the rest of its words.
using ParseArguments = void (*)(std::istringstream& words, InputEvent& e, const std::string& where);

// Takes exactly one control name; a second word is an error, so "down Right Jump" fails instead of
// silently losing Jump.
void ControlArgument(std::istringstream& words, InputEvent& e, const std::string& where) {
    std::string what, extra;
    words >> what;
    if (what.empty()) throw InputScriptError(where + ": expected a control after the action");
    auto control = engine::ControlFromName(what);
    if (!control)
        throw InputScriptError(where + ": unknown control \"" + what +
                               "\" (Left, Right, Jump, Fire1, Crouch or Pause)");
    e.control = *control;
    if (words >> extra) throw InputScriptError(where + ": unexpected \"" + extra + "\" at the end");
}

// Object names may hold spaces: the rest of the line, trimmed.
void NameArgument(std::istringstream& words, InputEvent& e, const std::string& where) {
    // Leading blanks are skipped and the loop below trims trailing ones, a line's \r included.
    // When nothing is left the read fails, target stays empty and the check below throws.
    std::getline(words >> std::ws, e.target);
    while (!e.target.empty() && std::isspace(static_cast<unsigned char>(e.target.back()))) e.target.pop_back();
    if (e.target.empty()) throw InputScriptError(where + ": expected an object name after the action");
}

// An object name, then the text: the rest of the line after one space, kept
// as it stands (inner and trailing spaces too, but not a line's \r).
void NameAndTextArguments(std::istringstream& words, InputEvent& e, const std::string& where) {
    // Unlike in a click, the name is a single word here, since the first blank has to mark where
    // the text begins.
    words >> e.target;
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    // The rest still starts with its separator, which must be a space and not a tab. A lone space
    // carries no text, hence the minimum size of 2.
    if (e.target.empty() || rest.empty() || rest[0] != ' ' || rest.size() < 2)
        throw InputScriptError(where + ": \"type\" needs a text after the object name");
    // Drops only the separator: after a name followed by two spaces and "hi", rest is "  hi" and
    // the text is " hi".
    e.text = rest.substr(1);
}

// Two numbers: the aim's x and y, each within -1..1.
void AimArguments(std::istringstream& words, InputEvent& e, const std::string& where) {
    std::string x, y, extra;
    words >> x >> y;
    auto number = [&](const std::string& text, float& out) {
        try {
            size_t used = 0;
            out = std::stof(text, &used);
            // stof stops at the first character it cannot use, so comparing its count with the
            // word's length refuses "0.5x" (3 of 4 used). A missing number is an empty word, which
            // makes stof throw and gives false too.
            return used == text.size() && std::isfinite(out) && out >= -1 && out <= 1;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (!number(x, e.aim.x) || !number(y, e.aim.y))
        throw InputScriptError(where + ": \"aim\" needs two numbers from -1 to 1 (x and y)");
    if (words >> extra) throw InputScriptError(where + ": unexpected \"" + extra + "\" at the end");
}

// "down|move|up X Y": what the pointer does, and where (play-area pixels).
void PointerArguments(std::istringstream& words, InputEvent& e, const std::string& where) {
    std::string action, x, y, extra;
    words >> action >> x >> y;
    // Replaces the PointerMove that ParseLine set from the table: one script word stands for three
    // kinds, told apart by the word after it.
    if (action == "down") e.kind = InputEvent::Kind::PointerDown;
    else if (action == "move") e.kind = InputEvent::Kind::PointerMove;
    else if (action == "up") e.kind = InputEvent::Kind::PointerUp;
    else throw InputScriptError(where + ": \"pointer\" needs down, move or up, then X and Y");
    auto number = [](const std::string& text, float& out) {
        try {
            size_t used = 0;
            out = std::stof(text, &used);
            // stof also reads "nan" and "inf", which must not get through as positions. Negative
            // coordinates are accepted, down to minus a million.
            return used == text.size() && std::isfinite(out) && std::fabs(out) <= 1e6f;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (!number(x, e.aim.x) || !number(y, e.aim.y))
        throw InputScriptError(where + ": \"pointer " + action + "\" needs two numbers (pixels: X and Y)");
    if (words >> extra) throw InputScriptError(where + ": unexpected \"" + extra + "\" at the end");
}

// The script's verbs; a new one is a line here, a Kind, and a case in Feed
// (and in Write when its arguments are more than one word).
struct Verb {
    const char* name;
    InputEvent::Kind kind;
    // Called once frame and kind are set; it may change the kind, and it throws on arguments that
    // do not fit.
    ParseArguments parse;
};
// Read in both directions: VerbNamed goes from word to row and KindName from kind to word. Each
// takes the first match, so a word or kind in a second row would not be reached.
constexpr Verb kVerbs[] = {
    {"down", InputEvent::Kind::Down, ControlArgument},
    {"up", InputEvent::Kind::Up, ControlArgument},
    {"press", InputEvent::Kind::Press, ControlArgument},
    {"click", InputEvent::Kind::Click, NameArgument},
    {"type", InputEvent::Kind::Type, NameAndTextArguments},
    {"aim", InputEvent::Kind::Aim, AimArguments},
    {"pointer", InputEvent::Kind::PointerMove, PointerArguments},
};

// Script pointers play as the mouse: a move aims without a press.
constexpr int kScriptPointer = -1;

// Matches the exact spelling, case included; null means an unknown verb, which ParseLine reports
// along with the known ones.
const Verb* VerbNamed(const std::string& name) {
    for (const Verb& v : kVerbs)
        if (name == v.name) return &v;
    return nullptr;
}

// The table lists "pointer" under PointerMove only, so the other two pointer kinds are answered
// before the search.
const char* KindName(InputEvent::Kind k) {
    if (k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerUp) return "pointer";
    for (const Verb& v : kVerbs)
        if (v.kind == k) return v.name;
    return "?";
}

std::string VerbList() {
    std::string list;
    for (const Verb& v : kVerbs) list += (list.empty() ? "" : ", ") + std::string(v.name);
    return list;
}

InputEvent ParseLine(const std::string& line, const std::string& where) {
    std::istringstream words(line);
    std::string frameText, verbName;
    words >> frameText >> verbName;
    if (frameText.empty() || verbName.empty())
        throw InputScriptError(where +
                               ": expected \"FRAME down|up|press CONTROL\", \"FRAME click NAME\", "
                               "\"FRAME type NAME TEXT\", \"FRAME aim X Y\" or \"FRAME pointer down|move|up X Y\"");
    InputEvent e;
    // Bytes of other scripts (UTF-8) are negative chars: no ::isdigit on them.
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    // The digit check keeps out signs, because stoull would take "-5" and wrap it to a huge frame.
    // Twelve digits at most stay far below the 64-bit limit, so the conversion cannot overflow.
    if (!std::all_of(frameText.begin(), frameText.end(), digit) || frameText.size() > 12)
        throw InputScriptError(where + ": \"" + frameText + "\" is not a frame number");
    e.frame = std::stoull(frameText);
    if (e.frame == 0) throw InputScriptError(where + ": frames count from 1");
    const Verb* verb = VerbNamed(verbName);
    if (!verb) throw InputScriptError(where + ": unknown action \"" + verbName + "\" (" + VerbList() + ")");
    // Must come before parse, which for "pointer" overwrites this kind with the actual one.
    e.kind = verb->kind;
    verb->parse(words, e, where);
    return e;
}

}  // namespace

InputScript InputScript::Parse(std::istream& in, const std::string& sourceName) {
    InputScript script;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so messages give the line as an editor shows it.
        ++number;
        // The comment goes first, so that a line holding nothing else counts as blank in the next
        // check.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        script.events_.push_back(ParseLine(line, sourceName + ":" + std::to_string(number)));
    }
    // One sort for the whole file: inserting each line in its place costs a
    // shift of everything after it, which a file out of order pays per line.
    // Stable, so that events of one frame keep the order of their lines.
    auto byFrame = [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; };
    if (!std::is_sorted(script.events_.begin(), script.events_.end(), byFrame))
        std::stable_sort(script.events_.begin(), script.events_.end(), byFrame);
    return script;
}

InputScript InputScript::Load(const std::string& file) {
    // With the error code, a path that does not exist answers false instead of throwing, and the
    // failed open below reports it.
    std::error_code ec;
    // A folder opens as an empty stream: the run would play with no input.
    if (std::filesystem::is_directory(file, ec)) throw InputScriptError(file + ": is a folder, not an input file");
    std::ifstream in(file);
    if (!in) throw InputScriptError(file + ": cannot open the input file");
    return Parse(in, file);
}

void InputScript::Add(InputEvent e) {
    // Finds the first event of a later frame, so the new one lands behind those of its own frame:
    // adding 5 to frames 3, 5, 5, 8 puts it just before the 8. Events added within one frame
    // therefore keep their order.
    auto pos = std::upper_bound(events_.begin(), events_.end(), e.frame,
                                [](uint64_t f, const InputEvent& x) { return f < x.frame; });
    events_.insert(pos, std::move(e));
}

// The order of events_ makes the last element the highest frame; 0 stands for an empty script, as
// real frames start at 1.
uint64_t InputScript::lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

std::string InputScript::Write() const {
    std::ostringstream out;
    for (const auto& e : events_) {
        // KindName gives the word "pointer" for all three pointer kinds, so the branches below add
        // the action, as in "410 pointer down 812 430".
        out << e.frame << ' ' << KindName(e.kind) << ' ';
        if (e.kind == InputEvent::Kind::Type) out << e.target << ' ' << e.text << '\n';
        else if (e.kind == InputEvent::Kind::Aim) out << e.aim.x << ' ' << e.aim.y << '\n';
        else if (e.kind == InputEvent::Kind::PointerDown) out << "down " << e.aim.x << ' ' << e.aim.y << '\n';
        else if (e.kind == InputEvent::Kind::PointerMove) out << "move " << e.aim.x << ' ' << e.aim.y << '\n';
        else if (e.kind == InputEvent::Kind::PointerUp) out << "up " << e.aim.x << ' ' << e.aim.y << '\n';
        else out << (e.kind == InputEvent::Kind::Click ? e.target : engine::ControlName(e.control)) << '\n';
    }
    return out.str();
}

void InputScriptPlayer::Feed(uint64_t frame, engine::Input& input, const std::function<bool(const std::string&)>& click,
                             const TypeHandler& type) {
    using Source = engine::Input::Source;
    // Ends the presses of the previous call before new events are read. A Jump pressed in frame
    // 150 is let go at the start of 151, and a press of Jump in 151 still takes effect because it
    // is set afterwards.
    for (Control c : releaseNext_) input.Set(Source::Script, c, false);
    releaseNext_.clear();
    const auto& events = script_.events();
    // Events of a frame that was passed over are caught up here rather than lost, since the test
    // is "up to" and not "equal".
    while (next_ < events.size() && events[next_].frame <= frame) {
        const InputEvent& e = events[next_++];
        switch (e.kind) {
            case InputEvent::Kind::Down: input.Set(Source::Script, e.control, true); break;
            case InputEvent::Kind::Up: input.Set(Source::Script, e.control, false); break;
            case InputEvent::Kind::Press:
                input.Set(Source::Script, e.control, true);
                releaseNext_.push_back(e.control);
                break;
            case InputEvent::Kind::Click:
                // An empty handler is tested first, because calling an empty std::function throws.
                // Either way the script plays on.
                if (!click || !click(e.target))
                    warnings_.push_back("frame " + std::to_string(e.frame) + ": no usable button on \"" + e.target +
                                        "\" to click");
                break;
            case InputEvent::Kind::Aim: input.SetAim(Source::Script, e.aim); break;
            case InputEvent::Kind::PointerDown: input.PointerDown(kScriptPointer, e.aim); break;
            case InputEvent::Kind::PointerMove: input.PointerMove(kScriptPointer, e.aim); break;
            case InputEvent::Kind::PointerUp: input.PointerUp(kScriptPointer, e.aim); break;
            case InputEvent::Kind::Type:
                if (!type || !type(e.target, e.text))
                    warnings_.push_back("frame " + std::to_string(e.frame) + ": no usable text field on \"" + e.target +
                                        "\" to type into");
                break;
        }
    }
}

}  // namespace app
