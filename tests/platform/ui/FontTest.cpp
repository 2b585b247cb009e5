/*
 * Checks a font's text decoding, measuring, line breaking and glyph baking without a window.
 * Expected sizes are mostly taken from the font's own answers or given as loose bounds, so the
 * tests do not hang on exact metrics.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/ui/Font.h"

namespace kivo::ui {
namespace {

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), std::u32string(U"A\u00E9\u20AC"));
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), std::u32string(U"\U0001F600"));
    EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
    // The literal is split because b is a hex digit: written as one, the escape would take it in
    // as well.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"\uFFFDb"));
}

TEST(FontTest, MeasuresTextWithoutGraphics) {
    auto font = Font::Default();
    EXPECT_FLOAT_EQ(font->MeasureWidth("", 20), 0);
    float hello = font->MeasureWidth("Hello", 20);
    EXPECT_GT(hello, 20);
    EXPECT_LT(hello, 100);
    EXPECT_GT(font->MeasureWidth("Hello World", 20), hello);
    // Width scales with the size.
    EXPECT_NEAR(font->MeasureWidth("Hello", 40), 2 * hello, 0.01);
    EXPECT_GT(font->Ascent(20), 0);
    // Heights are measured upwards from the baseline, so the descent is negative.
    EXPECT_LT(font->Descent(20), 0);
    Vector2 two = font->Measure("Hello\nWorld!", 20);
    EXPECT_NEAR(two.y, 2 * font->LineHeight(20), 1e-4);
    // The width of a block is that of its widest line, here the second.
    EXPECT_FLOAT_EQ(two.x, font->MeasureWidth("World!", 20));
}

TEST(FontTest, BoldIsWider) {
    EXPECT_GT(Font::Default(FontStyle::Bold)->MeasureWidth("Store", 30),
              Font::Default()->MeasureWidth("Store", 30));
}

TEST(FontTest, BreaksLinesAtSpacesToFit) {
    auto font = Font::Default();
    // The extra unit absorbs rounding, so the two words fit but the next one does not.
    float limit = font->MeasureWidth("Characters are", 20) + 1;
    auto lines = font->BreakLines("Characters are openned by level!", 20, limit);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Characters are");
    for (const auto& l : lines) {
        EXPECT_LE(l.width, limit);
    }
    // A word wider than the line is split between characters.
    auto split = font->BreakLines("WWWWWWWWWW", 20, font->MeasureWidth("WWW", 20) + 0.5f);
    // Ten letters at three to a line give 3 + 3 + 3 + 1, so four lines.
    EXPECT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0].text, "WWW");
    // The empty line between the two newlines counts: "a", "" and "b".
    EXPECT_EQ(font->BreakLines("a\n\nb", 20, 0).size(), 3u);
}

TEST(FontTest, BakesAnAtlasAndLaysOutGlyphs) {
    auto font = Font::Default();
    const GlyphAtlas* atlas = nullptr;
    auto quads = font->LayoutLine("A b", 24, &atlas);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(quads.size(), 2u);  // the space has no quad
    const TextureData* pixels = TextureStore::Get(atlas->texture);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, atlas->width);
    EXPECT_EQ(pixels->rgba.size(), static_cast<size_t>(atlas->width * atlas->height * 4));
    size_t covered = 0;
    // Pixels take four bytes with alpha last, so starting at 3 visits just the alpha values.
    for (size_t i = 3; i < pixels->rgba.size(); i += 4) {
        covered += pixels->rgba[i] > 0;
    }
    EXPECT_GT(covered, 1000u);
    EXPECT_LT(quads[0].max.x, quads[1].min.x);
    for (const auto& q : quads) {
        EXPECT_LT(q.min.y, q.max.y);
        // The quad's y grows upwards while v grows down the texture, so the lower corner has the
        // larger v.
        EXPECT_GT(q.uvMin.y, q.uvMax.y);
        for (float u : {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}) {
            EXPECT_GE(u, 0);
            EXPECT_LE(u, 1);
        }
    }
    // 'A' sits on the baseline and rises to about the cap height.
    EXPECT_NEAR(quads[0].min.y, 0, 1.5);
    // 0.73 * 24 is 17.52, so a top between 15.52 and 19.52 passes.
    EXPECT_NEAR(quads[0].max.y, 0.73f * 24, 2);
    // Same bake size, same atlas.
    EXPECT_EQ(&font->Atlas(24), atlas);
}

TEST(FontTest, MissingFontIsAClearError) {
    auto empty = std::filesystem::temp_directory_path() / "kivo-no-fonts-here";
    std::filesystem::create_directories(empty);
    try {
        // The directory exists but is empty, so the error comes from finding no font there. It is
        // caught by hand because the message has to name the folder searched and the package to
        // install.
        Font::LoadDefault(FontStyle::Normal, {empty.string()});
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("No font found"), std::string::npos);
        EXPECT_NE(what.find(empty.string()), std::string::npos);
        EXPECT_NE(what.find("fonts-dejavu-core"), std::string::npos);
    }
    EXPECT_THROW(Font::Load((empty / "missing.ttf").string()), std::runtime_error);
}

}  // namespace
}  // namespace kivo::ui
