#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"

namespace kivo {
class Character;
}  // namespace kivo

namespace kivo::app {

// Steers the player's runner during a race as a finger would: holds a finger
// on the course and drags it left or right towards the lane that the ray casts
// ahead find clear of holes, death boxes and obstacles; lifts it to wait when
// every lane is blocked right in front, and outside a race. Stalled for a
// while, it breaks away to the far side; stalled again at the same place
// (wedged on a post), it lifts to back off and then steers the other way.
//
// It decides in LateUpdate, once the frame's updates and routines are done,
// so the touch it injects is applied by the next frame's input (before that
// frame's Update), as if a finger had moved between the two frames.
class Autopilot : public Component {
  public:
    void LateUpdate() override;

  private:
    static constexpr int kDecisionFrames = 8;

    // Injects this frame's touch for `runner`; `racing` is false outside a race.
    void Drive(Character* runner, bool racing);
    void Lift();
    void Decide(const Character& runner);

    bool down_ = false;
    bool waiting_ = false;
    int waitFrames_ = 0;
    Vector2 touch_{0, 0};
    float target_ = 0;
    int framesSinceDecision_ = kDecisionFrames;
    int framesUnpressed_ = 0;
    float progressZ_ = -1e9f;
    int stuckFrames_ = 0;
    int breakAwayFrames_ = 0;
    int backOffFrames_ = 0;
    // Where the last break-away began (x, z), and how often the runner has
    // stalled there again since.
    Vector2 breakAwayAt_{1e9f, 1e9f};
    int wedges_ = 0;
    float breakAwaySide_ = 1;  // +1 right, -1 left: the way of the last break-away
};

}  // namespace kivo::app
