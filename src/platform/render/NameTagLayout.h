#pragma once

#include <vector>

#include "platform/ui/Rect.h"

namespace kivo {

class Camera;
class NameTag;
class Scene;
namespace ui {
class Font;
}

// Where one name tag is drawn, in pixels of the picture from its bottom-left.
struct NameTagPlacement {
    const NameTag* tag = nullptr;
    ui::Rect pill;
    ui::Rect arrow;  // empty when the tag has no arrow
    float textSize = 0;
    float depth = 0;  // distance in front of the camera
};

// Lays out the shown tags of `scene` for a width x height picture through
// `cam`: each tag's arrow stands on its anchor with the pill on top; a tag
// whose runner is off the picture is left out, one near an edge is pushed
// inside it. Tags are placed by order (highest first), then nearest first; a
// tag that would cover one already placed moves up above it, and one that
// finds no free place, or that would meet a shown `NameTagKeepOut` element,
// is left out. Far ones come first in the result, so
// near ones are painted over them.
std::vector<NameTagPlacement> LayOutNameTags(Scene& scene, const Camera& cam, int width, int height,
                                             const ui::Font& font);

}  // namespace kivo
