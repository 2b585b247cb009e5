/*
 * Turns anchors, pivots and sizes into screen rectangles. Placement climbs through PlacementOf to
 * a root canvas or the top of the tree; each level below is then laid out in the units of the one
 * above and multiplies in its own scale. Results are not stored, so a changed field counts from
 * the next call, and a call costs the whole climb. SetPosition works backwards from pixels to
 * anchoredPosition.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Canvas.h"

namespace kivo::ui {

namespace {

// Used when no root canvas is found: one unit is one pixel, and the false onCanvas passes down to
// the descendants.
ScreenPlacement ScreenFrame(Vector2 screen) {
    return {Rect{0, 0, screen.x, screen.y}, {1, 1}, screen, false};
}

ScreenPlacement CanvasFrame(const Canvas& canvas, Vector2 screen) {
    float s = canvas.ScaleFactor(screen);
    // The rectangle stays in pixels while the size is in canvas units: 1920x1080 at factor 2 gives
    // children 960x540 to lay out in.
    return {Rect{0, 0, screen.x, screen.y}, {s, s}, screen / s, true};
}

// The placement that the children of `object` are laid out in.
ScreenPlacement PlacementOf(const GameObject& object, Vector2 screen) {
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        return CanvasFrame(*canvas, screen);
    }
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        return rt->Placement(screen);
    }
    // An object with neither component passes on its parent's placement, and its own local scale
    // is not applied.
    if (const Transform* parent = object.transform().parent()) {
        return PlacementOf(parent->gameObject(), screen);
    }
    return ScreenFrame(screen);
}

}  // namespace

// For example, in a parent 200 wide, anchors 0 and 1, pivot 0.5, position 0 and sizeDelta -20 give
// size 180 and anchor point 100, so the left edge is at 100 - 90 = 10.
LocalRect RectTransform::Layout(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax,
                                Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
    Vector2 lo = anchorMin * parentSize;
    Vector2 hi = anchorMax * parentSize;
    Vector2 size = hi - lo + sizeDelta;
    Vector2 anchorPoint = lo + (hi - lo) * pivot;
    Vector2 pivotPoint = anchorPoint + anchoredPosition;
    return {pivotPoint - pivot * size, size};
}

LocalRect RectTransform::Layout(Vector2 parentSize) const {
    return Layout(parentSize, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

Vector2 RectTransform::ScreenSize() {
    return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

ScreenPlacement RectTransform::Placement() const {
    return Placement(ScreenSize());
}

ScreenPlacement RectTransform::Placement(Vector2 screen) const {
    if (const auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        return CanvasFrame(*canvas, screen);
    }
    const Transform* parent = transform().parent();
    ScreenPlacement outer =
        parent ? PlacementOf(parent->gameObject(), screen) : ScreenFrame(screen);
    LocalRect local = Layout(outer.size);
    Vector2 localScale{transform().localScale().x, transform().localScale().y};
    Vector2 pivotPoint = local.min + pivot * local.size;
    // Scaling keeps the pivot in place: a 100 wide element at 0 with pivot 0.5 and scale 2 runs
    // from -50 to 150.
    Vector2 scaledMin = pivotPoint - pivot * local.size * localScale;
    Vector2 origin = outer.rect.min() + outer.scale * scaledMin;
    Vector2 scale = outer.scale * localScale;
    Vector2 extent = local.size * scale;
    // A negative size or scale flips the rectangle; keep min below max.
    Vector2 lo{std::min(origin.x, origin.x + extent.x), std::min(origin.y, origin.y + extent.y)};
    Vector2 hi{std::max(origin.x, origin.x + extent.x), std::max(origin.y, origin.y + extent.y)};
    // The size is returned unscaled because children lay out in this element's own units; the
    // scale carries the rest.
    return {Rect::FromMinMax(lo, hi), scale, local.size, outer.onCanvas};
}

Vector2 RectTransform::position() const {
    ScreenPlacement p = Placement();
    return p.rect.min() + pivot * p.rect.size();
}

void RectTransform::SetPosition(Vector2 screenPoint) {
    const Transform* parent = transform().parent();
    ScreenPlacement outer =
        parent ? PlacementOf(parent->gameObject(), ScreenSize()) : ScreenFrame(ScreenSize());
    Vector2 delta = screenPoint - position();
    // Pixels become parent units: 30 pixels at scale 2 add 15. A zero scale has no inverse, so the
    // element stays where it is.
    if (outer.scale.x != 0 && outer.scale.y != 0) {
        anchoredPosition += delta / outer.scale;
    }
}

RectTransform* RectTransform::parentRect() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
            return rt;
        }
    }
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            // The climb goes on after a match, so the topmost canvas wins.
            found = c;
        }
    }
    return found;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins 10 left and 30 right in a parent 200 wide give sizeDelta -40 and offset -10, so the
    // element runs from 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// The pivot is left unchanged, and it is the point placed at the anchor plus the offset.
void RectTransform::Pin(Vector2 anchor, Vector2 size, Vector2 offset) {
    anchorMin = anchor;
    anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
}

RectTransform& RectOf(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

// Takes a const component, yet may still add a RectTransform to its object.
RectTransform& RectOf(const Component& component) {
    return RectOf(component.gameObject());
}

GameObject& CreateUiObject(GameObject& parent, std::string name) {
    GameObject& child = parent.CreateChild(std::move(name));
    child.AddComponent<RectTransform>();
    return child;
}

}  // namespace kivo::ui
