#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

namespace kivo {
class Component;
}

namespace kivo::ui {

// One textured, tinted rectangle of the interface in screen pixels (origin
// bottom-left). `uvMin` is the texture coordinate at `min`, `uvMax` at `max`
// (texture rows top first). An empty texture draws the plain colour.
struct DrawQuad {
    TextureHandle texture;
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    Vector2 uvMin{0, 1};
    Vector2 uvMax{1, 0};
    Color color;
    // Alpha blending; off draws the texture's colour opaque.
    bool blend = true;
    // Pixels outside `clip` are not drawn when `clipped`.
    bool clipped = false;
    Rect clip;
    // The component that produced the quad.
    const Component* source = nullptr;
};

using DrawList = std::vector<DrawQuad>;

}  // namespace kivo::ui
