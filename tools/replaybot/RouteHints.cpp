/*
 * Turns the text of a route into legs and settings, and a leg back into text. Strings and files
 * both end up in the stream form of ParseRouteHints, which cuts comments, splits each line with
 * Words, and either stores a pit or stall setting or has ParseLeg build a leg, with ParseEnd
 * reading its ending. Malformed text throws RouteHintError with the source's name and, for a bad
 * line, its number, so a caller never gets half a route.
 */
#include "tools/replaybot/RouteHints.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace replaybot {

namespace {

using engine::Control;

// Splits a line into words, with ">=" and "<=" as words of their own even
// when written against their neighbours ("x>=40").
std::vector<std::string> Words(const std::string& line) {
    std::string spaced;
    for (size_t i = 0; i < line.size(); ++i) {
        // "x>=40" becomes "x >= 40" here. A lone ">" stays part of its word, and ParseEnd then
        // refuses it.
        if ((line[i] == '>' || line[i] == '<') && i + 1 < line.size() && line[i + 1] == '=') {
            spaced += std::string(" ") + line[i] + "= ";
            ++i;
        } else {
            spaced += line[i];
        }
    }
    std::istringstream in(spaced);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

float Number(const std::string& word, const std::string& where, const char* what) {
    size_t used = 0;
    float v = 0;
    try {
        v = std::stof(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // std::stof stops at the first character it cannot use, so "12abc" gives 12 with 3 of 5
    // characters used and is refused. The finite check turns away "inf" and "nan", which it does
    // accept.
    if (used != word.size() || !std::isfinite(v))
        throw RouteHintError(where + ": " + what + " must be a number, not \"" + word + "\"");
    return v;
}

// Reads the ending that starts at word i. The word counts are exact, so nothing may follow it on
// the line.
void ParseEnd(const std::vector<std::string>& w, size_t i, Leg& leg, const std::string& where) {
    if (w[i] == "for") {
        if (w.size() != i + 2) throw RouteHintError(where + ": \"for\" takes the seconds, as in \"for 1.5\"");
        leg.end = Leg::End::Seconds;
        leg.value = Number(w[i + 1], where, "the seconds");
        if (leg.value <= 0) throw RouteHintError(where + ": the seconds must be more than 0");
        return;
    }
    // "until x >= 40", or with an object's name first: "until Lift y >= 11".
    size_t at = i + 1;
    // "until Lift y >= 11" has five words, so "Lift" is taken as the object and `at` moves on to
    // "y". With "x" or "y" in that place no name is taken, and a fifth word then fails the count
    // below.
    if (w.size() == i + 5 && w[at] != "x" && w[at] != "y") leg.object = w[at++];
    if (w.size() != at + 3 || (w[at] != "x" && w[at] != "y") || (w[at + 1] != ">=" && w[at + 1] != "<="))
        throw RouteHintError(where +
                             ": \"until\" takes an object's name or none, x or y, >= or <=, and a number, as in "
                             "\"until x >= 40\" or \"until Lift y >= 11\"");
    bool x = w[at] == "x", atLeast = w[at + 1] == ">=";
    leg.end =
        x ? (atLeast ? Leg::End::XAtLeast : Leg::End::XAtMost) : (atLeast ? Leg::End::YAtLeast : Leg::End::YAtMost);
    leg.value = Number(w[at + 2], where, "the position");
}

// Needs at least one word; ParseRouteHints skips empty lines before calling it. A "wait" leg
// returns early with no control held.
Leg ParseLeg(const std::vector<std::string>& w, const std::string& where) {
    Leg leg;
    if (w[0] == "wait" && w.size() > 1 && w[1] == "until") {
        ParseEnd(w, 1, leg, where);
        return leg;
    }
    if (w[0] == "wait") {
        if (w.size() != 2)
            throw RouteHintError(where +
                                 ": \"wait\" takes the seconds or an end, as in \"wait 1.5\" or \"wait until "
                                 "Lift y <= 4\"");
        leg.end = Leg::End::Seconds;
        leg.value = Number(w[1], where, "the seconds");
        if (leg.value <= 0) throw RouteHintError(where + ": the seconds must be more than 0");
        return leg;
    }
    size_t i = 0;
    for (; i < w.size() && w[i] != "until" && w[i] != "for"; ++i) {
        std::optional<Control> c;
        if (w[i] == "right") c = Control::Right;
        else if (w[i] == "left") c = Control::Left;
        else if (w[i] == "crouch") c = Control::Crouch;
        else if (w[i] == "fire") {
            if (leg.fires) throw RouteHintError(where + ": \"fire\" twice");
            leg.fires = true;
            continue;
        } else if (w[i] == "nojump") {
            leg.jumps = false;
            continue;
        } else
            throw RouteHintError(
                where + ": unknown word \"" + w[i] +
                "\" (a leg holds right, left, crouch, may say fire or nojump, and ends with until or for)");
        // Only the three held controls get here, with `c` set: the other known words have gone on
        // to the next word and an unknown one has thrown.
        if (leg.Holds(*c)) throw RouteHintError(where + ": \"" + w[i] + "\" twice");
        leg.held.push_back(*c);
    }
    // Without "until" or "for" the leg keeps its default end, which ParseRouteHints accepts on the
    // last leg only.
    if (i < w.size()) ParseEnd(w, i, leg, where);
    return leg;
}

}  // namespace

bool Leg::Holds(engine::Control c) const { return std::find(held.begin(), held.end(), c) != held.end(); }

std::string Leg::Describe() const {
    std::string s;
    for (Control c : held)
        s += std::string(s.empty() ? "" : " ") + (c == Control::Right  ? "right"
                                                  : c == Control::Left ? "left"
                                                                       : "crouch");
    if (fires) s += s.empty() ? "fire" : " fire";
    if (!jumps) s += s.empty() ? "nojump" : " nojump";
    std::ostringstream v;
    v << value;
    const std::string who = object.empty() ? "" : object + " ";
    switch (end) {
        case End::Never: break;
        case End::Seconds: s = s.empty() ? "wait " + v.str() : s + " for " + v.str(); break;
        case End::XAtLeast: s += " until " + who + "x >= " + v.str(); break;
        case End::XAtMost: s += " until " + who + "x <= " + v.str(); break;
        case End::YAtLeast: s += " until " + who + "y >= " + v.str(); break;
        case End::YAtMost: s += " until " + who + "y <= " + v.str(); break;
    }
    // A leg that holds nothing and ends at a position has only " until x >= 40" so far; with
    // "wait" in front it reads as the parser takes it.
    if (s.rfind(" until", 0) == 0) s = "wait" + s;
    return s.empty() ? "wait" : s;
}

RouteHints RouteHints::RunRight() {
    RouteHints h;
    Leg leg;
    leg.held = {Control::Right};
    h.legs.push_back(leg);
    return h;
}

RouteHints ParseRouteHints(std::istream& in, const std::string& sourceName) {
    RouteHints hints;
    hints.source = sourceName;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        line = line.substr(0, line.find('#'));
        auto w = Words(line);
        if (w.empty()) continue;
        std::string where = sourceName + ":" + std::to_string(number);
        // These settings hold for the whole route wherever they stand, even after a leg without an
        // end, and a later one replaces an earlier one. The pit's height may be zero or negative,
        // the stall's seconds may not.
        if (w[0] == "pit" || w[0] == "stall") {
            if (w.size() != 2) throw RouteHintError(where + ": \"" + w[0] + "\" takes one number");
            float v = Number(w[1], where, w[0] == "pit" ? "the pit's height" : "the stall's seconds");
            if (w[0] == "pit") hints.pitY = v;
            else if (v <= 0) throw RouteHintError(where + ": the stall's seconds must be more than 0");
            else hints.stallSeconds = v;
            continue;
        }
        // Checked when the next leg turns up, because a leg without an end is fine as long as it
        // is the last.
        if (!hints.legs.empty() && hints.legs.back().end == Leg::End::Never)
            throw RouteHintError(where + ": the leg on line " + std::to_string(hints.legs.back().line) +
                                 " has no end (until or for), so this one is never reached");
        Leg leg = ParseLeg(w, where);
        leg.line = number;
        hints.legs.push_back(leg);
    }
    if (hints.legs.empty()) throw RouteHintError(sourceName + ": no legs (a line such as \"right\" at least)");
    return hints;
}

RouteHints ParseRouteHints(const std::string& text, const std::string& sourceName) {
    std::string lines = text;
    std::replace(lines.begin(), lines.end(), ';', '\n');
    std::istringstream in(lines);
    return ParseRouteHints(in, sourceName);
}

RouteHints LoadRouteHints(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw RouteHintError(file + ": cannot be read");
    return ParseRouteHints(in, file);
}

}  // namespace replaybot
