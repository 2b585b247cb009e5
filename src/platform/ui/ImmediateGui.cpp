/*
 * Collects what components draw in their OnGUI calls. RunGuiPass points gPass at its own list,
 * calls each active and enabled component, and marks the quads DrawTexture appended with that
 * component as source. Outside a pass gPass is null and DrawTexture does nothing.
 */
#include "platform/ui/ImmediateGui.h"

namespace kivo::ui {

namespace {
DrawList* gPass = nullptr;
}

void Gui::DrawTexture(const Rect& rect, TextureHandle texture, bool alphaBlend) {
    DrawTexture(rect, texture, Color::White(), alphaBlend);
}

void Gui::DrawTexture(const Rect& rect, TextureHandle texture, const Color& color,
                      bool alphaBlend) {
    if (!gPass || !texture) {
        return;
    }
    DrawQuad q;
    q.texture = texture;
    q.min = rect.min();
    q.max = rect.max();
    q.color = color;
    q.blend = alphaBlend;
    gPass->push_back(q);
}

bool Gui::inPass() {
    return gPass != nullptr;
}

DrawList RunGuiPass(Scene& scene) {
    DrawList out;
    // Kept so that a pass started inside another hands drawing back to the outer list.
    DrawList* outer = gPass;
    gPass = &out;
    for (IOnGui* g : scene.FindObjectsOfType<IOnGui>()) {
        auto* c = dynamic_cast<Component*>(g);
        if (!c || !c->isActiveAndEnabled()) {
            continue;
        }
        size_t before = out.size();
        scene.Guard(*c, "OnGUI", [g] { g->OnGUI(); });
        for (size_t i = before; i < out.size(); ++i) {
            out[i].source = c;
        }
    }
    gPass = outer;
    return out;
}

}  // namespace kivo::ui
