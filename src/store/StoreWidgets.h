#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace kivo {

class CharacterView;
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
}  // namespace ui

// The drawn parts the game's screens are laid out from, in reference pixels
// of a 1080 x 2340 canvas.

// A white box with round corners, drawn at half the size it is shown at, so
// its corners stay round when the image stretches it to that size.
ui::Sprite RoundedBox(float width, float height, float radius);
// A child pinned to `anchor` of its parent with `size`, offset from it.
GameObject& Pinned(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                   Vector2 offset = {0, 0});
ui::Image& Box(GameObject& o, const Color& color, float radius);
ui::Text& Label(GameObject& o, const std::string& text, float size, const Color& color,
                ui::FontStyle style = ui::FontStyle::Bold);
// A rounded button with a caption; `caption` may be empty.
ui::Button& RoundButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                        Vector2 offset, const Color& color, const std::string& caption,
                        float captionSize, Vector2 captionOffset = {0, 0});
// A gold coin beside an amount.
void Coin(GameObject& parent, Vector2 offset);
// A thin rounded bar whose fill grows from the left.
ui::Slider& ProgressBar(GameObject& parent, Vector2 anchor, Vector2 size, Vector2 offset,
                        const Color& fillColor, const Color& trackColor);
// A card with a character's icon revealed by its progress over its
// silhouette, and the percentage under it.
CharacterView& BuildCharacterView(GameObject& screen, Vector2 anchor, Vector2 offset,
                                  const Color& cardColor, const Color& inkColor);

}  // namespace kivo
