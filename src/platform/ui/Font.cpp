/*
 * Finds and loads TrueType fonts, measures and wraps UTF-8 text, and turns a line into textured
 * glyph quads. Load parses the file into Impl, whose unscaled metrics feed Advance; MeasureWidth,
 * BreakLines and LayoutLine all add up these advances, so wrapping and drawing agree on widths.
 * LayoutLine also needs pixels: BakeSize maps the requested size to a bake size, and Baked packs
 * the glyphs once per bake size, registers the texture and caches the result in atlases_.
 * Measuring reads only the font data and never bakes. The destructor releases the textures of the
 * cached atlases.
 */
#include "platform/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "platform/assets/AssetFile.h"
#include "platform/assets/Assets.h"
#include "platform/base/Format.h"

namespace kivo::ui {

namespace fs = std::filesystem;

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Unsigned, because where char is signed a byte above 0x7f would be negative and pass for
        // ASCII in the test below.
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the number of continuation bytes; 4 marks a byte
        // that cannot start a character, such as a stray 0x80.
        size_t extra = c < 0x80           ? 0
                       : (c >> 5) == 0x6  ? 1
                       : (c >> 4) == 0xe  ? 2
                       : (c >> 3) == 0x1e ? 3
                                          : 4;
        if (extra == 0) {
            out.push_back(c);
            ++i;
            continue;
        }
        bool ok = extra < 4;
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 extra
        // bytes. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        char32_t cp = c & (0x3f >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= text.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Only one byte is skipped, so decoding resumes right after it: E2 41 yields U+FFFD and
        // then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

// The code points baked into every atlas: printable ASCII, Latin-1, a few
// typographic marks and the interface's symbols (arrows, star, check, gear,
// pencil, cross).
std::vector<int> AtlasCodepoints() {
    // '?' must stay in this list, since LayoutLine falls back to its index entry without checking
    // that it exists.
    std::vector<int> cps;
    for (int c = 32; c <= 126; ++c) {
        cps.push_back(c);
    }
    for (int c = 160; c <= 255; ++c) {
        cps.push_back(c);
    }
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2212,
                  0x2190, 0x2192, 0x2194, 0x2605, 0x2699, 0x270E, 0x2713, 0x2715, 0xFFFD}) {
        cps.push_back(c);
    }
    return cps;
}

constexpr int kPadding = 1;
// Baked gives up when the glyphs do not fit with both sides at this many pixels.
constexpr int kMaxAtlasSide = 4096;

}  // namespace

// `info` points into `data` instead of copying it, so the bytes must stay in place and unchanged
// while the font is in use. The three metrics are in unscaled font units.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;

    // Maps the em square, not the ascent-to-descent height, to `size` pixels.
    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

// chars[i] is the packed box of the i-th atlas code point, and `index` maps a code point to that
// i.
struct Font::BakedAtlas {
    GlyphAtlas atlas;
    std::vector<stbtt_packedchar> chars;
    std::unordered_map<char32_t, size_t> index;
};

Font::Font(std::unique_ptr<Impl> impl, std::string path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

// Each baked atlas registered one texture with the store, so each is handed back once here.
Font::~Font() {
    for (auto& [size, baked] : atlases_) {
        TextureStore::Release(baked->atlas.texture);
    }
}

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    std::string bytes;
    if (!ReadAssetFile(path, &bytes)) {
        throw std::runtime_error(fmt::format("Font file '{}' cannot be read", path));
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(bytes.begin(), bytes.end());
    // Index 0 also picks the first font of a collection file. An empty file gets -1 at once,
    // because there are no bytes to inspect.
    int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        throw std::runtime_error(fmt::format("Font file '{}' is not a TrueType font", path));
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Plain new, because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<const Font>(new Font(std::move(impl), path));
}

const char* Font::DefaultFileName(FontStyle style) {
    return style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

// Unset or empty environment variables add no folder. Whether a folder exists is not checked here;
// FindFile passes over the missing ones.
std::vector<std::string> Font::SearchFolders() {
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("KIVO_FONT_DIR"); dir && *dir) {
        folders.emplace_back(dir);
    }
    folders.push_back(Assets::Path("fonts").string());
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts"}) {
        folders.emplace_back(dir);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folders.push_back(std::string(xdg) + "/fonts");
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back(std::string(home) + "/.local/share/fonts");
        folders.push_back(std::string(home) + "/.fonts");
    }
    return folders;
}

// Folder order decides first: a file nested in an earlier folder beats one lying directly in a
// later one. Within a folder the direct path is tried before the subfolders, which come in
// whatever order the file system lists them.
std::string Font::FindFile(const std::string& fileName, const std::vector<std::string>& folders) {
    std::error_code ec;
    for (const auto& folder : folders) {
        fs::path direct = fs::path(folder) / fileName;
        if (fs::is_regular_file(direct, ec)) {
            return direct.string();
        }
        if (!fs::is_directory(folder, ec)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_directory(ec)) {
                fs::path nested = entry.path() / fileName;
                if (fs::is_regular_file(nested, ec)) {
                    return nested.string();
                }
            }
        }
    }
    return "";
}

std::shared_ptr<const Font> Font::LoadDefault(FontStyle style,
                                              const std::vector<std::string>& folders) {
    std::string path = FindFile(DefaultFileName(style), folders);
    if (path.empty() && style == FontStyle::Bold) {
        path = FindFile(DefaultFileName(FontStyle::Normal), folders);
    }
    // The message names the file of the requested style, even when the regular file was tried as
    // well.
    if (path.empty()) {
        std::string list;
        for (const auto& f : folders) {
            list += (list.empty() ? "" : ", ") + f;
        }
        throw std::runtime_error(fmt::format(
            "No font found: {} is in none of the folders [{}]; install the fonts-dejavu-core "
            "package or set KIVO_FONT_DIR",
            DefaultFileName(style), list));
    }
    return Load(path);
}

// Each style has its own slot, so a bold request that falls back to the regular file loads it into
// a second Font. When loading throws, the slot stays empty and the next call searches again.
std::shared_ptr<const Font> Font::Default(FontStyle style) {
    static std::shared_ptr<const Font> fonts[2];
    auto& slot = fonts[style == FontStyle::Bold ? 1 : 0];
    if (!slot) {
        slot = LoadDefault(style, SearchFolders());
    }
    return slot;
}

float Font::Ascent(float size) const {
    return static_cast<float>(impl_->ascent) * impl_->Scale(size);
}

float Font::Descent(float size) const {
    return static_cast<float>(impl_->descent) * impl_->Scale(size);
}

// The descent is negative, so subtracting it adds to the height. With 1000 units to the em, ascent
// 800, descent -200 and line gap 100, size 20 gives 1100 * 0.02 = 22 pixels.
float Font::LineHeight(float size) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

// Glyph index 0 is the font's missing-glyph entry.
bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

// A code point without a glyph takes the width of '?', which LayoutLine draws in its place.
// Kerning is added in font units before scaling, and is left out when `next` is 0 or has no glyph.
float Font::Advance(char32_t codepoint, char32_t next, float size) const {
    if (!HasGlyph(codepoint)) {
        codepoint = U'?';
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    int kern = 0;
    if (next != 0 && HasGlyph(next)) {
        kern = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(codepoint),
                                             static_cast<int>(next));
    }
    return static_cast<float>(advance + kern) * impl_->Scale(size);
}

float Font::MeasureWidth(std::string_view text, float size) const {
    std::u32string cps = DecodeUtf8(text);
    float width = 0;
    for (size_t i = 0; i < cps.size() && cps[i] != U'\n'; ++i) {
        // The last character before a newline or the end gets 0, so no kerning reaches past the
        // line.
        char32_t next = i + 1 < cps.size() && cps[i + 1] != U'\n' ? cps[i + 1] : 0;
        width += Advance(cps[i], next, size);
    }
    return width;
}

// BreakLines returns at least one line, so empty text is one line high, and text ending in a
// newline counts the empty line after it.
Vector2 Font::Measure(std::string_view text, float size) const {
    std::vector<TextLine> lines = BreakLines(text, size, 0);
    float width = 0;
    for (const auto& l : lines) {
        width = std::max(width, l.width);
    }
    return {width, LineHeight(size) * static_cast<float>(lines.size())};
}

// Each paragraph stays whole if it fits, else words are joined greedily while the candidate line
// still fits. With every advance 10, no kerning and maxWidth 45, "aa bb c" gives "aa" (adding "bb"
// would make 50) and then "bb c" (40).
std::vector<TextLine> Font::BreakLines(std::string_view text, float size, float maxWidth) const {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth <= 0 || MeasureWidth(paragraph, size) <= maxWidth) {
            lines.push_back({std::string(paragraph), MeasureWidth(paragraph, size)});
        } else {
            // Greedy wrap at spaces; words wider than the line are split.
            std::string current;
            size_t pos = 0;
            while (pos <= paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                size_t wordEnd = space == std::string_view::npos ? paragraph.size() : space;
                std::string word(paragraph.substr(pos, wordEnd - pos));
                std::string candidate = current.empty() ? word : current + " " + word;
                if (MeasureWidth(candidate, size) <= maxWidth) {
                    current = std::move(candidate);
                } else {
                    if (!current.empty()) {
                        lines.push_back({current, MeasureWidth(current, size)});
                        current.clear();
                    }
                    // Break an over-long word between characters.
                    while (!word.empty() && MeasureWidth(word, size) > maxWidth) {
                        std::u32string cps = DecodeUtf8(word);
                        size_t bytes = 0;
                        size_t taken = 0;
                        float w = 0;
                        for (; taken < cps.size(); ++taken) {
                            float a = Advance(cps[taken], 0, size);
                            // The first character is taken even when it alone is wider than
                            // maxWidth; otherwise the word would never get shorter and the loop
                            // would not end.
                            if (taken > 0 && w + a > maxWidth) {
                                break;
                            }
                            w += a;
                        }
                        // Convert the code point count back to bytes.
                        for (size_t k = 0; k < taken; ++k) {
                            auto c = static_cast<unsigned char>(word[bytes]);
                            bytes += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
                        }
                        bytes = std::min(bytes, word.size());
                        lines.push_back(
                            {word.substr(0, bytes), MeasureWidth(word.substr(0, bytes), size)});
                        word.erase(0, bytes);
                    }
                    // What is left of the word opens the next line, where following words may
                    // still join it.
                    current = word;
                }
                if (space == std::string_view::npos) {
                    break;
                }
                pos = space + 1;
            }
            lines.push_back({current, MeasureWidth(current, size)});
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Larger text shares coarser steps, which limits the number of atlases. After rounding to a whole
// number, sizes up to 24 are kept (at least 6), 25 to 48 go up to an even number, and the rest go
// to the nearest multiple of 8, at most 72: 25 gives 26, 50 gives 48, 52 gives 56, 100 gives 72.
int Font::BakeSize(float size) {
    int s = static_cast<int>(std::lround(size));
    if (s <= 6) {
        return 6;
    }
    if (s <= 24) {
        return s;
    }
    if (s <= 48) {
        return (s + 1) / 2 * 2;
    }
    return std::min(72, (s + 4) / 8 * 8);
}

// The returned reference stays valid as long as the Font: entries are never removed, and the
// unique_ptr keeps each BakedAtlas at its address when the map grows.
const Font::BakedAtlas& Font::Baked(int bakeSize) const {
    auto it = atlases_.find(bakeSize);
    if (it != atlases_.end()) {
        return *it->second;
    }
    std::vector<int> cps = AtlasCodepoints();
    auto baked = std::make_unique<BakedAtlas>();
    // The packer writes one entry per code point through a raw pointer, so the room must exist
    // beforehand.
    baked->chars.resize(cps.size());
    int w = 256;
    int h = 256;
    std::vector<unsigned char> alpha;
    // Each attempt packs everything again into cleared pixels. After a failure the shorter side
    // doubles, the width on a tie: 256x256, 512x256, 512x512.
    while (true) {
        alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), w, h, 0, kPadding, nullptr)) {
            throw std::runtime_error("Font atlas: cannot start packing");
        }
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE asks for the em-square mapping that Impl::Scale uses. A bare number
        // would mean ascent-to-descent height, and the glyphs would no longer match their
        // advances.
        range.font_size = STBTT_POINT_SIZE(static_cast<float>(bakeSize));
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        range.chardata_for_range = baked->chars.data();
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) {
            break;
        }
        if (w >= kMaxAtlasSide && h >= kMaxAtlasSide) {
            throw std::runtime_error(
                fmt::format("Font atlas: glyphs of size {} do not fit", bakeSize));
        }
        (h < w ? h : w) *= 2;
    }
    for (size_t i = 0; i < cps.size(); ++i) {
        baked->index[static_cast<char32_t>(cps[i])] = i;
    }
    GlyphAtlas& a = baked->atlas;
    a.width = w;
    a.height = h;
    a.pixelSize = static_cast<float>(bakeSize);
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    a.texture = TextureStore::Register(
        fmt::format("font {} {}", fs::path(path_).filename().string(), bakeSize), w, h,
        std::move(rgba));
    // Taken before the move leaves `baked` null; the atlas itself does not move.
    const BakedAtlas& ref = *baked;
    atlases_[bakeSize] = std::move(baked);
    return ref;
}

const GlyphAtlas& Font::Atlas(float size) const {
    return Baked(BakeSize(size)).atlas;
}

std::vector<GlyphQuad> Font::LayoutLine(std::string_view text, float size,
                                        const GlyphAtlas** atlas) const {
    const BakedAtlas& baked = Baked(BakeSize(size));
    if (atlas) {
        *atlas = &baked.atlas;
    }
    // Stretches the baked boxes to the requested size: size 100 uses the atlas of 72, so k is
    // about 1.39.
    const float k = size / baked.atlas.pixelSize;
    const float iw = 1.0f / static_cast<float>(baked.atlas.width);
    const float ih = 1.0f / static_cast<float>(baked.atlas.height);
    std::u32string cps = DecodeUtf8(text);
    std::vector<GlyphQuad> quads;
    quads.reserve(cps.size());
    float pen = 0;
    for (size_t i = 0; i < cps.size() && cps[i] != U'\n'; ++i) {
        char32_t cp = cps[i];
        auto found = baked.index.find(cp);
        if (found == baked.index.end() || !HasGlyph(cp)) {
            found = baked.index.find(U'?');
        }
        const stbtt_packedchar& pc = baked.chars[found->second];
        // Glyphs without pixels, such as the space, add no quad but still move the pen.
        if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
            GlyphQuad q;
            // The packer's offsets have y down, so the signs flip and the lower edge comes from
            // yoff2: with k = 1, yoff -15 and yoff2 3 give y from -3 to 15.
            q.min = {pen + pc.xoff * k, -pc.yoff2 * k};
            q.max = {pen + pc.xoff2 * k, -pc.yoff * k};
            q.uvMin = {pc.x0 * iw, pc.y1 * ih};
            q.uvMax = {pc.x1 * iw, pc.y0 * ih};
            quads.push_back(q);
        }
        // The same rule for `next` as in MeasureWidth, so the pen ends at the measured width.
        char32_t next = i + 1 < cps.size() && cps[i + 1] != U'\n' ? cps[i + 1] : 0;
        pen += Advance(cp, next, size);
    }
    return quads;
}

}  // namespace kivo::ui
