/*
 * Colours the dot whose index equals the current page, once in Start for the page already showing
 * and again on each page change.
 */
#include "store/StorePageDots.h"

namespace kivo {

void StorePageDots::Start() {
    if (ui::PagedScrollView* view = pages.get()) {
        view->onPageChanged.AddListener([this](int page) { Show(page); });
        Show(view->currentPage());
    }
}

void StorePageDots::Show(int page) {
    for (size_t i = 0; i < dots.size(); ++i) {
        if (ui::Image* dot = dots[i].get()) {
            dot->color = static_cast<int>(i) == page ? currentColor : otherColor;
        }
    }
}

}  // namespace kivo
