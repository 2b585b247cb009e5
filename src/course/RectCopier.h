#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

// Keeps its interface rectangle at the anchored position of another one.
class RectCopier : public Component {
  public:
    // Its own rectangle; the one on its object when unset.
    Ref<ui::RectTransform> rectTransform;
    Ref<ui::RectTransform> targetForCopy;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Copy();
};

}  // namespace kivo
