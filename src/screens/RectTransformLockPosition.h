#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

namespace ui {
class RectTransform;
}

// Keeps an interface element at the screen position it had at creation while
// its parents move: after all per-frame work it is put back there.
class RectTransformLockPosition : public Component {
  public:
    Ref<ui::RectTransform> rectTransform;
    Vector3 startPosition{0, 0, 0};

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace kivo
