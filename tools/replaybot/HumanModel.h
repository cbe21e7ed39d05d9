// A human-like player for measuring how hard a level is: it follows the
// level's clean run (its shipped replay) by where the character is rather
// than by the clock, sees the game a reaction time late, presses and lets go
// of every control a few frames off, and does not know what the game's
// random numbers will do (each attempt plays with its own seed).
//
// How it plays, frame by frame: it keeps a plan, the frame of the clean run
// it is acting out now, which advances one frame per frame. It compares
// where the character was `reactionFrames` ago with where the clean run had
// it then; when they differ by more than `offTrack` units it re-plans: the
// plan becomes the clean run's frame nearest that sighting (within
// `lookAround` frames of the plan, or anywhere after a respawn), plus the
// reaction time. Where the clean run stands still (waiting for a platform, a
// fire, a missile: things that run on the level's clock) the player waits on
// that clock too, leaving when the clean run left, or at once if it came
// late. Every event of the clean run (holding or letting go of a direction,
// a jump, a shot, a click) is done when the plan reaches its frame plus the
// attempt's own error for it, a whole number of frames in
// [-noiseFrames, noiseFrames]; a press the plan skipped over by re-planning
// ahead is not made, one it went back before is made again. A jump pressed
// while the character cannot jump (a frame before it lands) does nothing in
// the game; the player sees that a reaction time later (plus its error) and
// presses again, up to `retries` times. When re-planning keeps the plan in
// one place for `stuckFrames` (the character stuck against a wall it should
// have jumped), the player goes `backOffFrames` back in the clean run and
// does those moves again, each with a new error. An attempt whose plan has not passed its
// furthest point for `giveUpFrames` is lost (the player gives up), as is
// one whose countdown runs out.
#pragma once

#include "app/InputScript.h"
#include "engine/base.h"
#include "tools/replaybot/BotRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace replaybot {

struct HumanModel {
    int reactionFrames = 12;   // 0.2 s at 60 fps
    int noiseFrames = 3;       // every press and release lands this far off, either way
    float offTrack = 0.3f;     // units from the clean run's place before re-planning (2 frames of running)
    int lookAround = 240;      // frames of the clean run searched either side of the plan
    float lostGap = 4.0f;      // further off than this (a respawn): the whole run is searched
    int stillFrames = 20;      // a wait: the clean run stands this long within stillGap
    float stillGap = 0.02f;    // units per frame
    int retries = 2;           // presses again of a jump that did nothing (pressed in the air)
    int stuckFrames = 40;      // the plan not moving on for this long: stuck...
    int backOffFrames = 45;    // ...so the player goes this far back in the clean run and tries again
    int giveUpFrames = 1800;   // no further along the clean run for this long: the attempt is lost
};

// The clean run the player follows: the replay and where the character was
// in each of its frames until the win.
struct CleanRun {
    app::InputScript replay;
    std::vector<engine::Vec2> where;  // index = frame; [0] = the first frame's
    std::vector<bool> seen;           // the character was there and alive
    std::vector<int> keys;            // keys held then
    int winFrame = 0;
    float timeLimit = 0;
    struct Wait {
        int from, to;  // frames
    };
    std::vector<Wait> waits;
};

// Plays the replay once and records it; `won` false when it does not win.
CleanRun RecordCleanRun(const PlaySettings& settings, const app::InputScript& replay, const HumanModel& model,
                        bool& won);

struct HumanAttempt {
    bool won = false;
    int frame = 0;   // of the win, or of the end
    int deaths = 0;  // on the way
};

// One attempt: the game's random numbers and the player's errors both come
// from `seed`. `say`, when given, hears what the player does: a line a
// second (the plan, the character's place and the clean run's), and each
// re-plan, press, death and the end.
HumanAttempt PlayHuman(const PlaySettings& settings, const CleanRun& run, uint64_t seed, const HumanModel& model,
                       const std::function<void(const std::string&)>& say = {});

// The tightest press of the clean run: for each Jump press, the widest error
// e (up to `upTo` frames) such that the replay with that one press moved by
// any amount in [-e, e] still wins; the smallest of them, and the press's
// frame. A run with no jump has the window `upTo`.
struct PressWindow {
    int frame = 0;
    int window = 0;
    int presses = 0;  // jumps looked at
    int tight = 0;    // of them, with a window under kMinWindowFrames (RowTargets.h)
};
PressWindow TightestPress(const PlaySettings& settings, const CleanRun& run, int upTo);

}  // namespace replaybot
