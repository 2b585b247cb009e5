#pragma once

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

// Shows one of two models.
class ActiveModel : public Component {
  public:
    Ref<GameObject> Actived;
    Ref<GameObject> Deactivated;

    // Shows Actived and hides Deactivated when true; the reverse when false.
    void Set(bool IsActive);
};

}  // namespace kivo
