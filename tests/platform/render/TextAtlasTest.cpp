/*
 * Checks the decoding of UTF-8 one code point at a time, then loads an installed font into an
 * atlas and checks its quads and widths. The layout is judged by bounds and by relations between
 * results, not by exact pixels.
 */
#include <gtest/gtest.h>

#include "platform/render/TextAtlas.h"

namespace kivo {
namespace {

TEST(TextAtlasTest, DecodesUtf8) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},         {"\xc3\xa9t\xc3\xa9", {0xE9, 't', 0xE9}},
        {"\xe2\x82\xac", {0x20AC}}, {"\xf0\x9f\x8d\x85", {0x1F345}},
        {"a\xc3", {'a', 0xFFFD}},  // cut short
        {"\xc3(", {0xFFFD, '('}},  // bad continuation
        {"\xff", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // The loop has no step of its own: NextCodepoint has to move pos forward, for malformed
        // bytes too, or the loop would not end.
        for (size_t pos = 0; pos < c.text.size();) {
            got.push_back(NextCodepoint(c.text, pos));
        }
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(TextAtlasTest, LaysOutOneQuadPerVisibleGlyph) {
    const std::string font = TextAtlas::FindDefaultFont();
    ASSERT_FALSE(font.empty()) << "fonts-dejavu-core is part of scripts/setup";
    TextAtlas atlas;
    ASSERT_TRUE(atlas.Load(font, 48));
    EXPECT_GT(atlas.width(), 0);
    std::vector<TextAtlas::Quad> quads;
    atlas.Layout("Hi Zoë", 20, {100, 50}, quads);
    // The ë takes two bytes but is one glyph, so six characters less the space leave five.
    EXPECT_EQ(quads.size(), 5u);  // the space has no quad
    EXPECT_GE(quads.front().p0.x, 100);
    EXPECT_GE(quads.front().p0.y, 50);
    EXPECT_LE(quads.back().p1.y, 50 + 20 * 1.1f);
    for (size_t i = 1; i < quads.size(); ++i) {
        EXPECT_GT(quads[i].p0.x, quads[i - 1].p0.x);
    }
    const float w = atlas.Measure("Hi Zoë", 20);
    EXPECT_NEAR(atlas.Measure("Hi Zoë", 40), 2 * w, 1e-3f);
    EXPECT_GT(atlas.Measure("Hi Zoë!", 20), w);
}

}  // namespace
}  // namespace kivo
