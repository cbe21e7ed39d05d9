// One play of a level for the replay bot, as the headless runner plays it
// (fixed 60 fps frames, the fixed seed, a fresh store in memory): either
// driven by route hints and a list of jump frames (the search), or by an
// input script (the report), watched frame by frame for how tight it is.
#pragma once

#include "app/InputScript.h"
#include "engine/base.h"
#include "tools/replaybot/RouteHints.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace replaybot {

// How close a run came to losing. A near miss is an approach of the
// character to something deadly (an object tagged "Traps" or "Enemies", or a
// homing missile) to within kNearGap units of its shapes, counted once per
// approach when the character moves back beyond kClearGap with the thing
// still deadly and the character alive: a stomped or shot enemy and a hit
// that killed are not near misses (over the spikes of the fixture
// tests/tools/fixtures/Hazards.txt, the later half of the frames a jump
// clears them from come this close). A close fall is a fall (no ground, no
// wall slide) that lasted at least kCloseFall of the level's deadly fall
// time and ended on the ground: the character nearly fell to its death.
struct Tightness {
    static constexpr float kNearGap = 0.5f;   // units: half a tile
    static constexpr float kClearGap = 1.0f;  // units: the approach is over
    static constexpr float kCloseFall = 0.6f;

    float timeLimit = 0;     // the countdown at the start (seconds)
    float spareSeconds = 0;  // the countdown left at the win
    int nearMisses = 0;
    int closeFalls = 0;
    int deaths = 0;                                             // deaths on the way (respawns at a checkpoint)
    float closestGap = std::numeric_limits<float>::infinity();  // nearest approach that did not kill
};

// The presses the search chose.
struct Attempt {
    std::vector<int> jumps;
    std::vector<int> fires;
};

struct Outcome {
    bool won = false;
    int frame = 0;                     // of the win, or of the failure (a stall: of the last gain)
    int searchFrom = 0, searchTo = 0;  // the frames in which a jump might have saved a failed try
    size_t leg = 0;                    // the leg the run was in at the end
    float progress = 0;                // the furthest gain along that leg's way
    std::string why;                   // how a try failed: "died", "fell", "stalled", "out of frames"
    int keys = 0;                      // keys held then (the exit wants four)
    engine::Vec2 where;                // the character's place when it did
    std::vector<int> legStarts;        // the first frame of each leg reached
    std::vector<int> legFires;         // the frames the legs that fire pressed Fire1 in
    // Per frame (index = frame): whether a Jump press in that frame could
    // start a jump (the character in control, the cooldown run out, on the
    // ground or at a wall then or a frame earlier), and the leg allows jumps.
    std::vector<bool> canJump;
    Tightness tightness;
};

struct PlaySettings {
    std::string scene;
    std::string content;
    int maxFrames = 6000;
    int width = 1280, height = 720;  // the screen: the follow camera frames the level for it
    bool touch = false;              // played on a touch screen (the phones' shapes are)
    uint64_t seed = engine::Random::kHeadlessSeed;  // the game's random numbers
};

// Plays the route with the attempt's presses; stops at the win, a death, a
// fall below the pit line or a stall (then `frame` is where the search
// should look before: the last frame on the ground for a fall).
Outcome PlayRoute(const PlaySettings& settings, const RouteHints& hints, const Attempt& attempt);

struct SearchResult {
    Attempt attempt;  // the presses of the best try
    Outcome outcome;  // how it went (won, or where it failed)
};

// The search: from `start`, whenever the best try fails, tries one more
// Jump press in each frame before the failure where a jump could start and
// keeps the one that gets furthest (a win, a later leg, more gain along the
// leg's way, a longer life), for at most `rounds` presses; when no press
// helps, takes back the last one and looks earlier, never trying a list
// of presses that led nowhere again. `say` hears one line per round. The
// tries of a round are played by `jobs` processes side by side (PlayPool.h);
// the result is the same for any number.
SearchResult SearchReplay(const PlaySettings& settings, const RouteHints& hints, Attempt start, int rounds,
                          const std::function<void(const std::string&)>& say = {}, int jobs = 1);

// Plays a replay to its win (or maxFrames), deaths and respawns included,
// and measures how tight it was.
Outcome PlayReplay(const PlaySettings& settings, const app::InputScript& replay);

// "leg 3 (wait until Lift y >= 11.6, hints.txt:3)": the leg a try ended in.
std::string LegName(const Outcome& outcome, const RouteHints& hints);

// The replay the route and attempt make, with the frames the legs started
// in as the outcome found them.
std::string WriteReplay(const std::string& scene, const RouteHints& hints, const Attempt& attempt,
                        const Outcome& outcome);

}  // namespace replaybot
