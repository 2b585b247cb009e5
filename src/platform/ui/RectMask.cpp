/*
 * Finds the part of the screen left visible to an object by walking up its parents and
 * intersecting the rectangles of enabled masks.
 */
#include "platform/ui/RectMask.h"

#include "platform/object/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kivo::ui {

std::optional<Rect> ClipRectFor(const GameObject& object) {
    std::optional<Rect> clip;
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        const auto* mask = o.GetComponent<RectMask>();
        const auto* rt = o.GetComponent<RectTransform>();
        if (mask && mask->enabled() && rt) {
            Rect r = rt->screenRect();
            // The first mask sets the clip; those further up can only shrink it.
            clip = clip ? clip->Intersect(r) : r;
        }
    }
    return clip;
}

}  // namespace kivo::ui
