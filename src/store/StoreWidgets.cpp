/*
 * Builds interface pieces in code: small helpers create a child object, pin it at a size and add
 * an image, text, button or slider to it, and one larger builder assembles a character card from
 * them. Size flows from the rectangle to the picture: Pinned sets it and Box reads it back to
 * choose a sprite, so an object has to be pinned before it gets a box. The sprites are white and
 * take their colour from the image that shows them, so boxes of one size and radius can share a
 * sprite whatever their colours.
 */
#include "store/StoreWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Format.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "store/CharacterProgressView.h"
#include "store/CharacterView.h"
#include "store/SlidableMask.h"

namespace kivo {

// A white box with round corners, drawn at half the size it is shown at, so
// its corners stay round when the image stretches it to that size.
ui::Sprite RoundedBox(float width, float height, float radius) {
    // Two pixels is the smallest side, so a zero or tiny size still yields a sprite that can be
    // drawn.
    const int w = std::max(2, static_cast<int>(width / 2));
    const int h = std::max(2, static_cast<int>(height / 2));
    // The radius is halved along with the box and capped at half the shorter side, so a radius as
    // large as the box gives a circle or a pill: 62 x 62 with radius 62 becomes 31 x 31 pixels
    // with r = 15.5.
    const float r = std::min({radius / 2, static_cast<float>(w) / 2, static_cast<float>(h) / 2});
    // The pixel size and radius form the key, so a repeated request can return before the drawing
    // below.
    const std::string name = Format("store/box/{0}x{1}/{2}", w, h, static_cast<int>(r));
    if (ui::Sprite found = ui::Sprite::Find(name)) {
        return found;
    }
    // The bytes start as opaque white and the loop rewrites just the alpha, so half-covered edge
    // pixels stay white and take the image's colour without a dark fringe.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle, in pixels.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Zero between the corner centres, positive towards the edges. With w = 330 and r =
            // 45, column 0 has px = 0.5 and dx = 44.5, while column 100 has dx = 0.
            const float dx = std::max({r - px, px - (static_cast<float>(w) - r), 0.0f});
            const float dy = std::max({r - py, py - (static_cast<float>(h) - r), 0.0f});
            const float outside = std::sqrt(dx * dx + dy * dy) - r;
            // A ramp one pixel wide smooths the arc. With r = 45, the pixel in column 0 halfway
            // down has outside = -0.5 and full coverage; the corner pixel (0, 0) is about 17.9
            // outside and gets 0.
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            rgba[static_cast<size_t>((y * w + x) * 4 + 3)] =
                static_cast<uint8_t>(std::lround(coverage * 255));
        }
    }
    return ui::Sprite::Create(name, w, h, std::move(rgba));
}

// A child pinned to `anchor` of its parent with `size`, offset from it.
GameObject& Pinned(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                   Vector2 offset) {
    GameObject& o = ui::CreateUiObject(parent, name);
    ui::RectOf(o).Pin(anchor, size, offset);
    return o;
}

// Reads sizeDelta at the time of the call, so a later resize stretches the sprite chosen here. The
// image is returned so that callers can switch off its raycastTarget.
ui::Image& Box(GameObject& o, const Color& color, float radius) {
    ui::Image& image = o.AddComponent<ui::Image>();
    const Vector2 size = ui::RectOf(o).sizeDelta;
    image.sprite = RoundedBox(size.x, size.y, radius);
    image.color = color;
    return image;
}

// Text is no raycast target, so a caption does not take the pointer from the button it lies on.
ui::Text& Label(GameObject& o, const std::string& text, float size, const Color& color,
                ui::FontStyle style) {
    ui::Text& label = o.AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = size;
    label.fontStyle = style;
    label.alignment = ui::TextAnchor::MiddleCenter;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

// A rounded button with a caption; `caption` may be empty.
ui::Button& RoundButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                        Vector2 offset, const Color& color, const std::string& caption,
                        float captionSize, Vector2 captionOffset) {
    GameObject& o = Pinned(parent, name, anchor, size, offset);
    Box(o, color, 52);
    ui::Button& button = o.AddComponent<ui::Button>();
    if (!caption.empty()) {
        // The caption gets the button's full size, which centres its text on the button until
        // captionOffset moves it.
        GameObject& text = Pinned(o, "Caption", {0.5f, 0.5f}, size, captionOffset);
        Label(text, caption, captionSize, Color::White());
    }
    return button;
}

// A gold coin beside an amount.
void Coin(GameObject& parent, Vector2 offset) {
    // Both discs pass their own side as the radius, which RoundedBox caps to a circle, and neither
    // is a raycast target.
    GameObject& rim = Pinned(parent, "Coin", {0.5f, 0.5f}, {62, 62}, offset);
    Box(rim, Color::FromHex(0xe39b14), 62).raycastTarget = false;
    GameObject& face = Pinned(rim, "Face", {0.5f, 0.5f}, {44, 44});
    Box(face, Color::FromHex(0xffd23f), 44).raycastTarget = false;
}

// A thin rounded bar whose fill grows from the left.
ui::Slider& ProgressBar(GameObject& parent, Vector2 anchor, Vector2 size, Vector2 offset,
                        const Color& fillColor, const Color& trackColor) {
    GameObject& o = Pinned(parent, "Progress", anchor, size, offset);
    Box(o, trackColor, size.y);
    ui::Slider& slider = o.AddComponent<ui::Slider>();
    // The bar displays a value and takes no input, hence no transition between selectable states
    // either.
    slider.interactable = false;
    slider.transition = ui::Selectable::Transition::None;
    GameObject& fill = ui::CreateUiObject(o, "Fill");
    // The fill has no size of its own. Box would read this zero and choose a 2 x 2 sprite, so the
    // image is set up by hand with a pill twice as wide as the bar is high.
    ui::RectOf(fill).sizeDelta = {0, 0};
    ui::Image& fillImage = fill.AddComponent<ui::Image>();
    fillImage.sprite = RoundedBox(size.y * 2, size.y, size.y);
    fillImage.color = fillColor;
    fillImage.raycastTarget = false;
    slider.fillRect = &ui::RectOf(fill);
    return slider;
}

// Wires the parts into the CharacterView through plain pointers, which stay valid as long as the
// card's children do. The images leave here without a sprite and the percentage without text.
CharacterView& BuildCharacterView(GameObject& screen, Vector2 anchor, Vector2 offset,
                                  const Color& cardColor, const Color& inkColor) {
    GameObject& card = Pinned(screen, "CharacterView", anchor, {660, 660}, offset);
    Box(card, cardColor, 90).raycastTarget = false;
    card.AddComponent<CharacterProgressView>();
    CharacterView& view = card.AddComponent<CharacterView>();
    // The silhouette, the window and the icon share this size, and the first two this offset, so
    // the revealed part lies exactly over its silhouette. In the 660 high card it leaves 30 units
    // above the picture and 130 below for the percentage.
    const Vector2 picture{500, 500};
    const Vector2 pictureOffset{0, 50};
    GameObject& shadow = Pinned(card, "Silhouette", {0.5f, 0.5f}, picture, pictureOffset);
    view.silhouetteImage = &shadow.AddComponent<ui::Image>();
    view.silhouetteImage->preserveAspect = true;
    view.silhouetteImage->raycastTarget = false;
    view.silhouetteImage->color = Color::White().WithAlpha(0.55f);
    // The window slides up over the picture; the picture stays where it is.
    GameObject& window = Pinned(card, "SlidableMask", {0.5f, 0.5f}, picture, pictureOffset);
    window.AddComponent<ui::RectMask>();
    SlidableMask& mask = window.AddComponent<SlidableMask>();
    GameObject& icon = Pinned(window, "CharacterImage", {0.5f, 0.5f}, picture);
    view.characterImage = &icon.AddComponent<ui::Image>();
    view.characterImage->preserveAspect = true;
    view.characterImage->raycastTarget = false;
    // The mask needs the icon's rectangle because the icon is a child of the window and would
    // otherwise move along with it.
    mask.revealed = &ui::RectOf(icon);
    view.slidableMask = &mask;
    GameObject& percent = Pinned(card, "Percentage", {0.5f, 0}, {300, 100}, {0, 62});
    view.currentProgressView = &Label(percent, "", 80, inkColor);
    return view;
}

}  // namespace kivo
