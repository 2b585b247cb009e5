#pragma once

#include <optional>

#include "platform/base/Math.h"

namespace kivo::app {

// How the autopilot gets out of a stall as a person would. Pressing without
// moving on for a while, it breaks away towards the far side of the course;
// stalled again where that break-away began (wedged on a post on the side it
// steered to), it lifts the finger a moment to back off and then steers the
// other way, a little further each time it is wedged there again.
class StallEscape {
  public:
    static constexpr float kLaneLimit = 9;
    static constexpr int kStuckFrames = 120;
    static constexpr int kBreakAwayFrames = 90;
    static constexpr float kSamePlace = 1.5f;
    static constexpr int kBackOffFrames = 24;
    static constexpr float kWedgeStep = 2.5f;

    struct Escape {
        float target = 0;   // the lateral position to steer to
        bool lift = false;  // finger up (backing off)
    };

    // One decision, `frames` after the last, with the runner at `at` (x, z)
    // and the finger down or not. While an escape runs it says where to
    // steer; nullopt leaves the lane choice to the caller.
    std::optional<Escape> Decide(Vector2 at, bool pressing, int frames);

    int wedges() const { return wedges_; }

  private:
    float progressZ_ = -1e9f;
    int stuckFrames_ = 0;
    int breakAwayFrames_ = 0;
    int backOffFrames_ = 0;
    // Where the last break-away began (x, z), and how often the runner has
    // stalled there again since.
    Vector2 breakAwayAt_{1e9f, 1e9f};
    int wedges_ = 0;
    float side_ = 1;  // +1 right, -1 left: the way of the last break-away
    float target_ = 0;
};

}  // namespace kivo::app
