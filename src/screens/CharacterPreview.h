#pragma once

#include "core/CharacterType.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

namespace ui {
class Image;
}

// The main screen's picture of the selected character: its store icon,
// brought up to date whenever it is shown and whenever another character is
// selected. Without an icon (headless, no icons drawn) the image stays hidden.
class CharacterPreview : public Component {
  public:
    Ref<ui::Image> image;

    void Start() override;
    void OnEnable() override;
    void Refresh();

  private:
    void OnCharacterSelected(CharacterType);
};

}  // namespace kivo
