#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class FollowTransform;

// Eases the start position of the FollowTransform on its object between its
// own position and that position moved by the offset to an active-state
// transform, depending on whether the state is active.
class PositionState : public Component {
  public:
    float interpolationSpeed = 1;

    Transform* activeStateTransform() const {
        return activeState_ ? &activeState_->transform() : nullptr;
    }
    void SetActiveStateTransform(Transform* t) { activeState_ = t ? &t->gameObject() : nullptr; }

    void Activate(bool isActive) { _isActive = isActive; }
    bool isActive() const { return _isActive; }

    void Start() override;
    void Update() override;

  private:
    Ref<GameObject> activeState_;
    bool _isActive = false;
    Vector3 _activePositionOffset{0, 0, 0};
    Vector3 _cachedStartPosition{0, 0, 0};
    Ref<FollowTransform> _followTransform;
};

}  // namespace kivo
