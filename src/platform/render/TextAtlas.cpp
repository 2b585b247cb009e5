/*
 * Bakes a range of characters from a font file into one bitmap and turns UTF-8 text into textured
 * quads. Load has to succeed first; until then Measure gives 0 and Layout adds nothing. Both walk
 * the text with NextCodepoint and Find, add up advances in baked pixels and scale by the wanted
 * size over the baked height, so measured widths agree with the layout.
 */
#include "platform/render/TextAtlas.h"

#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivo {

// `pos` must be below the text's size. It moves on by at least one byte, malformed input included,
// so loops over a text end.
uint32_t NextCodepoint(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. Other
    // values, such as a stray continuation byte, give -1.
    const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For C3 A9, C3 & 1F is 3, and 3 << 6 joined with 29 gives
    // E9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(pos + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, since it may begin a character of its
            // own.
            pos += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

bool TextAtlas::Load(const std::string& path, float pixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (font.empty()) {
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        return false;
    }
    std::vector<stbtt_bakedchar> baked(kCount);
    // Doubles the bitmap's side until the whole range fits; the bake returns a positive row count
    // only then.
    for (int side = 512; side <= 4096; side *= 2) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side));
        int rows =
            stbtt_BakeFontBitmap(font.data(), 0, pixelHeight, bitmap.data(), side, side,
                                 static_cast<int>(kFirst), static_cast<int>(kCount), baked.data());
        if (rows > 0) {
            width_ = side;
            height_ = side;
            pixels_ = std::move(bitmap);
            break;
        }
    }
    if (pixels_.empty()) {
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    ascent_ = static_cast<float>(ascent) * scale;
    // The descent is negative, so subtracting it adds the part below the baseline.
    bakedHeight_ = static_cast<float>(ascent - descent) * scale;
    glyphs_.clear();
    for (const stbtt_bakedchar& b : baked) {
        glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0),
                           static_cast<float>(b.x1), static_cast<float>(b.y1), b.xoff, b.yoff,
                           b.xadvance});
    }
    return true;
}

// Characters outside the baked range, U+FFFD among them, are shown as '?'. The result is null only
// while no glyphs are loaded.
const TextAtlas::Glyph* TextAtlas::Find(uint32_t cp) const {
    if (cp >= kFirst && cp < kFirst + kCount && !glyphs_.empty()) {
        return &glyphs_[cp - kFirst];
    }
    return glyphs_.empty() ? nullptr : &glyphs_['?' - kFirst];
}

float TextAtlas::Measure(std::string_view text, float size) const {
    if (bakedHeight_ <= 0) {
        return 0;
    }
    float x = 0;
    for (size_t pos = 0; pos < text.size();) {
        if (const Glyph* g = Find(NextCodepoint(text, pos))) {
            x += g->advance;
        }
    }
    return x * size / bakedHeight_;
}

void TextAtlas::Layout(std::string_view text, float size, Vector2 origin,
                       std::vector<Quad>& out) const {
    if (bakedHeight_ <= 0) {
        return;
    }
    const float s = size / bakedHeight_;
    const float iw = 1.0f / static_cast<float>(width_);
    const float ih = 1.0f / static_cast<float>(height_);
    float pen = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Glyph* g = Find(NextCodepoint(text, pos));
        if (!g) {
            continue;
        }
        // A glyph without width in the atlas, such as a space, gives no quad but still moves the
        // pen.
        if (g->x1 > g->x0) {
            Quad q;
            // yoff counts from the baseline and is negative above it; adding the ascent counts
            // from the line's top instead. Ascent 59 and yoff -46 put the glyph 13 baked pixels
            // down.
            q.p0 = origin + Vector2(pen + g->xoff, ascent_ + g->yoff) * s;
            q.p1 = q.p0 + Vector2(g->x1 - g->x0, g->y1 - g->y0) * s;
            q.uv0 = {g->x0 * iw, g->y0 * ih};
            q.uv1 = {g->x1 * iw, g->y1 * ih};
            out.push_back(q);
        }
        pen += g->advance;
    }
}

std::string TextAtlas::FindDefaultFont() {
    namespace fs = std::filesystem;
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* c : candidates) {
        // With an error code, a path that can't be examined counts as absent instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) {
            return c;
        }
    }
    return "";
}

}  // namespace kivo
