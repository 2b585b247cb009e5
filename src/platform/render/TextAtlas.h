#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace kivo {

// Glyphs of a TrueType font baked into one 8-bit coverage bitmap, and the
// layout of a line of UTF-8 text with it. Pixel coordinates run right and down.
class TextAtlas {
  public:
    struct Quad {
        Vector2 p0, p1;    // top-left, bottom-right corner in pixels
        Vector2 uv0, uv1;  // matching atlas coordinates
    };

    // Bakes Latin characters (U+0020 to U+017F) at `pixelHeight`.
    bool Load(const std::string& ttfPath, float pixelHeight = 64);
    bool loaded() const { return !pixels_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Width in pixels of `text` drawn `size` pixels high.
    float Measure(std::string_view text, float size) const;
    // Quads of `text` drawn `size` pixels high with its top-left at `origin`.
    void Layout(std::string_view text, float size, Vector2 origin, std::vector<Quad>& out) const;

    // A bold sans-serif font of this machine, or "" when none is installed.
    static std::string FindDefaultFont();

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas rectangle
        float xoff, yoff, advance;
    };
    const Glyph* Find(uint32_t codepoint) const;

    static constexpr uint32_t kFirst = 32;
    static constexpr uint32_t kCount = 0x180 - 32;

    int width_ = 0;
    int height_ = 0;
    float bakedHeight_ = 0;
    float ascent_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Glyph> glyphs_;
};

// Decodes one UTF-8 code point from `text` at `pos` and advances `pos`;
// malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& pos);

}  // namespace kivo
