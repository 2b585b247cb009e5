#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/time/Routine.h"

namespace kivo {

class Component;

// The points of a frame at which suspended routines are resumed.
enum class RoutinePhase { AfterFixedStep, AfterUpdate, EndOfFrame };

// Runs the started timed routines of a scene: each runs at once up to its
// first wait, then is resumed at the frame point its wait names, until it
// ends, fails or is stopped. A routine belongs to the component that started
// it; the component is only its key here.
class RoutineScheduler {
  public:
    // Called when a routine of `owner` fails with an exception.
    using ErrorHandler = std::function<void(Component& owner, const char* what)>;

    explicit RoutineScheduler(ErrorHandler onError) : onError_(std::move(onError)) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait.
    Coroutine Start(Component& owner, Routine routine);
    // Ends the routine (its frame is destroyed, locals are cleaned up); a
    // routine stopping itself ends at its next wait.
    void Stop(Component& owner, Coroutine id);
    void StopAll(Component& owner);
    void Resume(RoutinePhase phase);
    // Forgets the entries of ended routines.
    void Compact();
    // Routines that have not ended.
    size_t count() const;

  private:
    struct Entry {
        unsigned long long id;
        Component* owner;
        Routine::Handle handle;
        bool dead = false;
        bool running = false;
    };

    bool Drive(size_t index);
    Entry& EntryOf(size_t index, unsigned long long id);
    void Arm(Routine::promise_type& p);
    bool Ready(const Routine::promise_type& p, RoutinePhase phase) const;
    void Kill(Entry& entry);

    ErrorHandler onError_;
    std::vector<Entry> entries_;
    unsigned long long nextId_ = 1;
    long long fixedEpoch_ = 0;
    long long endOfFrameEpoch_ = 0;
};

}  // namespace kivo
