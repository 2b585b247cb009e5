/*
 * Decides which canvases and graphics of a scene are drawn, and in what order. Canvases enter the
 * scene's CanvasRegistry when enabled and leave it when disabled; GraphicsInDrawOrder takes the
 * sorted root canvases and walks the hierarchy below each. Reading the resulting list backwards
 * gives the topmost graphic first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"

namespace kivo::ui {

float Canvas::ScaleFactor(Vector2 screenSize) const {
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        return scaler->ScaleFactor(screenSize);
    }
    return scaleFactor > 0 ? scaleFactor : 1;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    scene().GetSystem<CanvasRegistry>().Add(*this);
}

void Canvas::OnDisable() {
    if (auto* registry = scene().FindSystem<CanvasRegistry>()) {
        registry->Remove(*this);
    }
}

void CanvasRegistry::Add(Canvas& canvas) {
    // Removing first keeps one entry per canvas and puts a canvas enabled again at the end, behind
    // those of equal sortingOrder.
    Remove(canvas);
    canvases_.emplace_back(&canvas);
}

void CanvasRegistry::Remove(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

std::vector<Canvas*> CanvasRegistry::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_) {
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) {
            out.push_back(c);
        }
    }
    // The sort must be stable: equal sortingOrder then keeps the order of enabling held in
    // canvases_.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {

void Collect(GameObject& object, std::vector<Graphic*>& out) {
    // An inactive object ends the walk here, so its whole subtree is left out. A parent's graphics
    // precede its children's, which puts children on top.
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
            out.push_back(g);
        }
    }
    for (Transform* child : object.transform().children()) {
        Collect(child->gameObject(), out);
    }
}

}  // namespace

void CollectGraphics(Canvas& canvas, std::vector<Graphic*>& out) {
    Collect(canvas.gameObject(), out);
}

std::vector<Graphic*> GraphicsInDrawOrder(Scene& scene) {
    std::vector<Graphic*> out;
    if (auto* registry = scene.FindSystem<CanvasRegistry>()) {
        for (Canvas* c : registry->RootCanvases()) {
            CollectGraphics(*c, out);
        }
    }
    return out;
}

}  // namespace kivo::ui
