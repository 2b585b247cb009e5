/*
 * Start captures both positions once, so later movement of the active-state transform changes
 * nothing; Update then eases the follower toward the chosen one.
 */
#include "course/PositionState.h"

#include <algorithm>

#include "characters/FollowTransform.h"
#include "platform/time/Time.h"

namespace kivo {

void PositionState::Start() {
    _cachedStartPosition = transform().position();
    if (Transform* active = activeStateTransform()) {
        _activePositionOffset = active->position() - _cachedStartPosition;
    }
    _followTransform = GetComponent<FollowTransform>();
}

void PositionState::Update() {
    FollowTransform* follower = _followTransform.get();
    if (!follower) {
        return;
    }
    const Vector3 target = _cachedStartPosition + (_isActive ? _activePositionOffset : Vector3{});
    // Capping at 1 stops a long frame from overshooting: 0.5 s at speed 4 gives 1, not 2.
    const float t = std::clamp(Time::deltaTime() * interpolationSpeed, 0.0f, 1.0f);
    follower->SetStartPosition(math::Lerp(follower->StartPosition(), target, t));
}

}  // namespace kivo
