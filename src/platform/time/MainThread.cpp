/*
 * Holds callbacks in one process-wide queue, stamped with a due time on the game clock and a
 * posting number. RunDue first moves the due ones into a local batch and then runs it, so a
 * callback may post or clear without disturbing the loop. The queue has no lock, so its callers
 * have to share one thread.
 */
#include "platform/time/MainThread.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/base/Log.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

struct Task {
    double due;
    unsigned long long sequence;
    std::function<void()> run;
};

struct Queue {
    std::vector<Task> tasks;
    unsigned long long nextSequence = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> task, double delaySeconds) {
    if (!task) {
        return;
    }
    Queue& q = TheQueue();
    q.tasks.push_back(
        {Time::timeAsDouble() + std::max(0.0, delaySeconds), q.nextSequence++, std::move(task)});
}

void MainThread::RunDue() {
    Queue& q = TheQueue();
    const double now = Time::timeAsDouble();
    // Only what was posted before this call: a task's own posts wait a frame.
    const unsigned long long end = q.nextSequence;
    std::vector<Task> due;
    // Waiting tasks stay in front and due ones go to the tail. The small tolerance absorbs
    // rounding in the summed due time.
    auto split = std::stable_partition(q.tasks.begin(), q.tasks.end(), [&](const Task& t) {
        return !(t.due <= now + 1e-9 && t.sequence < end);
    });
    std::move(split, q.tasks.end(), std::back_inserter(due));
    q.tasks.erase(split, q.tasks.end());
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    // Clear called by a task empties only the queue; the rest of this batch still runs.
    for (Task& t : due) {
        try {
            t.run();
        } catch (const std::exception& e) {
            Log::Error("A platform callback failed: {}", e.what());
        } catch (...) {
            Log::Error("A platform callback failed: unknown error");
        }
    }
}

void MainThread::Clear() {
    TheQueue().tasks.clear();
}

size_t MainThread::pending() {
    return TheQueue().tasks.size();
}

}  // namespace kivo
