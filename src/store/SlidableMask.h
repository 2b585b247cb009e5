#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace kivo {

// A clipping window that slides up from below its resting place in
// proportion to a progress: 0 leaves it a whole height lower (nothing of what
// it reveals shows), 1 at rest (all of it shows). `revealed`, a child of the
// mask, is moved the other way so the picture stays still while the window
// slides over it.
class SlidableMask : public Component {
  public:
    bool debugModeEnabled = false;
    // A developer aid: with debugModeEnabled its value drives the mask.
    Ref<ui::Slider> slider;
    Ref<ui::RectTransform> revealed;

    void SetProgress(float progess);

    Vector3 farBottom() const { return farBottom_; }
    Vector3 farTop() const { return farTop_; }

    void Awake() override;
    void Start() override;

  private:
    Ref<ui::RectTransform> rectTransform_;
    Vector3 farBottom_{0, 0, 0};
    Vector3 farTop_{0, 0, 0};
    Vector2 revealedRest_{0, 0};
};

}  // namespace kivo
