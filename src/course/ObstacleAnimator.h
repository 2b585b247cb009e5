#pragma once

#include "course/BlockDesign.h"
#include "platform/base/Math.h"
#include "platform/object/Animator.h"
#include "platform/object/Ref.h"

namespace kivo {

class Rigidbody;

// The animation of a moving obstacle: turns, swings, slides or punches the
// obstacle's object about its rest pose (taken when it wakes, relative to its
// parent) through a kinematic body on the same object, so the obstacle shoves
// what it meets. The motion runs only while the controller is enabled and
// carries on from where it stopped when enabled again.
class ObstacleAnimator final : public Animator {
  public:
    MotionDesign motion;

    // Seconds of motion played so far.
    float motionTime() const { return time_; }
    // The pose relative to the parent after `seconds` of motion.
    void LocalPoseAt(float seconds, Vector3& position, Quaternion& rotation) const;

    // Plays `steps` fixed steps of motion at once, before the first: a copy
    // built after the rest of its course then moves in step with it.
    void SkipSteps(long long steps);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    Ref<Rigidbody> body_;
    Vector3 restPosition_{0, 0, 0};
    Quaternion restRotation_{1, 0, 0, 0};
    float time_ = 0;
};

}  // namespace kivo
