#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace kivo {

// What a suspended routine waits for.
enum class WaitKind {
    None,         // runs on at once
    Seconds,      // game time
    NextFrame,    // after the next frame's Update
    FixedUpdate,  // after the next physics step
    EndOfFrame,   // after rendering of this frame
    Child,        // until a nested routine ends
};

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

// A timed routine: a coroutine that the scene resumes at points of the frame.
//
//   Routine Blink(float delay) {
//       co_await WaitForSeconds{delay};
//       ...
//   }
//   StartCoroutine(Blink(0.5f));
//
// A routine may also `co_await` another Routine, which then runs to its end
// before the outer one goes on. A routine does nothing until it is started.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        bool armed = false;   // the scheduler has fixed the resume point
        double deadline = 0;  // Seconds: game time to resume at
        long long mark = 0;   // frame / step / end-of-frame counter at suspension
        Handle child;         // nested routine being awaited
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) {
                child.destroy();
            }
        }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w) {
            Arm(WaitKind::Seconds);
            seconds = w.seconds;
            return {};
        }
        Suspend await_transform(NextFrame) {
            Arm(WaitKind::NextFrame);
            return {};
        }
        Suspend await_transform(WaitForFixedUpdate) {
            Arm(WaitKind::FixedUpdate);
            return {};
        }
        Suspend await_transform(WaitForEndOfFrame) {
            Arm(WaitKind::EndOfFrame);
            return {};
        }
        Suspend await_transform(Routine&& nested) {
            Arm(WaitKind::Child);
            child = std::exchange(nested.handle_, nullptr);
            return {};
        }

      private:
        void Arm(WaitKind kind) {
            wait = kind;
            armed = false;
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, nullptr); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = nullptr;
        }
    }
    Handle handle_;
};

// Identifies a started routine for StopCoroutine; empty when none was started.
struct Coroutine {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;
};

}  // namespace kivo
