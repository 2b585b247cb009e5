#pragma once

#include <optional>

#include "platform/object/Component.h"
#include "platform/ui/Rect.h"

namespace kivo {
class GameObject;
}

namespace kivo::ui {

// Clips everything below its object to its rectangle, for drawing and for
// pointer hits (a scroll view's viewport).
class RectMask : public Component {};

// The screen rectangle that the enabled masks above `object` (not on it)
// leave visible; none when no mask applies.
std::optional<Rect> ClipRectFor(const GameObject& object);

}  // namespace kivo::ui
