#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PagedScrollView.h"

namespace kivo {

// A row of dots under the store's pages, the current page's dot bright.
class StorePageDots : public Component {
  public:
    Ref<ui::PagedScrollView> pages;
    std::vector<Ref<ui::Image>> dots;
    Color currentColor = Color::White();
    Color otherColor = Color::Gray();

    void Show(int page);

    void Start() override;
};

}  // namespace kivo
