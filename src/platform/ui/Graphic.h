#pragma once

#include "platform/object/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace kivo::ui {

// Base of the visible interface elements (images, texts). It draws inside its
// object's RectTransform and, when `raycastTarget` is set, catches pointers
// there (also when fully transparent), hiding what lies behind it.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    // Sets the opacity, clamped to [0, 1], keeping the colour.
    void SetAlpha(float a);

    // The state tint that a control (Button, Slider) sets on its target graphic.
    const Color& stateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }

    RectTransform& rectTransform() const { return RectOf(*this); }

    // Whether a screen point hits this graphic (inside its rectangle).
    virtual bool Raycast(Vector2 screenPoint) const;
    // Appends the quads of this graphic placed at `placement`, tinted `tint`
    // (colour, state tint and group opacity combined).
    virtual void Populate(DrawList& out, const ScreenPlacement& placement,
                          const Color& tint) const = 0;
    // The colour the graphic is drawn with before group opacity.
    Color effectiveColor() const { return color * stateTint_; }

  private:
    Color stateTint_ = Color::White();
};

}  // namespace kivo::ui
