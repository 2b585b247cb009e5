#include "platform/render/NameTagPass.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/NameTag.h"
#include "platform/render/RenderStats.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace kivo {

NameTagPass::~NameTagPass() {
    if (pill_) {
        ui::TextureStore::Release(pill_);
    }
}

void NameTagPass::Draw(Scene& scene, const Camera& cam, int width, int height, RenderStats& stats) {
    struct Tag {
        const NameTag* tag;
        Vector3 screen;
    };
    std::vector<Tag> tags;
    for (NameTag* tag : scene.FindObjectsOfType<NameTag>()) {
        if (!tag->isActiveAndEnabled() || tag->text.empty()) {
            continue;
        }
        const Vector3 p = cam.WorldToScreenPoint(tag->anchor());
        if (p.z < cam.nearClipPlane || p.z > tag->maxDistance) {
            continue;
        }
        tags.push_back({tag, p});
    }
    stats.nameTags = static_cast<int>(tags.size());
    if (tags.empty()) {
        return;
    }
    if (!font_ && !fontMissing_) {
        try {
            font_ = ui::Font::Default(ui::FontStyle::Bold);
        } catch (const std::exception& e) {
            Log::Warning("Name tags are not drawn: {}", e.what());
            fontMissing_ = true;
        }
    }
    if (!font_) {
        return;
    }
    if (!pill_) {
        constexpr int kSide = 64;
        std::vector<uint8_t> disc(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float d = glm::length(
                    Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                    Vector2(kSide * 0.5f));
                disc[static_cast<size_t>((y * kSide + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::clamp(kSide * 0.5f - d, 0.0f, 1.0f) * 255);
            }
        }
        pill_ = ui::TextureStore::Register("name tag", kSide, kSide, std::move(disc));
    }
    // Far ones first so near ones cover them.
    std::sort(tags.begin(), tags.end(),
              [](const Tag& a, const Tag& b) { return a.screen.z > b.screen.z; });
    const float sx = static_cast<float>(width) / static_cast<float>(cam.pixelWidth());
    const float sy = static_cast<float>(height) / static_cast<float>(cam.pixelHeight());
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
    for (const Tag& t : tags) {
        // Slightly smaller with distance, never below 60 % of the full size.
        const float scale = std::clamp(14.0f / std::max(t.screen.z, 1.0f), 0.6f, 1.0f);
        const float size = t.tag->height * static_cast<float>(height) * scale;
        const ui::GlyphAtlas* atlas = nullptr;
        const std::vector<ui::GlyphQuad> glyphs = font_->LayoutLine(t.tag->text, size, &atlas);
        const float textWidth = font_->MeasureWidth(t.tag->text, size);
        // The pill stands on the anchor; pixels count up from the bottom-left.
        const float halfHeight = size * 0.72f;
        const float halfWidth = textWidth * 0.5f + size * 0.5f;
        const Vector2 center{t.screen.x * sx, t.screen.y * sy + halfHeight};
        const float left = center.x - halfWidth, right = center.x + halfWidth;
        const float bottom = center.y - halfHeight, top = center.y + halfHeight;
        const float capEnd = std::min(left + halfHeight, center.x);
        const float capStart = std::max(right - halfHeight, center.x);
        quad(pill_, {left, bottom}, {capEnd, top}, {0, 1}, {0.5f, 0}, t.tag->background);
        quad(pill_, {capEnd, bottom}, {capStart, top}, {0.5f, 1}, {0.5f, 0}, t.tag->background);
        quad(pill_, {capStart, bottom}, {right, top}, {0.5f, 1}, {1, 0}, t.tag->background);
        if (atlas) {
            const Vector2 pen{center.x - textWidth * 0.5f,
                              center.y - (font_->Ascent(size) + font_->Descent(size)) * 0.5f};
            for (const ui::GlyphQuad& g : glyphs) {
                quad(atlas->texture, pen + g.min, pen + g.max, g.uvMin, g.uvMax, t.tag->color);
            }
        }
    }
    ui::PaintDrawList(list, width, height);
    ++stats.drawCalls;
}

}  // namespace kivo
