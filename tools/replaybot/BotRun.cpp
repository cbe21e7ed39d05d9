/*
 * Drives a level with scripted controls and looks for the jump presses that win it. PlayRoute
 * installs a pollInput hook that turns the current leg and the attempt's press lists into control
 * changes, steps the game one frame at a time and sorts the ending into an Outcome. SearchReplay
 * plays candidate attempts through PlayPool and uses each Outcome's searchFrom, searchTo and
 * canJump to choose the next presses. WriteReplay turns the chosen presses and the leg starts the
 * Outcome recorded into script text, while PlayReplay runs a script with TightnessWatch looking
 * on. Frames count from 1 in the press lists, leg starts and canJump, so these numbers can be
 * compared directly.
 */
#include "tools/replaybot/BotRun.h"
#include "tools/replaybot/BotSession.h"
#include "tools/replaybot/PlayPool.h"

#include "app/Runtime.h"
#include "enemies/BossGiant.h"
#include "enemies/BossZombie.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/base.h"
#include "hazards/HomingMissile.h"
#include "level/GameManager.h"
#include "level/LevelScene.h"
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

namespace replaybot {

namespace {

using engine::Control;
using Source = engine::Input::Source;
// The game advances by this fixed step, and kFps converts seconds in the hints to frame counts.
// The two must stay reciprocal, or timed legs and the stall limit would drift from game time.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kFps = 60;
constexpr int kSearchWindow = 70;  // frames before a failure in which a jump is tried


// The bottom of the rectangle the camera may show: below it the character
// is out of sight and falling to its death.
float CameraBottom(engine::Game& g) {
    // Without the box the result is minus infinity, which no height is below, so the pit test in
    // PlayRoute never fires. The size is scaled and halved around the offset centre: at y 2, no
    // offset, size 20 and scale 1 the bottom is 2 - 10 = -8. fabs keeps a mirrored (negative)
    // scale from turning the bottom into the top.
    engine::Object* o = g.scene().Find("Boundary Box for Camera");
    auto* box = o ? o->GetComponent<engine::BoxCollider2D>() : nullptr;
    if (!box) return -std::numeric_limits<float>::infinity();
    return o->position().y + box->offset().y - std::fabs(box->size().y * o->localScale().y) / 2;
}

// Watches a run frame by frame for near misses, close falls and deaths.
class TightnessWatch {
public:
    void Begin(engine::Game& g) {
        if (auto* gm = FindGameManager(g)) t_.timeLimit = gm->timeLeft;
    }

    void AfterFrame(engine::Game& g) {
        auto* gm = FindGameManager(g);
        bool dead = Dead(gm);
        // Only the change from alive to dead counts, so a death that lasts many frames adds one.
        if (dead && !wasDead_) {
            ++t_.deaths;
            open_.clear();  // what was near either killed or no longer matters
            fallPeak_ = 0;
        }
        wasDead_ = dead;
        auto* move = FindHero(g);
        // Nothing is measured while the character is dead, absent or out of control. Approaches
        // already open survive a loss of control and are taken up again afterwards.
        if (dead || !move || !move->canControl) return;
        WatchFall(*move);
        WatchHazards(g, move->object());
    }

    void AtWin(engine::Game& g) {
        if (auto* gm = FindGameManager(g)) t_.spareSeconds = gm->timeLeft;
        // The level ends here, so an approach still open has no later frame in which to move
        // clear. It counts now if its hazard still exists and is still deadly.
        for (auto& a : open_)
            if (StillDeadly(a.hazard)) Count(a);
        open_.clear();
    }

    const Tightness& result() const { return t_; }

private:
    // An approach opens below kNearGap and stays open until the gap exceeds kClearGap. Gaps of
    // 0.7, 0.4, 0.8, 0.3 and 1.1 therefore make one near miss with closest 0.3, not two.
    struct Approach {
        engine::Ref<engine::Object> hazard;
        float closest = 0;
        bool seen = false;  // in this frame's sweep
    };

    static bool MissileOn(const engine::Object& o) { return o.GetComponent<hazards::HomingMissile>() != nullptr; }
    static bool Deadly(const engine::Object& o) {
        return o.activeInHierarchy() && (o.CompareTag("Traps") || o.CompareTag("Enemies") || MissileOn(o));
    }
    static bool StillDeadly(const engine::Ref<engine::Object>& o) { return o && Deadly(*o); }

    // Keeps the longest fall time while the timer runs and judges it in the first frame the timer
    // is back at zero. With a MaxFallTime of 2 the threshold is 1.2, so a peak of 1.3 counts.
    // Resetting the peak afterwards makes each fall count at most once; AfterFrame also resets it
    // at a death, so a fatal fall is not a close one.
    void WatchFall(const player::PlayerMovement& move) {
        if (move.CurrentFallTime > 0) {
            fallPeak_ = std::max(fallPeak_, move.CurrentFallTime);
            return;
        }
        if (fallPeak_ >= Tightness::kCloseFall * move.MaxFallTime) ++t_.closeFalls;
        fallPeak_ = 0;
    }

    // The gap between the character's solid shapes and the thing's deadly
    // ones: solid shapes for traps and enemies (a trap turned to a trigger
    // while the character is invulnerable cannot hurt), any for a missile.
    static float Gap(const std::vector<engine::Collider2D*>& hero, const engine::Object& o) {
        // Infinity means no pair of shapes was compared, which can never open an approach.
        float gap = std::numeric_limits<float>::infinity();
        bool missile = MissileOn(o);
        for (auto* c : o.GetComponents<engine::Collider2D>()) {
            if (!c->enabled || (c->isTrigger() && !missile)) continue;
            for (auto* h : hero) gap = std::min(gap, h->DistanceTo(*c));
        }
        return gap;
    }

    void WatchHazards(engine::Game& g, engine::Object& heroObject) {
        std::vector<engine::Collider2D*> hero;
        for (auto* c : heroObject.GetComponentsInChildren<engine::Collider2D>())
            if (!c->isTrigger()) hero.push_back(c);
        // Mark and sweep: each open approach must be met again among this frame's deadly objects,
        // or the erase at the end drops it uncounted.
        for (auto& a : open_) a.seen = false;
        for (auto* o : g.scene().objects()) {
            if (o == &heroObject || !Deadly(*o)) continue;
            float gap = Gap(hero, *o);
            auto it = std::find_if(open_.begin(), open_.end(), [&](const Approach& a) { return a.hazard == o; });
            if (it == open_.end()) {
                // Pushed with seen already true, since the sweep below would otherwise remove it
                // in the same frame.
                if (gap < Tightness::kNearGap) open_.push_back({engine::Ref<engine::Object>(o), gap, true});
                continue;
            }
            it->seen = true;
            it->closest = std::min(it->closest, gap);
            if (gap > Tightness::kClearGap) {
                Count(*it);
                open_.erase(it);
            }
        }
        // Gone or harmless now (stomped, shot, burnt out): not a near miss.
        std::erase_if(open_, [](const Approach& a) { return !a.seen; });
    }

    void Count(const Approach& a) {
        ++t_.nearMisses;
        t_.closestGap = std::min(t_.closestGap, a.closest);
    }

    Tightness t_;
    std::vector<Approach> open_;
    float fallPeak_ = 0;
    bool wasDead_ = false;
};

// How far along its way the current leg has come, if the leg has a way: a
// leg that waits for an object (a lift rising) makes none of its own.
std::optional<float> Along(const Leg& leg, engine::Vec3 p) {
    // The value returned grows as the leg advances, whatever its direction, which is why leftward
    // and downward legs are negated: going left from x 10 to x 8 reads as -10 to -8, a gain of 2.
    // No value means that PlayRoute's stall check does not apply. A leg that never ends takes its
    // direction from the one side it holds, and has none if it holds both or neither.
    if (!leg.object.empty()) return std::nullopt;
    switch (leg.end) {
        case Leg::End::XAtLeast: return p.x;
        case Leg::End::XAtMost: return -p.x;
        case Leg::End::YAtLeast: return p.y;
        case Leg::End::YAtMost: return -p.y;
        case Leg::End::Seconds: return std::nullopt;
        case Leg::End::Never: break;
    }
    if (leg.Holds(Control::Right) && !leg.Holds(Control::Left)) return p.x;
    if (leg.Holds(Control::Left) && !leg.Holds(Control::Right)) return -p.x;
    return std::nullopt;
}

bool Reached(const Leg& leg, engine::Vec3 p, int framesInLeg) {
    switch (leg.end) {
        case Leg::End::XAtLeast: return p.x >= leg.value;
        case Leg::End::XAtMost: return p.x <= leg.value;
        case Leg::End::YAtLeast: return p.y >= leg.value;
        case Leg::End::YAtMost: return p.y <= leg.value;
        // At least one frame, so a leg of zero seconds still gets polled once. A value of 0.5
        // gives 30 frames.
        case Leg::End::Seconds: return framesInLeg >= std::max(1, static_cast<int>(std::lround(leg.value * kFps)));
        case Leg::End::Never: return false;
    }
    return false;
}

// Controls a leg keeps down across frames, unlike Jump and Fire1, which are pressed for one frame.
// PlayRoute and WriteReplay both walk this list, so the written replay has the same holds as the
// play.
constexpr Control kHoldable[] = {Control::Left, Control::Right, Control::Crouch};

}  // namespace

Outcome PlayRoute(const PlaySettings& settings, const RouteHints& hints, const Attempt& attempt) {
    Session session(settings);
    engine::Game& g = session.game();
    const std::set<int> jumps(attempt.jumps.begin(), attempt.jumps.end());
    const std::set<int> fires(attempt.fires.begin(), attempt.fires.end());
    const float pitY = hints.pitY.value_or(CameraBottom(g));
    // The objects whose places end legs, found once: a name the level lacks
    // is a mistake in the hints.
    std::vector<engine::Ref<engine::Object>> watched;
    for (const Leg& leg : hints.legs) {
        engine::Object* o = leg.object.empty() ? nullptr : g.scene().Find(leg.object);
        if (!leg.object.empty() && !o)
            throw RouteHintError(hints.source + ":" + std::to_string(leg.line) + ": " + settings.scene +
                                 " has no object named \"" + leg.object + "\"");
        // Legs without an object get an empty entry, so that watched and hints.legs share the same
        // index.
        watched.emplace_back(o);
    }
    const int stallFrames = static_cast<int>(std::lround(hints.stallSeconds * kFps));

    Outcome out;
    // Indexed by frame from 1 to maxFrames; entries never reached stay false, so the search skips
    // them.
    out.canJump.assign(settings.maxFrames + 2, false);
    out.legStarts = {1};
    size_t leg = 0;
    int frame = 0, legStart = 1, lastGain = 1, lastGrounded = 1;
    float best = -std::numeric_limits<float>::infinity();
    bool held[static_cast<size_t>(Control::Count)] = {};
    std::vector<Control> release;
    bool readyBefore = false, contactBefore = false;

    // Runs within each Frame call and reads leg, legStart and frame by reference. Changes the loop
    // below makes after a frame therefore take effect at the next poll.
    g.pollInput = [&](engine::Game& game) {
        engine::Input& in = game.input();
        // Last frame's presses end first. Done after the new ones, this would cancel a press of
        // the same control in this poll.
        for (Control c : release) in.Set(Source::Script, c, false);
        release.clear();
        for (Control c : kHoldable) {
            bool want = hints.legs[leg].Holds(c);
            // Only changes are sent, so a control that two successive legs both hold stays down
            // across the switch.
            if (held[static_cast<size_t>(c)] != want) in.Set(Source::Script, c, want);
            held[static_cast<size_t>(c)] = want;
        }
        auto press = [&](Control c) {
            in.Set(Source::Script, c, true);
            release.push_back(c);
        };
        if (jumps.count(frame)) press(Control::Jump);
        const Leg& now = hints.legs[leg];
        // A press from the attempt takes precedence and is not added to legFires, so WriteReplay,
        // which writes both lists, does not write that frame's Fire1 twice. A firing leg shoots in
        // its first frame and then every kFireEvery frames.
        if (fires.count(frame)) {
            press(Control::Fire1);
        } else if (now.fires && (frame - legStart) % Leg::kFireEvery == 0) {
            press(Control::Fire1);
            out.legFires.push_back(frame);
        }
    };

    for (frame = 1; frame <= settings.maxFrames; ++frame) {
        g.Frame(kFrameSeconds);
        out.frame = frame;
        out.leg = leg;
        // Checked before death and the missing hero, so a frame in which the level is won ends as
        // a win whatever else happened in it.
        if (app::LevelWon(g)) {
            out.won = true;
            break;
        }
        auto* move = FindHero(g);
        if (!move || Dead(FindGameManager(g))) {
            // A fall to death is only reported when the fall timer runs
            // out: the mistake was made on the last ground.
            bool fell = move && move->CurrentFallTime >= move->MaxFallTime * 0.99f;
            // The frame after the last ground is an exclusive bound: the search starts at searchTo
            // - 1, the last grounded frame itself.
            out.frame = fell ? lastGrounded + 1 : frame;
            out.searchTo = out.frame;
            out.why = fell ? "fell" : "died";
            if (move) out.where = move->object().position().xy();
            break;
        }
        engine::Vec3 p = move->object().position();
        bool grounded = move->controller && move->controller->grounded;
        bool contact = grounded || (move->controller && move->controller->touchingWall);
        if (grounded) lastGrounded = frame;
        // Whatever its name suggests, a true PlayerIsJumping is taken here as ready to jump.
        bool ready = move->canControl && move->PlayerIsJumping;
        // A press is polled before the frame's movement, so readiness comes from the end of the
        // previous frame. Contact may come from either side of the frame. Frame 1 has no frame
        // before it and is always false.
        out.canJump[frame] = readyBefore && (contactBefore || contact) && hints.legs[leg].jumps;
        readyBefore = ready;
        contactBefore = contact;
        out.where = p.xy();
        // Ends the try as soon as the character is under the pit line, without waiting for the
        // fall timer to run out.
        if (p.y < pitY) {
            out.frame = out.searchTo = lastGrounded + 1;
            out.why = "fell";
            break;
        }
        const Leg& now = hints.legs[leg];
        if (auto along = Along(now, p)) {
            // A gain must beat the best by more than 0.05, so jitter against a wall does not
            // postpone the stall. Slow movement still counts, because best stays put until the
            // small steps add up to that much.
            if (*along > best + 0.05f) {
                best = *along;
                lastGain = frame;
            } else if (frame - lastGain > stallFrames) {
                // Stuck since the last gain: a jump before it (over what
                // stopped the run) or while stuck (off a wall) may help.
                out.frame = lastGain;
                out.searchFrom = lastGain - kSearchWindow;
                out.searchTo = frame;
                out.why = "stalled";
                break;
            }
        }
        out.progress = best;
        engine::Vec3 endAt = p;
        // If the object is gone the place becomes NaN. Every comparison with NaN is false, so a
        // leg that ends at a position then cannot end by mistake.
        if (!now.object.empty()) endAt = watched[leg] ? watched[leg]->position() : engine::Vec3{NAN, NAN, NAN};
        // The last leg never hands over; it runs until a win or a failure. The new leg starts with
        // the next frame, since this one was already polled: a 30-frame leg begun at 101 is
        // reached after frame 130, and the next starts at 131. Best and lastGain restart because
        // values along different legs are not comparable.
        if (leg + 1 < hints.legs.size() && Reached(now, endAt, frame - legStart + 1)) {
            ++leg;
            legStart = frame + 1;
            out.legStarts.push_back(legStart);
            best = -std::numeric_limits<float>::infinity();
            lastGain = frame;
        }
    }
    out.keys = level::GameManager::keysCounter;
    if (!out.won && out.why.empty()) {
        out.why = "out of frames";
        out.searchTo = out.frame;
    }
    // A stall has set its own window, reaching back from the last gain rather than from searchTo.
    // The others look back kSearchWindow frames from searchTo.
    if (!out.won && out.why != "stalled") out.searchFrom = out.searchTo - kSearchWindow;
    // Frame 1 can never start a jump, so 2 is the earliest useful frame.
    out.searchFrom = std::max(2, out.searchFrom);
    // The hook refers to locals of this function, which are destroyed before the session is, so it
    // must not outlive them.
    g.pollInput = nullptr;
    return out;
}

Outcome PlayReplay(const PlaySettings& settings, const app::InputScript& replay) {
    Session session(settings);
    engine::Game& g = session.game();
    app::InputScriptPlayer player(replay);
    uint64_t frame = 0;
    FeedScriptEachFrame(g, player, frame);
    TightnessWatch watch;
    watch.Begin(g);
    Outcome out;
    for (frame = 1; frame <= static_cast<uint64_t>(settings.maxFrames); ++frame) {
        g.Frame(kFrameSeconds);
        out.frame = static_cast<int>(frame);
        // The winning frame goes to AtWin instead of AfterFrame. Without a win the loop runs to
        // maxFrames, spareSeconds stays 0 and approaches still open are not counted.
        if (app::LevelWon(g)) {
            out.won = true;
            watch.AtWin(g);
            break;
        }
        watch.AfterFrame(g);
    }
    g.pollInput = nullptr;
    out.tightness = watch.result();
    return out;
}

namespace {

constexpr float kSameGain = 0.25f;  // units: two tries that got this close got as far

// Criteria in order: a win (the earlier one if both won), the later leg, more progress, a longer
// life. Two legs without a way both have progress of minus infinity; their difference is NaN, the
// test is false and the frame decides. The margin of 5 frames keeps a trivially longer life from
// passing as an improvement.
bool Better(const Outcome& o, const Outcome& best) {
    if (o.won || best.won) return o.won && (!best.won || o.frame < best.frame);
    if (o.leg != best.leg) return o.leg > best.leg;
    if (std::fabs(o.progress - best.progress) > kSameGain) return o.progress > best.progress;
    return o.frame > best.frame + 5;
}

}  // namespace

std::string LegName(const Outcome& o, const RouteHints& hints) {
    const Leg& leg = hints.legs[o.leg];
    std::string name = "leg " + std::to_string(o.leg + 1) + " (" + leg.Describe();
    // A leg without a positive line number is named without a place in the hints.
    if (leg.line > 0) name += ", " + hints.source + ":" + std::to_string(leg.line);
    return name + ")";
}

namespace {

std::string Describe(int round, const Outcome& o, const RouteHints& hints) {
    char line[256];
    // snprintf cuts the text at 255 characters, so a long leg name shortens the message instead of
    // overrunning the buffer.
    std::snprintf(line, sizeof line,
                  "try %d: %s at x %.1f y %.1f holding %d of 4 keys; searching before frame %d, in %s", round,
                  o.why.c_str(), o.where.x, o.where.y, o.keys, o.searchTo, LegName(o, hints).c_str());
    return line;
}

}  // namespace

// A greedy search with backtracking: each round either adds the best single jump or takes one
// back, and both use up a round. The fires of the starting attempt are carried along unchanged.
SearchResult SearchReplay(const PlaySettings& settings, const RouteHints& hints, Attempt start, int rounds,
                          const std::function<void(const std::string&)>& say, int jobs) {
    PlayPool pool(settings, hints, jobs);
    SearchResult r{std::move(start), {}};
    Attempt& attempt = r.attempt;
    Outcome& now = r.outcome;
    std::set<std::vector<int>> deadEnds;  // press lists from which nothing in reach helped
    now = pool.Play(attempt);
    for (int round = 0; round < rounds && !now.won; ++round) {
        if (say) say(Describe(round, now, hints));
        int lo = now.searchFrom;
        // New presses go after the last one, which keeps the list ascending and back() the latest.
        // With a last jump at 200 and a window of 190 to 260, frames 259 down to 201 are tried.
        if (!attempt.jumps.empty()) lo = std::max(lo, attempt.jumps.back() + 1);
        std::vector<Attempt> tries;
        for (int j = now.searchTo - 1; j >= lo; --j) {
            if (!now.canJump[j]) continue;
            Attempt next = attempt;
            next.jumps.push_back(j);
            if (!deadEnds.count(next.jumps)) tries.push_back(std::move(next));
        }
        // Judged in the order tried (latest press first), as one by one.
        std::vector<Outcome> outcomes = pool.Play(tries);
        size_t bestTry = tries.size();
        // The first try chosen has to beat the current outcome, later ones the best so far. Ties
        // keep the earlier entry, which is the later press. With no tries at all bestTry is 0,
        // equal to the size, and control falls through to the take-back.
        for (size_t i = 0; i < tries.size(); ++i)
            if (Better(outcomes[i], bestTry < tries.size() ? outcomes[bestTry] : now)) bestTry = i;
        if (bestTry < tries.size()) {
            attempt = tries[bestTry];
            now = outcomes[bestTry];
            continue;
        }
        // Nothing in reach helps: take back the last press and look again earlier.
        if (attempt.jumps.empty()) break;
        // Stored before the pop, so the full list is what gets barred. Otherwise the next rounds
        // could add the same press again.
        deadEnds.insert(attempt.jumps);
        attempt.jumps.pop_back();
        const int failed = now.searchTo;
        // The shorter list is played again because canJump and the outcome to beat must belong to
        // it, not to the longer one.
        now = pool.Play(attempt);
        // Moves the window at least 20 frames before the earlier of the two failures: with 300 and
        // 280 the search covers 190 to 259.
        now.searchTo = std::max(2, std::min(now.searchTo, failed) - 20);
        now.searchFrom = std::max(2, now.searchTo - kSearchWindow);
    }
    return r;
}

std::string WriteReplay(const std::string& scene, const RouteHints& hints, const Attempt& attempt,
                        const Outcome& outcome) {
    std::ostringstream s;
    s << "# " << scene << " from start to exit, found by hopvault_replaybot on the route:\n";
    for (const Leg& leg : hints.legs) s << "#   " << leg.Describe() << "\n";
    s << "# (the bot chose the jump frames; the frames each leg began in are where it got there)\n";
    struct Event {
        int frame;
        int order;  // holds before presses within a frame, as the bot fed them
        std::string text;
    };
    std::vector<Event> events;
    bool held[static_cast<size_t>(Control::Count)] = {};
    // Repeats the hold changes PlayRoute sent, each at the first frame of its leg; legs not
    // reached have no start and are left out. If leg 1 holds Right from frame 1 and leg 2 holds
    // Right and Crouch from 131, the second adds only a down for Crouch.
    for (size_t i = 0; i < outcome.legStarts.size() && i < hints.legs.size(); ++i)
        for (Control c : kHoldable) {
            bool want = hints.legs[i].Holds(c);
            if (held[static_cast<size_t>(c)] == want) continue;
            held[static_cast<size_t>(c)] = want;
            events.push_back({outcome.legStarts[i], 0, std::string(want ? "down " : "up ") + engine::ControlName(c)});
        }
    for (int j : attempt.jumps) events.push_back({j, 1, "press Jump"});
    for (int f : attempt.fires) events.push_back({f, 1, "press Fire1"});
    for (int f : outcome.legFires) events.push_back({f, 1, "press Fire1"});
    // The script must be in frame order, but the events were gathered by kind. Being stable, the
    // sort leaves Jump before Fire1 within a frame, the order in which PlayRoute pressed them.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.frame, a.order) < std::tie(b.frame, b.order);
    });
    for (const auto& e : events) s << e.frame << " " << e.text << "\n";
    return s.str();
}

}  // namespace replaybot
