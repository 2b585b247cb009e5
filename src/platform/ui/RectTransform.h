#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/Rect.h"

namespace kivo {
class GameObject;
}

namespace kivo::ui {

class Canvas;

// Where an element of a rectangle's parent lies, in the parent's units.
struct LocalRect {
    Vector2 min{0, 0};
    Vector2 size{0, 0};
};

// Screen placement of an element: its rectangle in screen pixels and the
// pixels per interface unit (the canvas scale times the local scales).
struct ScreenPlacement {
    Rect rect;
    Vector2 scale{1, 1};
    // Size in the element's own units (before scaling).
    Vector2 size{0, 0};
    // False when no canvas is above the element (it is neither drawn nor hit).
    bool onCanvas = false;
};

// The rectangle of an interface element, laid out in its parent's rectangle.
// The anchors are fractions of the parent's rectangle (equal anchors pin a
// point, different ones stretch); the pivot is the fraction of this rectangle
// placed at `anchoredPosition` from the anchor point; `sizeDelta` is the size
// beyond the anchors' span. The object's local scale (x, y) scales the
// rectangle about its pivot. The root is a Canvas: its rectangle is the whole
// screen in canvas units (screen pixels divided by the canvas scale factor).
// Units are canvas units; y grows upwards.
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle inside a parent of `parentSize`, relative to the parent's
    // bottom-left corner (before this element's scale).
    static LocalRect Layout(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 anchoredPosition, Vector2 sizeDelta);
    LocalRect Layout(Vector2 parentSize) const;

    // Placement on a screen of the given size (default: the current screen).
    ScreenPlacement Placement() const;
    ScreenPlacement Placement(Vector2 screenSize) const;
    Rect screenRect() const { return Placement().rect; }
    // This rectangle's size in its own units.
    Vector2 size() const { return Placement().size; }
    // The pivot's screen position; setting it moves anchoredPosition.
    Vector2 position() const;
    void SetPosition(Vector2 screenPoint);

    // The nearest rectangle above, and the root canvas (null when none).
    RectTransform* parentRect() const;
    Canvas* rootCanvas() const;

    // Layout shorthands.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent (anchors 0 to 1), inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A fixed-size rectangle centred on an anchor point of the parent.
    void Pin(Vector2 anchor, Vector2 size, Vector2 offset = {0, 0});

    static Vector2 ScreenSize();
};

// The element's rectangle, added when missing.
RectTransform& RectOf(GameObject& object);
RectTransform& RectOf(const Component& component);
// A new interface child of `parent` with a rectangle.
GameObject& CreateUiObject(GameObject& parent, std::string name);

}  // namespace kivo::ui
