#pragma once

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

// Turns its object to face a target every frame, world up kept up.
class LookAtTarget : public Component {
  public:
    Transform* Target() const { return target_ ? &target_->transform() : nullptr; }
    void SetTarget(Transform* target) { target_ = target ? &target->gameObject() : nullptr; }

    void Update() override;

  private:
    Ref<GameObject> target_;
};

}  // namespace kivo
