#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace kivo {

// A name shown above a runner, facing the camera: text on a soft pill over a
// small picture pointing down at the runner, a near-constant size on screen,
// hidden behind the camera and beyond maxDistance. Tags keep out of each
// other's way and inside the picture (NameTagLayout).
class NameTag : public Component {
  public:
    NameTag() = default;
    explicit NameTag(std::string label, const Color& textColor = Color::White())
        : text(std::move(label)), color(textColor) {}

    std::string text;
    Color color = Color::White();
    Color background = Color(0.1f, 0.12f, 0.2f, 0.45f);
    // Drawn in `arrowColor` under the pill; none when empty.
    ui::Sprite arrow;
    Color arrowColor = Color::White();
    Vector3 offset{0, 2.2f, 0};  // from the object's position, in world units
    float height = 0.022f;       // text height as a share of the screen height
    float maxDistance = 80;
    // Tags of a higher order take their place first; the others give way.
    int order = 0;

    Vector3 anchor() const { return transform().position() + offset; }
};

// Marks an interface element (a HUD badge or panel) that name tags keep out
// of while it is shown: a tag that would meet it is not drawn, as its runner
// is behind the element.
class NameTagKeepOut : public Component {};

}  // namespace kivo
