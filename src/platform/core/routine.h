#pragma once
// Routines: C++20 coroutines resumed by the world between frames.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartCoroutine(Blink());
//
// A started routine runs at once up to its first co_await. WaitForSeconds resumes on the first
// frame whose game clock has reached the wake time, and never in the frame that waited.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/std_compat.h"

namespace lf {

using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;
        std::int64_t wakeFrame = 0;

        Routine get_return_object() { return Routine(CoroutineHandle<promise_type>::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Coroutine frames come from a free list so starting routines in play does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = CoroutineHandle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Puts N frames of the routine `make()` returns into the pool, so N of them at once start in
// play without touching the heap: they are made together and dropped unstarted (their bodies
// never run). For a component's Start, with routines it starts again and again.
template <int N, class Make>
void PrepareRoutineFrames(Make&& make) {
    Routine made[N];
    for (Routine& r : made) r = make();
}

// Game clock and frame number the awaiters read; kept by the running world.
double RoutineClockNow();
std::int64_t RoutineFrameNow();

struct WaitForSeconds {
    float seconds;
    constexpr WaitForSeconds(float s) noexcept : seconds(s) {}  // clang 14 (the fuzz build) has no T(x) for aggregates
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wakeTime = RoutineClockNow() + static_cast<double>(seconds);
        h.promise().wakeFrame = RoutineFrameNow() + 1;
    }
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wakeTime = 0;
        h.promise().wakeFrame = RoutineFrameNow() + 1;
    }
    void await_resume() const noexcept {}
};

}  // namespace lf
