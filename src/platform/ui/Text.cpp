/*
 * Lays out a label and turns it into textured quads. FitSize picks the size in canvas units from
 * the unscaled rectangle; Populate multiplies it by the placement's scale and breaks the lines
 * again in pixels. It then places each line by its anchor, working from the top down with y
 * pointing up, and puts the caret after the last one.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace kivo::ui {

namespace {

// TextAnchor lists its values row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
// Reordering the enum breaks both helpers.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace

const Font& Text::font() const {
    return *Font::Default(fontStyle);
}

float Text::FitSize(Vector2 rectSize) const {
    if (!bestFit) {
        return fontSize;
    }
    const Font& f = font();
    float lower = std::min(minFontSize, fontSize);
    // Steps down one unit at a time; 14 with a minimum of 10 tries 14, 13, 12 and 11, then returns
    // 10 without measuring it.
    for (float s = fontSize; s > lower; s -= 1) {
        auto lines = f.BreakLines(text, s, wrap ? rectSize.x : 0);
        float height = f.LineHeight(s) * lineSpacing * static_cast<float>(lines.size());
        bool fits = height <= rectSize.y;
        for (const auto& l : lines) {
            // Needed with wrap too, since a single long word can be wider than the rectangle.
            fits = fits && l.width <= rectSize.x;
        }
        if (fits) {
            return s;
        }
    }
    return lower;
}

float Text::FittedFontSize() const {
    return FitSize(rectTransform().size());
}

std::vector<TextLine> Text::Lines() const {
    Vector2 size = rectTransform().size();
    return font().BreakLines(text, FitSize(size), wrap ? size.x : 0);
}

float Text::preferredWidth() const {
    return font().Measure(text, fontSize).x;
}

float Text::preferredHeight() const {
    return font().Measure(text, fontSize).y * lineSpacing;
}

void Text::Populate(DrawList& out, const ScreenPlacement& placement, const Color& tint) const {
    const Font& f = font();
    float unitSize = FitSize(placement.size);
    float scale = std::fabs(placement.scale.y);
    float px = unitSize * scale;
    if (px < 1) {
        return;
    }
    const Rect& r = placement.rect;
    auto lines = f.BreakLines(text, px, wrap ? r.width : 0);
    float lineHeight = f.LineHeight(px) * lineSpacing;
    float block = lineHeight * static_cast<float>(lines.size());
    // Top edge of the text block. Centred, a block of 40 in a height of 100 starts at 70, leaving
    // 30 above and below.
    float top = Row(alignment) == 0   ? r.y + r.height
                : Row(alignment) == 1 ? r.y + (r.height + block) * 0.5f
                                      : r.y + block;
    float baseline = top - f.Ascent(px);
    float caretX = r.x;
    for (const auto& line : lines) {
        float x = Column(alignment) == 0   ? r.x
                  : Column(alignment) == 1 ? r.x + (r.width - line.width) * 0.5f
                                           : r.x + r.width - line.width;
        const GlyphAtlas* atlas = nullptr;
        for (const GlyphQuad& g : f.LayoutLine(line.text, px, &atlas)) {
            DrawQuad q;
            q.source = this;
            q.texture = atlas->texture;
            // The line's origin is rounded to whole pixels, and its glyphs keep their offsets from
            // it.
            q.min = {std::round(x) + g.min.x, std::round(baseline) + g.min.y};
            q.max = {std::round(x) + g.max.x, std::round(baseline) + g.max.y};
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            q.color = tint;
            out.push_back(q);
        }
        caretX = x + line.width;
        baseline -= lineHeight;
    }
    if (caretVisible) {
        // The loop has already moved one line below the last, so this steps back up.
        float lastBaseline = baseline + lineHeight;
        DrawQuad q;
        q.source = this;
        q.min = {caretX + 1, lastBaseline + f.Descent(px)};
        // The caret is 8% of the text size wide but at least 2 pixels: 4 pixels at size 50.
        q.max = {caretX + std::max(2.0f, px * 0.08f) + 1, lastBaseline + f.Ascent(px)};
        q.color = tint;
        out.push_back(q);
    }
}

}  // namespace kivo::ui
