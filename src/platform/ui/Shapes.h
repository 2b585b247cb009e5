#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace kivo::ui {

// Simple drawn pictures for the interface, made once and kept by name.
// White shapes take their colour from the image that shows them.
namespace shapes {

// A white square with round corners of `radius` pixels; its border is the
// radius, so a sliced image keeps the corners round at any size.
Sprite RoundedRect(int radius);
// A white disc `diameter` pixels wide.
Sprite Circle(int diameter);
// A white five-pointed star `size` pixels wide with slightly rounded points.
Sprite Star(int size);
// A white triangle `size` pixels wide pointing down, its corners rounded.
Sprite PointerDown(int size);
// A white arrow `size` pixels wide pointing down: a wide head on a short stem.
Sprite ArrowDown(int size);
// A switch: a pill of `track` with a white knob at the right (on) or left (off).
Sprite Toggle(bool on, const Color& track);
// A vertical gradient from `top` to `bottom`.
Sprite Gradient(const Color& top, const Color& bottom);

}  // namespace shapes
}  // namespace kivo::ui
