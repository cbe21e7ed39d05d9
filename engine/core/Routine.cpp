#include "engine/core/Routine.h"

#include "engine/platform.h"
#include "engine/base.h"

#include <cstdio>
#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is a bug in a behaviour: say which, then stop.
    try {
        throw;
    } catch (const std::exception& e) {
        platform::LogError(std::string("a timed routine failed: ") + e.what());
    } catch (...) {
        platform::LogError("a timed routine failed");
    }
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::await_suspend(Handle parent) noexcept {
    // The child runs at once; the scheduler resumes whichever routine of the
    // chain is innermost, and the parent when the child ends.
    Handle child = Release();
    parent.promise().child = child;
    parent.promise().wait = Wait{Wait::Kind::Child};
    child.resume();
}

void WaitAwaitable::await_suspend(Routine::Handle h) noexcept {
    Wait w = std::move(wait);
    if (w.kind == Wait::Kind::GameSeconds) w.until = Time::time() + w.seconds;
    if (w.kind == Wait::Kind::RealSeconds) w.until = Time::unscaledTime() + w.seconds;
    h.promise().wait = std::move(w);
}

WaitAwaitable WaitForSeconds(double s) { return {Wait{Wait::Kind::GameSeconds, s}}; }
WaitAwaitable WaitForSecondsRealtime(double s) { return {Wait{Wait::Kind::RealSeconds, s}}; }
WaitAwaitable NextFrame() { return {Wait{Wait::Kind::NextFrame}}; }
WaitAwaitable WaitUntil(std::function<bool()> c) {
    Wait w{Wait::Kind::Until};
    w.condition = std::move(c);
    return {std::move(w)};
}

}  // namespace engine
