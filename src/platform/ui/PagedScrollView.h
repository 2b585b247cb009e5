#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace kivo::ui {

// A horizontal row of pages, one page wide (the view's own rectangle), that
// the player drags sideways and that snaps to whole pages. The pages are the
// active children of `content`, in order; the view lays them out (each fills
// the view, page i at i page widths) and scrolls `content`.
//
// On release the view goes to the page nearest to the scroll position; a
// quick swipe (faster than swipeVelocity) that would stay on the page goes on
// to the next page in its direction. onPageChanged runs with the new page
// index whenever the current page changes (release or GoToPage); the scroll
// then glides to the page.
class PagedScrollView : public Component,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    // Fraction of the remaining way covered per second of the glide, as a rate.
    float snapSpeed = 12;
    // Canvas units per second.
    float swipeVelocity = 600;
    UiEvent<int> onPageChanged;

    int pageCount() const;
    int currentPage() const { return currentPage_; }
    // Makes `page` (clamped to the pages) current; with animate false the
    // scroll jumps there at once.
    void GoToPage(int page, bool animate = true);
    // Scroll position in canvas units (page i rests at i page widths).
    float scrollPosition() const { return scroll_; }
    bool isDragging() const { return dragging_; }
    bool isMoving() const;
    float pageWidth() const;

    void Start() override;
    void Update() override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    // Lays out the pages and the content for the current scroll.
    void LayoutPages();

  private:
    void SetCurrent(int page);

    int currentPage_ = 0;
    float scroll_ = 0;
    bool dragging_ = false;
    int dragStartPage_ = 0;
    float velocity_ = 0;
    double lastDragTime_ = 0;
};

}  // namespace kivo::ui
