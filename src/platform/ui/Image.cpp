/*
 * Turns an image into textured quads for the draw list. Populate works out the screen rectangle
 * and the matching atlas coordinates, shrinks the rectangle if the aspect must be kept, and then
 * emits one quad, cut short for a filled image, or passes on to PopulateSliced for up to nine.
 * Screen and texture corners are adjusted in step, so lo pairs with uvLo and hi with uvHi.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace kivo::ui {

void Image::PopulateSliced(DrawList& out, const DrawQuad& base, Vector2 lo, Vector2 hi,
                           Vector2 uvLo, Vector2 uvHi, Vector2 scale) const {
    const TextureData* tex = TextureStore::Get(sprite.texture);
    const float b = static_cast<float>(sprite.border);
    // The border in screen pixels, at most half the rectangle.
    Vector2 edge = Vector2(b / pixelsPerUnitMultiplier) * scale;
    // Border 12, multiplier 2 and scale 1.5 give an edge of 9 pixels. A rectangle 10 wide limits
    // it to 5, squeezing the corners and leaving the middle column empty.
    edge.x = std::min(edge.x, (hi.x - lo.x) * 0.5f);
    edge.y = std::min(edge.y, (hi.y - lo.y) * 0.5f);
    const Vector2 uvEdge{b / static_cast<float>(tex->width), b / static_cast<float>(tex->height)};
    const float xs[4] = {lo.x, lo.x + edge.x, hi.x - edge.x, hi.x};
    const float ys[4] = {lo.y, lo.y + edge.y, hi.y - edge.y, hi.y};
    // Texture rows run top first: v falls as y rises.
    const float us[4] = {uvLo.x, uvLo.x + uvEdge.x, uvHi.x - uvEdge.x, uvHi.x};
    const float vs[4] = {uvLo.y, uvLo.y - uvEdge.y, uvHi.y + uvEdge.y, uvHi.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area, such as the middle ones once the edges meet.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            DrawQuad q = base;
            q.min = {xs[i], ys[j]};
            q.max = {xs[i + 1], ys[j + 1]};
            q.uvMin = {us[i], vs[j]};
            q.uvMax = {us[i + 1], vs[j + 1]};
            out.push_back(q);
        }
    }
}

void Image::Populate(DrawList& out, const ScreenPlacement& placement, const Color& tint) const {
    DrawQuad q;
    q.source = this;
    q.color = tint;
    q.texture = sprite.texture;
    Vector2 lo = placement.rect.min();
    Vector2 hi = placement.rect.max();
    Vector2 uvLo{0, 1};
    Vector2 uvHi{1, 0};
    if (const TextureData* tex = sprite ? TextureStore::Get(sprite.texture) : nullptr) {
        float w = static_cast<float>(tex->width);
        float h = static_cast<float>(tex->height);
        uvLo = {static_cast<float>(sprite.x) / w, static_cast<float>(sprite.y + sprite.height) / h};
        uvHi = {static_cast<float>(sprite.x + sprite.width) / w, static_cast<float>(sprite.y) / h};
    } else {
        q.texture = {};
    }
    if (preserveAspect && sprite && sprite.width > 0 && sprite.height > 0) {
        Vector2 size = hi - lo;
        float aspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
        // A 2:1 sprite in a 300x100 rectangle is limited by height and becomes 200x100, centred.
        Vector2 fit = size.x / size.y > aspect ? Vector2{size.y * aspect, size.y}
                                               : Vector2{size.x, size.x / aspect};
        Vector2 centre = (lo + hi) * 0.5f;
        lo = centre - fit * 0.5f;
        hi = centre + fit * 0.5f;
    }
    if (type == Type::Sliced && sprite && sprite.border > 0 && pixelsPerUnitMultiplier > 0) {
        PopulateSliced(out, q, lo, hi, uvLo, uvHi, placement.scale);
        return;
    }
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) {
            return;
        }
        // At 0.25 from the End side, x from 100 to 300 becomes 250 to 300 and u from 0 to 1
        // becomes 0.75 to 1. Cutting both alike crops the picture instead of squashing it.
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        if (fillOrigin == FillOrigin::Start) {
            hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * f;
            uvHi[axis] = uvLo[axis] + (uvHi[axis] - uvLo[axis]) * f;
        } else {
            lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * f;
            uvLo[axis] = uvHi[axis] - (uvHi[axis] - uvLo[axis]) * f;
        }
    }
    q.min = lo;
    q.max = hi;
    q.uvMin = uvLo;
    q.uvMax = uvHi;
    out.push_back(q);
}

}  // namespace kivo::ui
