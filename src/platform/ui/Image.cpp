#include "platform/ui/Image.h"

#include <algorithm>

namespace kivo::ui {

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
        Vector2 fit = size.x / size.y > aspect ? Vector2{size.y * aspect, size.y}
                                               : Vector2{size.x, size.x / aspect};
        Vector2 centre = (lo + hi) * 0.5f;
        lo = centre - fit * 0.5f;
        hi = centre + fit * 0.5f;
    }
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) {
            return;
        }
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
