/*
 * Draws the scene's name tags as one list of textured quads. Draw loads the font and builds the
 * disc texture when first needed, gets the placements from LayOutNameTags, then adds each tag's
 * arrow, pill and glyphs in that order, so that the text lies over the pill. The tags arrive far
 * ones first and the list keeps that order. Font and disc are kept between frames.
 */
#include "platform/render/NameTagPass.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/NameTag.h"
#include "platform/render/NameTagLayout.h"
#include "platform/render/RenderStats.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace kivo {

NameTagPass::~NameTagPass() {
    // The disc is registered by the first Draw that has a tag to show, so there may be nothing to
    // release.
    if (pill_) {
        ui::TextureStore::Release(pill_);
    }
}

void NameTagPass::Draw(Scene& scene, const Camera& cam, int width, int height, RenderStats& stats) {
    // A failed load is remembered in fontMissing_, so the warning is logged once and the font is
    // not tried again every frame.
    if (!font_ && !fontMissing_) {
        try {
            font_ = ui::Font::Default(ui::FontStyle::Bold);
        } catch (const std::exception& e) {
            Log::Warning("Name tags are not drawn: {}", e.what());
            fontMissing_ = true;
        }
    }
    if (!font_) {
        stats.nameTags = 0;
        return;
    }
    const std::vector<NameTagPlacement> tags = LayOutNameTags(scene, cam, width, height, *font_);
    stats.nameTags = static_cast<int>(tags.size());
    if (tags.empty()) {
        return;
    }
    if (!pill_) {
        constexpr int kSide = 64;
        // White all over: the shape is in the alpha alone, which leaves the colour to each quad.
        std::vector<uint8_t> disc(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float d = glm::length(
                    Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                    Vector2(kSide * 0.5f));
                // Alpha falls from 1 to 0 over the last pixel of the radius to smooth the edge: at
                // distance 31.5 from the middle it is 32 - 31.5 = 0.5, stored as 127.
                disc[static_cast<size_t>((y * kSide + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::clamp(kSide * 0.5f - d, 0.0f, 1.0f) * 255);
            }
        }
        pill_ = ui::TextureStore::Register("name tag", kSide, kSide, std::move(disc));
    }
    ui::DrawList list;
    auto quad = [&list](ui::TextureHandle texture, Vector2 lo, Vector2 hi, Vector2 uvLo,
                        Vector2 uvHi, const Color& color) {
        ui::DrawQuad q;
        q.texture = texture;
        q.min = lo;
        q.max = hi;
        q.uvMin = uvLo;
        q.uvMax = uvHi;
        q.color = color;
        list.push_back(q);
    };
    for (const NameTagPlacement& t : tags) {
        const NameTag& tag = *t.tag;
        if (t.arrow.width > 0) {
            // Sprite rows run top first; pixels here count up from the bottom.
            const ui::TextureData* data = ui::TextureStore::Get(tag.arrow.texture);
            if (data && data->width > 0 && data->height > 0) {
                const Vector2 texel{1.0f / static_cast<float>(data->width),
                                    1.0f / static_cast<float>(data->height)};
                const Vector2 uvTop{static_cast<float>(tag.arrow.x) * texel.x,
                                    static_cast<float>(tag.arrow.y) * texel.y};
                const Vector2 uvBottom = uvTop + tag.arrow.size() * texel;
                quad(tag.arrow.texture, t.arrow.min(), t.arrow.max(), {uvTop.x, uvBottom.y},
                     {uvBottom.x, uvTop.y}, tag.arrowColor);
            }
        }
        const float size = t.textSize;
        const ui::Rect& pill = t.pill;
        const float halfHeight = pill.height * 0.5f;
        const Vector2 center = pill.center();
        const float left = pill.x, right = pill.x + pill.width;
        const float bottom = pill.y, top = pill.y + pill.height;
        // Each cap is half the pill's height wide, which keeps its half disc round: a pill of 100
        // x 20 has caps of 10 and a middle of 80. On a pill narrower than it is high, both caps
        // stop at the centre and the middle has no width.
        const float capEnd = std::min(left + halfHeight, center.x);
        const float capStart = std::max(right - halfHeight, center.x);
        quad(pill_, {left, bottom}, {capEnd, top}, {0, 1}, {0.5f, 0}, tag.background);
        // Both ends use u = 0.5, so the disc's centre column is stretched across the middle and
        // its soft top and bottom edges meet those of the caps.
        quad(pill_, {capEnd, bottom}, {capStart, top}, {0.5f, 1}, {0.5f, 0}, tag.background);
        quad(pill_, {capStart, bottom}, {right, top}, {0.5f, 1}, {1, 0}, tag.background);
        const ui::GlyphAtlas* atlas = nullptr;
        const std::vector<ui::GlyphQuad> glyphs = font_->LayoutLine(tag.text, size, &atlas);
        if (atlas) {
            const float textWidth = font_->MeasureWidth(tag.text, size);
            // Puts the mean of Ascent and Descent on the pill's centre line, as centring the
            // baseline itself would set the text too high.
            const Vector2 pen{center.x - textWidth * 0.5f,
                              center.y - (font_->Ascent(size) + font_->Descent(size)) * 0.5f};
            for (const ui::GlyphQuad& g : glyphs) {
                quad(atlas->texture, pen + g.min, pen + g.max, g.uvMin, g.uvMax, tag.color);
            }
        }
    }
    ui::PaintDrawList(list, width, height);
    ++stats.drawCalls;
}

}  // namespace kivo
