#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Texture.h"

namespace kivo::ui {

enum class FontStyle { Normal, Bold };

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// One glyph of laid-out text. Coordinates are pixels with y up, relative to the
// pen origin on the baseline. `uvMin` is the atlas coordinate at the `min`
// (bottom-left) corner, `uvMax` at the `max` (top-right) corner; atlas rows are
// stored top first, so uvMin.y > uvMax.y.
struct GlyphQuad {
    Vector2 min;
    Vector2 max;
    Vector2 uvMin;
    Vector2 uvMax;
};

// The glyphs of a font rasterised at one pixel size: white RGBA pixels whose
// alpha is the glyph coverage, held by the TextureStore (one copy) as `texture`.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    float pixelSize = 0;
    TextureHandle texture;
};

// A line of text after line breaking, with its width in pixels.
struct TextLine {
    std::string text;
    float width = 0;
};

// A TrueType font read with stb_truetype. Sizes are em sizes in pixels (a
// font size of 20 maps the font's em square to 20 pixels). Measuring works
// without any graphics context; atlases are plain pixels until drawn.
// Frame thread only.
class Font {
  public:
    // Reads a .ttf file; throws std::runtime_error naming the file when it
    // cannot be read or is not a font.
    static std::shared_ptr<const Font> Load(const std::string& path);

    // The game's font (DejaVu Sans, regular or bold), found in the default
    // search folders on first use and kept. Throws std::runtime_error listing
    // the folders searched when it is in none of them.
    static std::shared_ptr<const Font> Default(FontStyle style = FontStyle::Normal);
    // Where Default looks, in order: $KIVO_FONT_DIR, the assets' fonts folder,
    // the system font folders, the user's font folders.
    static std::vector<std::string> SearchFolders();
    // The first folder holding `fileName` (searched one level deep), or "".
    static std::string FindFile(const std::string& fileName,
                                const std::vector<std::string>& folders);
    // Loads the default font of `style` from `folders` (bold falls back to regular).
    static std::shared_ptr<const Font> LoadDefault(FontStyle style,
                                                   const std::vector<std::string>& folders);
    static const char* DefaultFileName(FontStyle style);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // Vertical metrics at `size`: ascent above the baseline (positive),
    // descent below it (negative), and the distance between baselines.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;

    // Whether the font has a glyph for the code point.
    bool HasGlyph(char32_t codepoint) const;
    // Horizontal advance of `codepoint` followed by `next` (kerning included; 0 = none).
    float Advance(char32_t codepoint, char32_t next, float size) const;
    // Width of one line of text (a newline ends the measured part).
    float MeasureWidth(std::string_view text, float size) const;
    // Width of the widest line and the height of all lines (lines × line height).
    Vector2 Measure(std::string_view text, float size) const;
    // Splits at newlines and, when maxWidth > 0, wraps at spaces so that each
    // line fits (a word wider than maxWidth is broken between characters).
    std::vector<TextLine> BreakLines(std::string_view text, float size, float maxWidth) const;

    // The atlas used for text of `size` (baked on first use; sizes are rounded
    // to a few bake sizes and scaled from there).
    const GlyphAtlas& Atlas(float size) const;
    // Glyph quads of one line starting at pen x = 0 on the baseline, with the
    // atlas they refer to. Characters without a glyph are drawn as '?'.
    std::vector<GlyphQuad> LayoutLine(std::string_view text, float size,
                                      const GlyphAtlas** atlas = nullptr) const;

    // The size an atlas for `size` is baked at.
    static int BakeSize(float size);

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string path);
    struct BakedAtlas;
    const BakedAtlas& Baked(int bakeSize) const;

    std::unique_ptr<Impl> impl_;
    std::string path_;
    mutable std::map<int, std::unique_ptr<BakedAtlas>> atlases_;
};

}  // namespace kivo::ui
