#include "tools/replaybot/HumanModel.h"

#include "level/LevelScene.h"
#include "tools/replaybot/BotSession.h"
#include "tools/replaybot/RowTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace replaybot {

namespace {

using app::InputEvent;
using engine::Control;
using Source = engine::Input::Source;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kRejoinFrames = 10;        // frames back on the clean run's places for a moved press to count as won
constexpr float kRejoinGap = 0.1f;       // units
constexpr int kRejoinAfter = 90;         // frames after the moved press before looking
constexpr float kTimeCost = 0.5f / 60;   // units a frame of the clean run away from the plan counts as

int FramesFor(const PlaySettings& settings, float timeLimit) {
    // The countdown, and a little: a run that has not won by then has lost.
    int countdown = static_cast<int>(std::lround((timeLimit + 3) * 60));
    return timeLimit > 0 ? std::min(settings.maxFrames, countdown) : settings.maxFrames;
}

bool Hold(InputEvent::Kind k) { return k == InputEvent::Kind::Down || k == InputEvent::Kind::Up; }

// Does an event as the replay player would.
void Apply(engine::Game& g, const InputEvent& e, std::vector<Control>& release) {
    engine::Input& in = g.input();
    switch (e.kind) {
        case InputEvent::Kind::Down: in.Set(Source::Script, e.control, true); break;
        case InputEvent::Kind::Up: in.Set(Source::Script, e.control, false); break;
        case InputEvent::Kind::Press:
            in.Set(Source::Script, e.control, true);
            release.push_back(e.control);
            break;
        case InputEvent::Kind::Click: level::ClickButton(g, e.target); break;
        default: break;  // RecordCleanRun refuses replays with others
    }
}

// The clean run's frame nearest a sighting, searched from `lo` to `hi`;
// ties go to the frame nearest `near`.
int Nearest(const CleanRun& run, engine::Vec2 at, int lo, int hi, int near, float& gap) {
    lo = std::max(lo, 1);
    hi = std::min(hi, static_cast<int>(run.where.size()) - 1);
    int best = std::clamp(near, lo, std::max(lo, hi));
    float cost = std::numeric_limits<float>::infinity();
    for (int k = lo; k <= hi; ++k) {
        if (!run.seen[k]) continue;
        // A place the clean run passed at another time (coming back the
        // same way) counts as further off: the player keeps its own pass.
        float d = (run.where[k] - at).Length() + kTimeCost * static_cast<float>(std::abs(k - near));
        if (d < cost) {
            cost = d;
            best = k;
        }
    }
    gap = (run.where[best] - at).Length();
    return best;
}

}  // namespace

CleanRun RecordCleanRun(const PlaySettings& settings, const app::InputScript& replay, const HumanModel& model,
                        bool& won) {
    for (const auto& e : replay.events())
        if (e.kind != InputEvent::Kind::Down && e.kind != InputEvent::Kind::Up && e.kind != InputEvent::Kind::Press &&
            e.kind != InputEvent::Kind::Click)
            throw std::runtime_error("the replay aims, types or touches (frame " + std::to_string(e.frame) +
                                     "): the human model plays keys and clicks only");
    Session session(settings);
    engine::Game& g = session.game();
    CleanRun run;
    run.replay = replay;
    app::InputScriptPlayer player(replay);
    uint64_t frame = 0;
    FeedScriptEachFrame(g, player, frame);
    if (auto* gm = FindGameManager(g)) run.timeLimit = gm->timeLeft;
    run.where.push_back({});
    run.seen.push_back(false);
    run.keys.push_back(0);
    won = false;
    for (frame = 1; frame <= static_cast<uint64_t>(settings.maxFrames); ++frame) {
        g.Frame(kFrameSeconds);
        auto* hero = FindHero(g);
        bool alive = hero && !Dead(FindGameManager(g));
        run.where.push_back(alive ? hero->object().position().xy() : engine::Vec2{});
        run.seen.push_back(alive);
        run.keys.push_back(level::GameManager::keysCounter);
        if (app::LevelWon(g)) {
            won = true;
            break;
        }
    }
    g.pollInput = nullptr;
    run.winFrame = static_cast<int>(frame);
    // Waits: stretches where the character stood still.
    int start = 1;
    for (int k = 2; k < static_cast<int>(run.where.size()); ++k) {
        bool still = run.seen[k] && run.seen[k - 1] && (run.where[k] - run.where[k - 1]).Length() < model.stillGap;
        if (still) continue;
        if (k - 1 - start >= model.stillFrames) run.waits.push_back({start, k - 1});
        start = k;
    }
    return run;
}

HumanAttempt PlayHuman(const PlaySettings& base, const CleanRun& run, uint64_t seed, const HumanModel& model,
                       const std::function<void(const std::string&)>& say) {
    auto tell = [&](const char* format, auto... values) {
        if (!say) return;
        char line[200];
        std::snprintf(line, sizeof line, format, values...);
        say(line);
    };
    PlaySettings settings = base;
    settings.seed = seed;
    Session session(settings);
    engine::Game& g = session.game();
    const auto& events = run.replay.events();
    // The player's own error on each event, fixed for the attempt.
    std::mt19937_64 errors(seed * 0x9E3779B97F4A7C15ull + 1);
    std::uniform_int_distribution<int> noise(-model.noiseFrames, model.noiseFrames);
    std::vector<int> at(events.size());
    for (size_t i = 0; i < events.size(); ++i) at[i] = static_cast<int>(events[i].frame) + noise(errors);

    const int maxFrames = FramesFor(settings, run.timeLimit);
    const int last = static_cast<int>(run.where.size()) - 1;
    std::vector<engine::Vec2> sighted(maxFrames + 2);
    std::vector<bool> alive(maxFrames + 2, false);
    std::vector<int> planAt(maxFrames + 2, 0);
    int plan = 0, frame = 0;
    std::vector<Control> release;
    bool held[static_cast<size_t>(Control::Count)] = {};
    int jumpPressed = 0, jumpTaken = 0, retries = 0, backedOff = 0;
    int retryError = noise(errors) + model.noiseFrames;
    float lastCooldown = 0;

    auto replan = [&]() {
        // Going back over its moves, the player does them again before it looks.
        if (backedOff && frame - backedOff < model.backOffFrames) return;
        int seenAt = frame - model.reactionFrames;
        if (seenAt < 1 || !alive[seenAt]) return;
        int believed = planAt[seenAt];
        float off = (run.seen[std::min(believed, last)] ? (run.where[std::min(believed, last)] - sighted[seenAt]).Length()
                                                       : std::numeric_limits<float>::infinity());
        if (off <= model.offTrack) return;
        float gap = 0;
        int k = Nearest(run, sighted[seenAt], believed - model.lookAround, believed + model.lookAround, believed, gap);
        if (gap > model.lostGap) k = Nearest(run, sighted[seenAt], 1, last, believed, gap);
        if (std::abs(k + model.reactionFrames - plan) > model.reactionFrames)
            tell("frame %d: re-plans from %d to %d (%.1f units off)", frame, plan, k + model.reactionFrames, off);
        plan = k + model.reactionFrames;
        // Stuck (the plan has not moved on for a while): the player goes back
        // over the last moves and tries them again.
        int stuckFor = model.stuckFrames;
        if (frame > stuckFor && plan <= planAt[frame - stuckFor] + model.reactionFrames / 2 &&
            frame - backedOff >= stuckFor) {
            plan = std::max(1, k - model.backOffFrames);
            backedOff = frame;
            // Tried again, the moves come out a little differently.
            for (size_t i = 0; i < events.size(); ++i)
                if (static_cast<int>(events[i].frame) >= plan) at[i] = static_cast<int>(events[i].frame) + noise(errors);
            tell("frame %d: stuck, goes back to %d", frame, plan);
        }
    };
    // Where the clean run waited on the level's clock, so does the player.
    auto waitOnClock = [&]() {
        for (const auto& w : run.waits)
            if (plan >= w.from && plan <= w.to) {
                plan = std::clamp(frame, w.from, w.to);
                return;
            }
    };

    g.pollInput = [&](engine::Game& game) {
        engine::Input& in = game.input();
        for (Control c : release) in.Set(Source::Script, c, false);
        release.clear();
        int before = plan;
        plan += 1;
        replan();
        waitOnClock();
        planAt[frame] = plan;
        if (!alive[std::max(frame - 1, 0)] && frame > 1) return;  // nothing to steer while dead
        // Holds: the state after the last of each control's holds the plan has reached.
        bool want[static_cast<size_t>(Control::Count)] = {};
        for (size_t i = 0; i < events.size(); ++i)
            if (Hold(events[i].kind) && at[i] <= plan)
                want[static_cast<size_t>(events[i].control)] = events[i].kind == InputEvent::Kind::Down;
        for (size_t c = 0; c < static_cast<size_t>(Control::Count); ++c)
            if (want[c] != held[c]) {
                in.Set(Source::Script, static_cast<Control>(c), want[c]);
                held[c] = want[c];
            }
        // Presses the plan reached in this step, not older ones skipped by re-planning ahead.
        int from = std::max(before, plan - 1 - model.noiseFrames);
        for (size_t i = 0; i < events.size(); ++i)
            if (!Hold(events[i].kind) && at[i] > from && at[i] <= plan) {
                Apply(game, events[i], release);
                tell("frame %d: plan %d, %s (clean run: frame %d)", frame, plan,
                     events[i].kind == InputEvent::Kind::Click ? "click" : engine::ControlName(events[i].control),
                     static_cast<int>(events[i].frame));
                if (events[i].control == Control::Jump) {
                    jumpPressed = frame;
                    retries = 0;
                }
            }
        // A jump pressed a moment too early (still in the air) does nothing:
        // the player sees that a reaction time later and presses again.
        if (jumpPressed > 0 && jumpTaken < jumpPressed && retries < model.retries &&
            frame >= jumpPressed + model.reactionFrames + retryError) {
            Apply(game, InputEvent{0, InputEvent::Kind::Press, Control::Jump, {}, {}, {}}, release);
            tell("frame %d: the jump did nothing, presses again", frame);
            jumpPressed = frame;
            ++retries;
            retryError = noise(errors) + model.noiseFrames;
        }
    };

    HumanAttempt out;
    bool wasDead = false;
    int furthest = 0, furthestAt = 0;
    for (frame = 1; frame <= maxFrames; ++frame) {
        g.Frame(kFrameSeconds);
        out.frame = frame;
        if (app::LevelWon(g)) {
            out.won = true;
            break;
        }
        auto* gm = FindGameManager(g);
        bool dead = Dead(gm);
        if (dead && !wasDead) {
            ++out.deaths;
            tell("frame %d: dies at x %.1f y %.1f", frame, sighted[frame - 1].x, sighted[frame - 1].y);
        }
        wasDead = dead;
        auto* hero = FindHero(g);
        alive[frame] = hero && !dead;
        if (alive[frame]) sighted[frame] = hero->object().position().xy();
        if (frame % 60 == 0 && alive[frame]) {
            engine::Vec2 clean = run.where[std::clamp(plan, 1, last)];
            tell("frame %d: plan %d; at x %.1f y %.1f, the clean run at x %.1f y %.1f", frame, plan,
                 sighted[frame].x, sighted[frame].y, clean.x, clean.y);
        }
        // A jump taken restarts the jump cooldown.
        if (hero && hero->CurrentJumpTime > lastCooldown + 1e-6f) jumpTaken = frame;
        if (hero) lastCooldown = hero->CurrentJumpTime;
        if (gm && gm->timeLeft <= 0 && !alive[frame]) break;  // the countdown ran out: game over
        if (plan > furthest) {
            furthest = plan;
            furthestAt = frame;
        } else if (frame - furthestAt > model.giveUpFrames) {
            break;  // no further for a long while: the player gives up
        }
    }
    g.pollInput = nullptr;
    tell("%s in frame %d after %d deaths", out.won ? "won" : "lost", out.frame, out.deaths);
    return out;
}

namespace {

// The replay with one press moved, played until it wins, dies, or is back
// on the clean run's places, holding the keys it held, for a while after the
// press.
bool WinsMoved(const PlaySettings& settings, const CleanRun& run, size_t index, int by) {
    app::InputScript moved;
    const auto& events = run.replay.events();
    int pressAt = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        InputEvent e = events[i];
        if (i == index) {
            e.frame = static_cast<uint64_t>(std::max<int64_t>(1, static_cast<int64_t>(e.frame) + by));
            pressAt = static_cast<int>(e.frame);
        }
        moved.Add(e);
    }
    Session session(settings);
    engine::Game& g = session.game();
    app::InputScriptPlayer player(moved);
    uint64_t frame = 0;
    FeedScriptEachFrame(g, player, frame);
    const int maxFrames = FramesFor(settings, run.timeLimit);
    const int last = static_cast<int>(run.where.size()) - 1;
    int together = 0;
    bool won = false;
    for (frame = 1; frame <= static_cast<uint64_t>(maxFrames); ++frame) {
        g.Frame(kFrameSeconds);
        if (app::LevelWon(g)) {
            won = true;
            break;
        }
        auto* hero = FindHero(g);
        if (!hero || Dead(FindGameManager(g))) break;
        int f = static_cast<int>(frame);
        if (f > pressAt + kRejoinAfter && f <= last && run.seen[f] && level::GameManager::keysCounter == run.keys[f] &&
            (hero->object().position().xy() - run.where[f]).Length() < kRejoinGap) {
            if (++together >= kRejoinFrames) {
                won = true;  // back where the clean run was: it goes on to win as that did
                break;
            }
        } else {
            together = 0;
        }
    }
    g.pollInput = nullptr;
    return won;
}

}  // namespace

PressWindow TightestPress(const PlaySettings& settings, const CleanRun& run, int upTo) {
    PressWindow out{0, upTo, 0, 0};
    const auto& events = run.replay.events();
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        if (e.kind != InputEvent::Kind::Press || e.control != Control::Jump) continue;
        if (static_cast<int>(e.frame) > run.winFrame) continue;
        ++out.presses;
        auto takes = [&](int err) { return WinsMoved(settings, run, i, err) && WinsMoved(settings, run, i, -err); };
        int window = upTo;
        if (!takes(upTo)) {
            window = 0;
            for (int err = 1; err < upTo && takes(err); ++err) window = err;
        }
        if (window < kMinWindowFrames) ++out.tight;
        if (window < out.window) {
            out.frame = static_cast<int>(e.frame);
            out.window = window;
        }
    }
    return out;
}

}  // namespace replaybot
