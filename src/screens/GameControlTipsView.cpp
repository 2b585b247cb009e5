/*
 * Shows its own object at once, then a coroutine waits out the given seconds and deactivates it
 * again.
 */
#include "screens/GameControlTipsView.h"

#include "platform/object/GameObject.h"

namespace kivo {

void GameControlTipsView::ShowTips(float duration) {
    gameObject().SetActive(true);
    StartCoroutine(HideAfter(duration));
}

Routine GameControlTipsView::HideAfter(float duration) {
    co_await WaitForSeconds{duration};
    gameObject().SetActive(false);
}

}  // namespace kivo
