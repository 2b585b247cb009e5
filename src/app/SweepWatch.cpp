/*
 * Predicts whether turning obstacles will sweep over a spot on the table around a given time.
 * `Scan` reduces each obstacle's colliders to flat segments with a radius, `Add` works out how far
 * they reach, and `Refresh` reads the current poses. `Meets` then turns the segments forward from
 * those poses at constant speed, so its times count from the last `Refresh`. `InReach` uses only
 * the pivot and the reach, whatever the arm's angle.
 */
#include "app/SweepWatch.h"

#include <algorithm>
#include <cmath>

#include "course/ObstacleAnimator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace kivo::app {

namespace {

// The height a runner takes up above the table.
constexpr float kRunnerLow = 0.1f;
constexpr float kRunnerHigh = 2;

// A box centred at 1 with half height 0.25 spans 0.75 to 1.25 and counts; one spanning 2 to 3 does
// not, as touching a limit is not enough.
bool AtRunnerHeight(float centre, float halfHeight) {
    return centre - halfHeight < kRunnerHigh && centre + halfHeight > kRunnerLow;
}

// Nearest distance on the table (x, z) from `p` to the segment (a, b).
float FlatDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector2 ab{b.x - a.x, b.z - a.z};
    const Vector2 ap{p.x - a.x, p.z - a.z};
    const float lengthSquared = glm::dot(ab, ab);
    // A part made from a capsule has both ends at one point; taking t = 0 then avoids a division
    // by zero and measures to that point.
    const float t =
        lengthSquared > 0 ? std::clamp(glm::dot(ap, ab) / lengthSquared, 0.0f, 1.0f) : 0;
    return glm::length(ap - ab * t);
}

float FlatLength(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void SweepWatch::Scan(const Scene& scene) {
    arms_.clear();
    for (ObstacleAnimator* animator : scene.FindObjectsOfType<ObstacleAnimator>()) {
        const MotionDesign& motion = animator->motion;
        const Vector3 axis = glm::length(motion.axis) > 0 ? glm::normalize(motion.axis) : math::kUp;
        // Only turns about an upright axis sweep across the table.
        if (motion.kind != MotionKind::Rotate || std::fabs(axis.y) < 0.9f || motion.speed == 0) {
            continue;
        }
        GameObject& object = animator->gameObject();
        Arm arm;
        arm.axis = axis;
        arm.degreesPerSecond = motion.speed;
        arm.object = &object;
        for (BoxCollider* box : object.GetComponents<BoxCollider>()) {
            const Vector3 c = box->center();
            const Vector3 s = box->size();
            if (box->isTrigger() || !AtRunnerHeight(c.y, s.y / 2)) {
                continue;
            }
            // The segment follows the longer side at full length. A box of 4 by 0.5 becomes a
            // segment from -2 to 2 with radius 0.25, so the rounded ends take in its corners.
            const Vector3 half = s.x >= s.z ? Vector3(s.x / 2, 0, 0) : Vector3(0, 0, s.z / 2);
            arm.parts.push_back({c - half, c + half, std::min(s.x, s.z) / 2});
        }
        for (CapsuleCollider* capsule : object.GetComponents<CapsuleCollider>()) {
            const Vector3 c = capsule->center();
            if (capsule->isTrigger() || !AtRunnerHeight(c.y, capsule->height() / 2)) {
                continue;
            }
            arm.parts.push_back({c, c, capsule->radius()});
        }
        if (!arm.parts.empty()) {
            Add(std::move(arm));
        }
    }
    Refresh();
}

void SweepWatch::Add(Arm arm) {
    // Recomputed from the parts, so a reach set by the caller is discarded.
    arm.reach = 0;
    for (const Part& part : arm.parts) {
        arm.reach =
            std::max(arm.reach, std::max(FlatLength(part.a), FlatLength(part.b)) + part.radius);
    }
    arms_.push_back(std::move(arm));
}

void SweepWatch::Refresh() {
    for (Arm& arm : arms_) {
        // An arm without an object keeps the pose it was added with.
        if (GameObject* object = arm.object.get()) {
            arm.pivot = object->transform().position();
            arm.rotation = object->transform().rotation();
        }
    }
}

bool SweepWatch::Meets(const Vector3& at, float radius, float seconds, float window) const {
    for (const Arm& arm : arms_) {
        // Skips the sampling when the runner is too far from the pivot for the arm to touch at any
        // angle.
        if (FlatLength(at - arm.pivot) > arm.reach + radius) {
            continue;
        }
        // Times before now are cut off: 0.1 seconds with a window of 0.3 samples from 0 to 0.4. At
        // 180 degrees per second, one step of 0.06 turns the arm 10.8 degrees.
        for (float t = std::max(0.0f, seconds - window); t <= seconds + window; t += kStep) {
            // The extra turn is multiplied on the right because the axis is in the arm's local
            // frame.
            const Quaternion turned =
                arm.rotation * math::AngleAxis(arm.degreesPerSecond * t, arm.axis);
            for (const Part& part : arm.parts) {
                const Vector3 a = arm.pivot + turned * part.a;
                const Vector3 b = arm.pivot + turned * part.b;
                if (FlatDistance(at, a, b) < part.radius + radius) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool SweepWatch::InReach(const Vector3& at, float margin) const {
    return std::any_of(arms_.begin(), arms_.end(), [&](const Arm& arm) {
        return FlatLength(at - arm.pivot) < arm.reach + margin;
    });
}

}  // namespace kivo::app
