/*
 * Turns sideways drags into a scroll offset that settles on whole pages. currentPage_ is the goal
 * and scroll_ the actual offset: a drag moves only scroll_, the release picks currentPage_, and
 * Update then glides scroll_ towards it. LayoutPages turns scroll_ into positions, so it has to
 * run after scroll_ changes.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kivo::ui {

namespace {

// A release this long after the last movement is not a swipe.
constexpr double kSwipeWindowSeconds = 0.1;
// How far past the first and last page a drag may pull, in pages.
constexpr float kOverscroll = 0.25f;

}  // namespace

int PagedScrollView::pageCount() const {
    const RectTransform* c = content.get();
    if (!c) {
        return 0;
    }
    int n = 0;
    for (const Transform* child : c->transform().children()) {
        // Inactive children take no index here or in LayoutPages; the two must agree on what page
        // i is.
        n += child->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
}

float PagedScrollView::pageWidth() const {
    return RectOf(*this).size().x;
}

bool PagedScrollView::isMoving() const {
    // An exact test is enough because Update sets scroll_ to the target itself once it is close.
    return dragging_ || std::fabs(scroll_ - static_cast<float>(currentPage_) * pageWidth()) > 0;
}

void PagedScrollView::SetCurrent(int page) {
    int n = pageCount();
    // Without pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    if (page == currentPage_) {
        return;
    }
    currentPage_ = page;
    onPageChanged.Invoke(currentPage_);
}

void PagedScrollView::GoToPage(int page, bool animate) {
    SetCurrent(page);
    if (!animate) {
        scroll_ = static_cast<float>(currentPage_) * pageWidth();
    }
    LayoutPages();
}

void PagedScrollView::Start() {
    LayoutPages();
}

void PagedScrollView::Update() {
    int n = pageCount();
    // Pages can be hidden or removed while shown; the last one left then becomes current.
    if (n > 0 && currentPage_ >= n) {
        SetCurrent(n - 1);
    }
    if (!dragging_) {
        float target = static_cast<float>(currentPage_) * pageWidth();
        float diff = target - scroll_;
        if (std::fabs(diff) < 0.5f) {
            scroll_ = target;
        } else {
            // A share of the remaining gap: at snapSpeed 12 a 0.02 s frame covers 0.24 of it. The
            // cap of 1 stops a long frame from overshooting.
            float step = std::clamp(snapSpeed * Time::deltaTime(), 0.0f, 1.0f);
            scroll_ += diff * step;
        }
    }
    LayoutPages();
}

void PagedScrollView::LayoutPages() {
    RectTransform* c = content.get();
    if (!c) {
        return;
    }
    float w = pageWidth();
    c->anchorMin = {0, 0};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 0.5f};
    c->sizeDelta = {0, 0};
    // Content moves against the scroll: at scroll 600 with pages 300 wide, page 2 sits at 600 -
    // 600 = 0, in view.
    c->anchoredPosition = {-scroll_, 0};
    int i = 0;
    for (Transform* child : c->transform().children()) {
        GameObject& page = child->gameObject();
        if (!page.activeSelf()) {
            continue;
        }
        RectTransform& r = RectOf(page);
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 0.5f};
        r.sizeDelta = {0, 0};
        r.anchoredPosition = {static_cast<float>(i) * w, 0};
        ++i;
    }
}

void PagedScrollView::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    dragStartPage_ = currentPage_;
    velocity_ = 0;
    lastDragTime_ = Time::timeAsDouble();
}

void PagedScrollView::OnDrag(const PointerEventData& data) {
    if (!dragging_) {
        return;
    }
    float scale = RectOf(*this).Placement().scale.x;
    if (scale == 0) {
        return;
    }
    // The delta is in screen pixels, scroll_ in canvas units. The minus makes a drag to the left
    // advance the pages.
    float moved = -data.delta.x / scale;
    float w = pageWidth();
    float lo = -kOverscroll * w;
    // Three pages of width 400 allow a scroll from -100 to 900.
    float hi = (static_cast<float>(std::max(0, pageCount() - 1)) + kOverscroll) * w;
    scroll_ = std::clamp(scroll_ + moved, lo, hi);
    float dt = Time::deltaTime();
    if (dt > 0) {
        velocity_ = moved / dt;
    }
    lastDragTime_ = Time::timeAsDouble();
    LayoutPages();
}

void PagedScrollView::OnEndDrag(const PointerEventData&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    float w = pageWidth();
    int nearest = w > 0 ? static_cast<int>(std::lround(scroll_ / w)) : currentPage_;
    // velocity_ keeps its last value between drag events, so an old movement must not count as a
    // swipe.
    bool recent = Time::timeAsDouble() - lastDragTime_ <= kSwipeWindowSeconds;
    int target = nearest;
    // With width 400, a release at 500 from page 1 rounds to page 1, and a fast swipe makes it 2.
    // A drag already past halfway gets no extra page. SetCurrent clamps a target beyond either
    // end.
    if (nearest == dragStartPage_ && recent && std::fabs(velocity_) >= swipeVelocity) {
        target = dragStartPage_ + (velocity_ > 0 ? 1 : -1);
    }
    SetCurrent(target);
}

}  // namespace kivo::ui
