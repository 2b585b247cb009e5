#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace kivo::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label drawn with the game's font. `fontSize` is in canvas units.
// Lines break at newlines and, with `wrap`, at spaces to fit the rectangle's
// width; with `bestFit` the size shrinks (not below minFontSize) until the
// text fits the rectangle. Text that does not fit overflows the rectangle.
class Text : public Graphic {
  public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    bool bestFit = false;
    float minFontSize = 10;
    // A caret after the text (set by an input field while it is edited).
    bool caretVisible = false;

    const Font& font() const;
    // The size the text is drawn at, in canvas units (bestFit applied).
    float FittedFontSize() const;
    // The lines as laid out in the current rectangle, widths in canvas units.
    std::vector<TextLine> Lines() const;
    // The size the whole text needs on one line per paragraph, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(DrawList& out, const ScreenPlacement& placement,
                  const Color& tint) const override;

  private:
    float FitSize(Vector2 rectSize) const;
};

}  // namespace kivo::ui
