#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/Color.h"

namespace kivo {

// A name shown above a runner, facing the camera: text on a soft pill, a
// constant size on screen, hidden behind the camera and beyond maxDistance.
class NameTag : public Component {
  public:
    NameTag() = default;
    explicit NameTag(std::string label, const Color& textColor = Color::White())
        : text(std::move(label)), color(textColor) {}

    std::string text;
    Color color = Color::White();
    Color background = Color(0.1f, 0.12f, 0.2f, 0.45f);
    Vector3 offset{0, 2.2f, 0};  // from the object's position, in world units
    float height = 0.016f;       // text height as a share of the screen height
    float maxDistance = 80;

    Vector3 anchor() const { return transform().position() + offset; }
};

}  // namespace kivo
