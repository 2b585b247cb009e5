/*
 * Combines the CanvasGroup settings that apply to an object by walking from it up to the root.
 * Alphas multiply, while the two flags hold only if every group reached agrees; with no group the
 * results are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/object/GameObject.h"

namespace kivo::ui {

namespace {

template <typename F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (g->enabled()) {
                f(*g);
                stop = stop || g->ignoreParentGroups;
            }
        }
        // Checked after the object's last group, so groups sharing an object all apply even if one
        // ignores parents. Alphas 0.5 here and 0.5 on a parent give 0.25, or 0.5 when this one
        // ignores parents.
        if (stop) {
            return;
        }
    }
}

}  // namespace

float GroupAlpha(const GameObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool GroupInteractable(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool GroupBlocksRaycasts(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace kivo::ui
