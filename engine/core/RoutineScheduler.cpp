/*
 * Keeps one entry for each started coroutine and moves it on from wait to wait. Start runs a new
 * one at once; Resume goes through the entries once a frame, and both leave the work to Step,
 * which resumes the innermost routine of a chain of awaited ones. Stop and StopAll only mark
 * entries. Compact removes them when no pass is under way, so indices hold while routines start or
 * stop others.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/base.h"

#include <algorithm>

namespace engine {

namespace {

Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

Routine::Handle ParentOf(Routine::Handle root, Routine::Handle inner) {
    for (auto h = root; h; h = h.promise().child)
        if (h.promise().child == inner) return h;
    return {};
}

bool Ready(const Wait& w) {
    constexpr double kEpsilon = 1e-9;  // frame sums of 1/60 s must reach whole seconds
    switch (w.kind) {
        case Wait::Kind::None:
        case Wait::Kind::NextFrame: return true;
        case Wait::Kind::GameSeconds: return Time::time() + kEpsilon >= w.until;
        case Wait::Kind::RealSeconds: return Time::unscaledTime() + kEpsilon >= w.until;
        case Wait::Kind::Until: return !w.condition || w.condition();
        // Step clears this wait when the child ends, so the parent need not become ready by
        // itself.
        case Wait::Kind::Child: return false;
    }
    return true;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) Destroy(e);
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    Entry e{nextId_++, &owner, Ref<Component>(&owner), routine.Release(), Time::frameSerial()};
    entries_.push_back(std::move(e));
    RoutineId id = entries_.back().id;
    // Run at once up to the first wait. Work on a copy of the position, since
    // starting routines from inside may grow the list.
    size_t index = entries_.size() - 1;
    ++depth_;
    bool ended = Step(entries_[index], true);
    --depth_;
    // The list may have grown; find the entry again by id.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == id; });
    if (it != entries_.end() && (ended || it->stopped)) Destroy(*it);
    if (depth_ == 0) Compact();
    return id;
}

// Looks the entry up by id after every resume, because the resumed code may start routines and
// move the entries in memory. The first run skips the readiness check.
bool RoutineScheduler::Step(Entry& entryRef, bool firstRun) {
    RoutineId id = entryRef.id;
    auto find = [&]() -> Entry* {
        for (auto& x : entries_)
            if (x.id == id) return &x;
        return nullptr;
    };
    bool force = firstRun;
    for (;;) {
        Entry* e = find();
        if (!e || e->stopped || !e->handle) return true;
        Routine::Handle inner = Innermost(e->handle);
        if (inner.done()) {
            if (inner == e->handle) return true;
            Routine::Handle parent = ParentOf(e->handle, inner);
            inner.destroy();
            // Innermost would otherwise follow this link into the freed frame.
            parent.promise().child = {};
            parent.promise().wait = {};
            force = true;  // the parent goes on in the same step
            continue;
        }
        if (!force && !Ready(inner.promise().wait)) return false;
        inner.promise().wait = {};
        // Saved and put back, since a routine may start another from inside: if 3 starts 4,
        // running_ goes 3, 4, 3.
        RoutineId outer = running_;
        running_ = id;
        inner.resume();
        running_ = outer;
        force = false;
        e = find();
        if (!e || e->stopped) return true;
        // Goes round again only when the innermost routine has just ended, so that its parent
        // continues, or the end is reported, without losing a frame.
        if (!Innermost(e->handle).done()) return false;
    }
}

void RoutineScheduler::Resume() {
    uint64_t frame = Time::frameSerial();
    ++depth_;
    size_t count = entries_.size();  // routines started during this pass wait for the next
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.stopped) continue;
        if (!e.ownerRef) {
            e.stopped = true;
            continue;
        }
        // It had its first run this frame; going on now would end a NextFrame wait too early.
        if (e.startedFrame == frame) continue;
        // Copied before Step, after which e may refer to moved memory.
        RoutineId id = e.id;
        bool ended = Step(e, false);
        if (ended) {
            for (auto& x : entries_)
                if (x.id == id) {
                    x.stopped = true;
                    break;
                }
        }
    }
    --depth_;
    Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    // During a pass the mark is enough: Step checks it after the resume, and Resume compacts at
    // the end.
    if (depth_ == 0 && running_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.stopped = true;
    if (depth_ == 0 && running_ == 0) Compact();
}

void RoutineScheduler::Destroy(Entry& e) {
    // Free the chain from the innermost routine out.
    std::vector<Routine::Handle> chain;
    // Collected first, because each link is stored in the frame of the routine above it.
    for (auto h = e.handle; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
    e.handle = {};
    e.stopped = true;
}

void RoutineScheduler::Compact() {
    // A stopped routine that is running right now is freed when it has returned.
    for (auto& e : entries_) {
        if (e.stopped && e.handle && e.id != running_) Destroy(e);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopped; });
}

size_t RoutineScheduler::CountOf(const Component* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.owner == owner && e.handle && !e.stopped; });
}

}  // namespace engine
