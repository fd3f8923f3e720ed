// Timed routines: C++20 coroutines that wait in game time, in frames or in real time.
//
//     Routine settle() {
//         co_await wait_seconds(0.5f);   // game time: stands still at time scale 0
//         ...
//     }
//     start_routine(settle());
//
// A routine runs at once up to its first wait, then resumes in the frame's routine pass once its
// wait is over. Awaiting another Routine runs it to its end first.
#pragma once

#include "platform/core/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

using RoutineId = std::uint64_t;

enum class WaitKind { None, GameSeconds, Frames, RealSeconds, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double amount = 0.0; // seconds, or frames
    std::function<bool()> until;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        coro::coroutine_handle<promise_type> child; // a routine this one awaits

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it (with its own waits) to its end before going on.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept {
            parent.promise().wait = {};
            parent.promise().child = child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Suspends with the given wait recorded in the routine's promise.
struct RoutineWaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time; stands still while the time scale is 0.
inline RoutineWaitAwaiter wait_seconds(float seconds) {
    return {{WaitKind::GameSeconds, seconds, {}}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline RoutineWaitAwaiter wait_realtime(float seconds) {
    return {{WaitKind::RealSeconds, seconds, {}}};
}
/// Resumes in the next frame's routine pass, whatever the time scale.
inline RoutineWaitAwaiter next_frame(int frames = 1) {
    return {{WaitKind::Frames, double(frames), {}}};
}
/// Resumes in the first routine pass where the condition holds.
inline RoutineWaitAwaiter wait_until(std::function<bool()> condition) {
    return {{WaitKind::Until, 0.0, std::move(condition)}};
}
