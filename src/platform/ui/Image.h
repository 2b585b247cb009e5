#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace kivo::ui {

// A picture (a sprite) or, without one, a plain rectangle of its colour. A
// filled image shows `fillAmount` of itself, cut horizontally or vertically. A
// sliced image stretches only the middle of its sprite: the sprite's border
// (rounded corners) keeps its size, `pixelsPerUnitMultiplier` sprite pixels
// to a canvas unit.
class Image : public Graphic {
  public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical };
    // For Horizontal: 0 fills from the left, 1 from the right; for Vertical:
    // 0 from the bottom, 1 from the top.
    enum class FillOrigin { Start = 0, End = 1 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1;
    // Fit the sprite inside the rectangle keeping its shape.
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1;

    void Populate(DrawList& out, const ScreenPlacement& placement,
                  const Color& tint) const override;

  private:
    void PopulateSliced(DrawList& out, const DrawQuad& base, Vector2 lo, Vector2 hi, Vector2 uvLo,
                        Vector2 uvHi, Vector2 scale) const;
};

}  // namespace kivo::ui
