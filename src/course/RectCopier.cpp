/*
 * Copies in Start and again in each Update, so the rectangle keeps following its target; while
 * either one is missing, nothing is written.
 */
#include "course/RectCopier.h"

#include "platform/object/GameObject.h"

namespace kivo {

void RectCopier::Awake() {
    if (!rectTransform) {
        rectTransform = GetComponent<ui::RectTransform>();
    }
}

void RectCopier::Start() {
    Copy();
}

void RectCopier::Update() {
    Copy();
}

void RectCopier::Copy() {
    ui::RectTransform* own = rectTransform.get();
    ui::RectTransform* target = targetForCopy.get();
    if (own && target) {
        own->anchoredPosition = target->anchoredPosition;
    }
}

}  // namespace kivo
