/*
 * Moves an object after a target, using the placement recorded in Start. FixedUpdate either snaps
 * it rigidly to the target or closes part of the gap on each axis, and CatchUp closes the whole
 * gap at once. Start must run first, because the offsets used here come from it.
 */
#include "characters/FollowTransform.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace kivo {

void FollowTransform::Start() {
    startQuaternion = transform().rotation();
    startPosition_ = transform().position();
    if (Transform* target = targetTransform()) {
        // Without a target at this point the delta keeps its earlier value, zero by default, which
        // would centre the follower on a target set later.
        startPositionDelta = target->position() - transform().position();
    }
}

void FollowTransform::FixedUpdate() {
    if (settings.isAttached) {
        Snap();
        return;
    }
    Transform* target = targetTransform();
    if (!target) {
        return;
    }
    const float step = Time::deltaTime();
    const Vector3 own = transform().position();
    const Vector3 goal = target->position() - startPositionDelta;
    const bool bounded[3] = {settings.hasBoundX, settings.hasBoundY, settings.hasBoundZ};
    Vector3 next;
    for (int a = 0; a < 3; ++a) {
        // A speed of 2 with a step of 0.02 closes 4% of the gap, and a speed of 0 holds the axis
        // still. The clamp keeps a long step from overshooting the goal.
        next[a] =
            own[a] + (goal[a] - own[a]) * std::clamp(step * settings.followSpeed[a], 0.0f, 1.0f);
        if (bounded[a]) {
            next[a] = std::max(settings.followBoundsMin[a],
                               std::min(settings.followBoundsMax[a], next[a]));
        }
    }
    transform().SetPosition(next);
}

void FollowTransform::CatchUp() {
    Transform* target = targetTransform();
    if (!target) {
        return;
    }
    // followSpeed plays no part here, so an axis with speed 0 jumps too.
    Vector3 next = target->position() - startPositionDelta;
    const bool bounded[3] = {settings.hasBoundX, settings.hasBoundY, settings.hasBoundZ};
    for (int a = 0; a < 3; ++a) {
        if (bounded[a]) {
            next[a] = std::max(settings.followBoundsMin[a],
                               std::min(settings.followBoundsMax[a], next[a]));
        }
    }
    transform().SetPosition(next);
}

void FollowTransform::Snap() {
    Vector3 targetPosition{0, 0, 0};
    if (Transform* target = targetTransform()) {
        targetPosition = target->position();
    }
    // The start position serves as an offset: (0, 5, -8) with the target at (1, 0, 20) gives (1,
    // 5, 12). Without a target the follower returns to its start position.
    transform().SetPositionAndRotation(startPosition_ + targetPosition, startQuaternion);
}

}  // namespace kivo
