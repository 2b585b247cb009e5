#pragma once

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "store/IStoreButtonView.h"

namespace kivo {

// The store button of the main screen: how many characters are open, and a
// mark when one can be opened now.
class StoreButtonView : public Component, public IStoreButtonView {
  public:
    Ref<ui::Text> skinsLabel;
    Ref<ui::Text> counterLabel;
    Ref<GameObject> notification;

    void Setup(int counter, int maxCount, bool shouldShowNotification) override;
};

}  // namespace kivo
