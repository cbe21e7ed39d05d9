// Timed routines: C++20 coroutines that wait in game time, in real time, for
// the next frame, for a condition, or for another routine.
//
//   Routine FadeInCor() {
//       animator->SetBool("FadeIn", true);
//       co_await WaitForSeconds(1);   // game time: stands still while paused
//       animator->SetBool("FadeIn", false);
//   }
//   StartRoutine(FadeInCor());
//
// A routine belongs to the behaviour that started it. It runs at once up to
// its first wait, then resumes between frames (after the frame updates) once
// the wait is over. Stopping it, stopping all routines of its behaviour, or
// deactivating or destroying its object ends it; a routine may stop itself.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

struct Wait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };
    Kind kind = Kind::None;
    double seconds = 0;  // asked length
    double until = 0;    // deadline on the clock of its kind, set on suspend
    std::function<bool()> condition = {};
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        std::coroutine_handle<promise_type> child;  // a routine awaited by this one
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// The awaitables. Each stores what it waits for in the awaiting routine.
struct WaitAwaitable {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

WaitAwaitable WaitForSeconds(double gameSeconds);
WaitAwaitable WaitForSecondsRealtime(double realSeconds);
WaitAwaitable NextFrame();
WaitAwaitable WaitUntil(std::function<bool()> condition);

}  // namespace engine
