#pragma once

#include "platform/object/Component.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

namespace kivo {

// Draws one texture over the whole screen in the immediate-mode pass.
class Background : public Component, public ui::IOnGui {
  public:
    ui::TextureHandle _texture;

    const ui::Rect& rect() const { return _rect; }

    // Takes the screen's current resolution.
    void Awake() override;
    void OnGUI() override;

  private:
    ui::Rect _rect;
};

}  // namespace kivo
