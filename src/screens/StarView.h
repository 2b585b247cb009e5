#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

namespace ui {
class Image;
}

// One star of the rate prompt: its image is opaque when selected and
// transparent when not.
class StarView : public Component {
  public:
    bool isSelectedByDefault = true;
    Ref<ui::Image> image;

    void SetSelected(bool isSelected);
    bool IsSelected() const;

    void Start() override;
};

}  // namespace kivo
