#pragma once

#include <functional>

namespace kivo {

// Work that platform services hand to the frame thread, as a device's
// services deliver their callbacks through the application's main loop. The
// running engine calls what is due once per frame, after input and before
// the components' Update; a task posted during a frame runs on a later frame,
// never inside the call that posted it. A new or destroyed engine drops what
// is pending (its clock starts again).
class MainThread {
  public:
    // Runs `task` on the first frame at least `delaySeconds` of game time from now.
    static void Post(std::function<void()> task, double delaySeconds = 0);
    // Runs the tasks that are due, in the order of their due times (then of
    // posting). A task that throws is logged as an error; the others still run.
    static void RunDue();
    static void Clear();
    static size_t pending();
};

}  // namespace kivo
