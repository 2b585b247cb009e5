/*
 * Plays one looping motion by turning accumulated fixed-step time into a pose relative to the rest
 * pose. Awake stores the rest pose and Start finds the body, then each FixedUpdate advances the
 * clock, asks LocalPoseAt for the pose and hands it over in world space. Since the pose depends on
 * total time alone, rounding in one pose never carries into the next.
 */
#include "course/ObstacleAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Share of the cycle, in [0, 1), at `seconds`.
float CycleAt(const MotionDesign& m, float seconds) {
    float period = m.period > 0 ? m.period : 1;
    // With period 2 and phase 0.25, 5 seconds gives 2.75, so a share of 0.75.
    float f = seconds / period + m.phase;
    return f - std::floor(f);
}

float SmoothStep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// How far a pusher is out (0 at rest, 1 fully out): a quick punch, a hold,
// a slower draw back, then a rest until the next cycle.
float PushExtension(const MotionDesign& m, float seconds) {
    float period = m.period > 0 ? m.period : 1;
    float t = CycleAt(m, seconds) * period;
    // Capping the hold at half the period keeps the moving phases longer than zero. Period 2 with
    // hold 0.5 gives 0.3 out, 0.5 held, 0.6 back and 0.6 at rest.
    float hold = std::clamp(m.hold, 0.0f, period * 0.5f);
    float out = (period - hold) * 0.2f;
    float back = (period - hold) * 0.4f;
    if (t < out) {
        return SmoothStep(t / out);
    }
    t -= out;
    if (t < hold) {
        return 1;
    }
    t -= hold;
    if (t < back) {
        return 1 - SmoothStep(t / back);
    }
    return 0;
}

}  // namespace

void ObstacleAnimator::Awake() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void ObstacleAnimator::Start() {
    body_ = GetComponent<Rigidbody>();
}

void ObstacleAnimator::LocalPoseAt(float seconds, Vector3& position, Quaternion& rotation) const {
    position = restPosition_;
    rotation = restRotation_;
    Vector3 axis = glm::length(motion.axis) > 0 ? motion.axis : math::kUp;
    switch (motion.kind) {
        case MotionKind::None:
            break;
        case MotionKind::Rotate:
            // Multiplying on the right turns about the axis as the rest rotation has oriented it.
            rotation = restRotation_ * math::AngleAxis(motion.speed * seconds, axis);
            break;
        case MotionKind::Swing: {
            float angle = motion.angle * std::sin(kTwoPi * CycleAt(motion, seconds));
            rotation = restRotation_ * math::AngleAxis(angle, axis);
            break;
        }
        case MotionKind::Slide: {
            // Runs from 0 through 1 at half a cycle and back to 0, slowing at both ends.
            float share = 0.5f - 0.5f * std::cos(kTwoPi * CycleAt(motion, seconds));
            position = restPosition_ + motion.offset * share;
            break;
        }
        case MotionKind::Push:
            position = restPosition_ + motion.offset * PushExtension(motion, seconds);
            break;
    }
}

void ObstacleAnimator::SkipSteps(long long steps) {
    // Summed step by step, as FixedUpdate sums them.
    for (long long i = 0; i < steps; ++i) {
        // Only the clock moves here; the pose follows at the next FixedUpdate.
        time_ += Time::fixedDeltaTime();
    }
}

void ObstacleAnimator::FixedUpdate() {
    time_ += Time::fixedDeltaTime();
    Vector3 position;
    Quaternion rotation;
    LocalPoseAt(time_, position, rotation);
    if (Transform* parent = transform().parent()) {
        position = parent->TransformPoint(position);
        rotation = parent->rotation() * rotation;
    }
    if (Rigidbody* body = body_.get()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    } else {
        transform().SetPositionAndRotation(position, rotation);
    }
}

}  // namespace kivo
