/*
 * Turns successive runner positions into steering advice, keeping its state in frame counters
 * between calls. Each call first updates the stall count, then lets a running back-off or
 * break-away answer before a new stall is judged. The counters move by `frames`, so calls need not
 * be evenly spaced.
 */
#include "app/StallEscape.h"

#include <algorithm>
#include <cmath>

namespace kivo::app {

std::optional<StallEscape::Escape> StallEscape::Decide(Vector2 at, bool pressing, int frames) {
    const float x = at.x;
    const float z = at.y;
    // Falling back more than 3 also restarts the count; a smaller slip does not.
    if (z > progressZ_ + 0.5f || z < progressZ_ - 3) {
        progressZ_ = z;
        stuckFrames_ = 0;
    } else if (pressing) {
        stuckFrames_ += frames;
    }
    if (backOffFrames_ > 0) {
        // The break-away counter waits meanwhile, so its 90 frames follow the back-off.
        backOffFrames_ -= frames;
        stuckFrames_ = 0;
        return Escape{target_, backOffFrames_ > 0};
    }
    if (breakAwayFrames_ > 0) {
        breakAwayFrames_ -= frames;
        return Escape{target_, false};
    }
    if (stuckFrames_ < kStuckFrames) {
        return std::nullopt;
    }
    stuckFrames_ = 0;
    progressZ_ = z;
    breakAwayFrames_ = kBreakAwayFrames;
    const bool again = std::fabs(z - breakAwayAt_.y) < kSamePlace &&
                       std::fabs(x - breakAwayAt_.x) < kSamePlace * 2;
    if (again) {
        // Back off, then try each side in turn, a step further each round.
        ++wedges_;
        side_ = -side_;
        // Integer division widens the reach every second wedge: 2.5, 2.5, 5, 5.
        const float reach = kWedgeStep * static_cast<float>((wedges_ + 1) / 2);
        target_ = std::clamp(x + side_ * reach, -kLaneLimit, kLaneLimit);
        backOffFrames_ = kBackOffFrames;
        return Escape{target_, true};
    }
    wedges_ = 0;
    breakAwayAt_ = {x, z};
    target_ = x > 0 ? -kLaneLimit * 0.6f : kLaneLimit * 0.6f;
    side_ = target_ > x ? 1.0f : -1.0f;
    return Escape{target_, false};
}

}  // namespace kivo::app
