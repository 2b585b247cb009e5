/*
 * Owns the coroutines of started routines and resumes them at given points of the frame. Start
 * drives a routine to its first wait; later Resume asks Ready about the innermost routine of an
 * entry, and Drive carries it on. Stopping only marks entries as dead, which keeps indices stable
 * until Compact removes them. Arm records a frame number or epoch that Ready compares, so a wait
 * ends in a later pass than the one it began in.
 */
#include "platform/time/RoutineScheduler.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace kivo {

// The owner is kept as a pointer and handed to the error callback, so it has to outlive its live
// routines. The id is returned even when the routine has already ended in Drive.
Coroutine RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    unsigned long long id = nextId_++;
    entries_.push_back({id, &owner, routine.Release()});
    // Runs up to its first wait (or finishes or fails before it).
    Drive(entries_.size() - 1);
    return Coroutine{id};
}

// A coroutine must not be destroyed while it executes, so a running one is only marked and Drive
// destroys it at its next suspension. Destroying the outer coroutine also destroys its nested ones
// through the promise's destructor.
void RoutineScheduler::Kill(Entry& e) {
    if (e.dead) {
        return;
    }
    e.dead = true;
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = nullptr;
    }
}

void RoutineScheduler::Stop(Component& owner, Coroutine id) {
    for (auto& e : entries_) {
        if (e.id == id.id && e.owner == &owner) {
            Kill(e);
        }
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    for (auto& e : entries_) {
        if (e.owner == &owner) {
            Kill(e);
        }
    }
}

// Removal shifts indices, so this must not be called while Resume walks the entries. Running ones
// stay because Drive still has to find them.
void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.dead; }));
}

void RoutineScheduler::Arm(Routine::promise_type& p) {
    p.armed = true;
    switch (p.wait) {
        case WaitKind::Seconds:
            // The time counts from the moment of suspension. The frame mark makes even a wait of 0
            // seconds last until a later frame.
            p.deadline = Time::timeAsDouble() + p.seconds;
            p.mark = Time::frameCount();
            break;
        case WaitKind::NextFrame:
            p.mark = Time::frameCount();
            break;
        case WaitKind::FixedUpdate:
            // With the epoch at 7 the mark is 7, and the next physics step raises the epoch to 8,
            // which makes the wait ready.
            p.mark = fixedEpoch_;
            break;
        case WaitKind::EndOfFrame:
            p.mark = endOfFrameEpoch_;
            break;
        default:
            break;
    }
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, RoutinePhase phase) const {
    switch (p.wait) {
        case WaitKind::FixedUpdate:
            return phase == RoutinePhase::AfterFixedStep && fixedEpoch_ > p.mark;
        case WaitKind::NextFrame:
            return phase == RoutinePhase::AfterUpdate && Time::frameCount() > p.mark;
        case WaitKind::Seconds:
            return phase == RoutinePhase::AfterUpdate && Time::frameCount() > p.mark &&
                   Time::timeAsDouble() >= p.deadline;
        case WaitKind::EndOfFrame:
            return phase == RoutinePhase::EndOfFrame && endOfFrameEpoch_ > p.mark;
        default:
            return false;
    }
}

namespace {

// Only the deepest routine of a chain has a timed wait; those above it wait for their child to
// end.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) {
        h = h.promise().child;
    }
    return h;
}

// The routine of the chain from `outer` that awaits `nested`.
Routine::Handle AwaiterOf(Routine::Handle outer, Routine::Handle nested) {
    while (outer.promise().child != nested) {
        outer = outer.promise().child;
    }
    return outer;
}

}  // namespace

RoutineScheduler::Entry& RoutineScheduler::EntryOf(size_t index, unsigned long long id) {
    // Entries are only appended while routines run (Compact runs between
    // frames), so an entry keeps its index; the search is a safeguard.
    if (index < entries_.size() && entries_[index].id == id) {
        return entries_[index];
    }
    return *std::find_if(entries_.begin(), entries_.end(),
                         [id](const Entry& e) { return e.id == id; });
}

// Resumes the innermost routine of an entry and runs on until a wait that is
// not yet due or the end. Returns false when the entry has ended.
bool RoutineScheduler::Drive(size_t index) {
    // Resumed code may start other routines and so append entries. These copies stay valid across
    // that, while the entry itself is looked up again after the resume.
    const unsigned long long id = entries_[index].id;
    Component* owner = entries_[index].owner;
    const Routine::Handle outer = entries_[index].handle;
    Routine::Handle h = Innermost(outer);
    while (true) {
        // Tells Kill to leave the coroutine alone and Resume to skip this entry while its code is
        // on the stack.
        EntryOf(index, id).running = true;
        h.resume();
        Entry* e = &EntryOf(index, id);
        e->running = false;
        // An exception in a nested routine ends the whole entry: the awaiting routine is not
        // resumed, so it can't catch it.
        if (h.promise().error) {
            std::exception_ptr error = h.promise().error;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                onError_(*owner, ex.what());
            } catch (...) {
                onError_(*owner, "unknown error");
            }
            e = &EntryOf(index, id);
            e->dead = true;
            e->handle.destroy();
            e->handle = nullptr;
            return false;
        }
        if (e->dead) {
            // Stopped from inside itself: it ends at this wait.
            e->handle.destroy();
            e->handle = nullptr;
            return false;
        }
        if (h.done()) {
            if (h == outer) {
                e->dead = true;
                e->handle.destroy();
                e->handle = nullptr;
                return false;
            }
            // If A awaits B and B awaits C, the end of C destroys C and resumes B in this same
            // pass, so nesting costs no extra frame.
            Routine::Handle parent = AwaiterOf(outer, h);
            parent.promise().child.destroy();
            parent.promise().child = nullptr;
            h = parent;
            continue;
        }
        auto& p = h.promise();
        // A newly awaited routine is still suspended at its start, so the loop enters it at once.
        if (p.wait == WaitKind::Child) {
            h = p.child;
            continue;
        }
        Arm(p);
        return true;
    }
}

void RoutineScheduler::Resume(RoutinePhase phase) {
    // Raised before the checks: waits from earlier passes become due, while those armed during
    // this pass take the new value and hold until the next one.
    if (phase == RoutinePhase::AfterFixedStep) {
        ++fixedEpoch_;
    } else if (phase == RoutinePhase::EndOfFrame) {
        ++endOfFrameEpoch_;
    }
    // Routines started during the pass have already run to their first wait, so they are left for
    // a later pass.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.running || !e.handle) {
            continue;
        }
        if (Ready(Innermost(e.handle).promise(), phase)) {
            Drive(i);
        }
    }
}

}  // namespace kivo
