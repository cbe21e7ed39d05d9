// Route hints tell the replay bot which way to go when a level is more than
// a run to the right: a list of legs, each the controls held and where the
// leg ends. The bot still finds the jumps (and wall jumps) by itself.
//
//   # WinterHard3: over the pit, up the shaft, back left along the top
//   right until x >= 40        hold Right until the character reaches x 40
//   wait 1.5                   hold nothing for 1.5 s (the platform comes)
//   left until y >= 12         hold Left, jumping off the walls, up to y 12
//   right crouch for 2         hold Right and Crouch for 2 s
//   right                      the last leg: Right to the exit
//   pit 2                      below y 2 the character is lost in a pit
//   stall 3                    a leg that gains nothing for 3 s has failed
//
//   wait until Shuttle1 x <= 23.6   hold nothing until the object named
//                                   Shuttle1 (a moving platform) gets there
//
// Controls: right, left, crouch (any together; none is standing still), and
// `nojump`, which keeps the bot from pressing Jump in that leg, and `fire`,
// which presses Fire1 every kFireEvery frames of the leg (after a blue
// potion, the character shoots). A leg ends
// `until x >= N`, `until x <= N`, `until y >= N`, `until y <= N` (after the
// frame in which the character gets there), `until NAME x >= N` (and the
// other three) for the object of that name in the level, or `for S` seconds;
// `wait S` is `for S` with nothing held, `wait until ...` the same with an
// end. Only the last leg may have no end. On the command line, `;`
// separates the lines.
#pragma once

#include "engine/input.h"

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace replaybot {

class RouteHintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Leg {
    enum class End { Never, XAtLeast, XAtMost, YAtLeast, YAtMost, Seconds };
    std::vector<engine::Control> held;  // in the order written
    bool jumps = true;                  // the bot may press Jump in this leg
    bool fires = false;                 // Fire1 pressed every kFireEvery frames of the leg
    static constexpr int kFireEvery = 8;
    End end = End::Never;
    float value = 0;     // the x or y of the end, or its seconds
    std::string object;  // whose x or y ends the leg: the named object's, or the character's when empty
    int line = 0;        // where it was written, for messages

    bool Holds(engine::Control c) const;
    std::string Describe() const;  // as it would be written
};

struct RouteHints {
    std::string source;  // where the hints were written, for messages
    std::vector<Leg> legs;
    std::optional<float> pitY;  // below it the character is lost (default: the camera boundary's bottom)
    float stallSeconds = 1.5f;  // a leg that gains nothing this long has failed

    // Right held to the end: the bot's plain left-to-right run.
    static RouteHints RunRight();
};

// Throws RouteHintError "SOURCE:LINE: what is wrong" for a malformed line.
RouteHints ParseRouteHints(std::istream& in, const std::string& sourceName);
// The command-line form: lines separated by ";".
RouteHints ParseRouteHints(const std::string& text, const std::string& sourceName);
RouteHints LoadRouteHints(const std::string& file);

}  // namespace replaybot
