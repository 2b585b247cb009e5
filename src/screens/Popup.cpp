/*
 * Shows or hides a popup object, through its animator when there is one and by switching the
 * object off otherwise.
 */
#include "screens/Popup.h"

#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"

namespace kivo {

void Popup::Start() {
    animator = GetComponent<Animator>();
}

void Popup::SetVisible(bool shouldBeVisible) {
    isVisible = shouldBeVisible;
    if (shouldBeVisible) {
        gameObject().SetActive(true);
    }
    // SetVisible can be called before Start has run, so the animator is looked up here too.
    if (!animator) {
        animator = GetComponent<Animator>();
    }
    if (Animator* a = animator.get()) {
        a->SetBool("IsHidden", !shouldBeVisible);
    } else if (!shouldBeVisible) {
        gameObject().SetActive(false);
    }
}

}  // namespace kivo
