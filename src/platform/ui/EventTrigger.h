#pragma once

#include "platform/object/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace kivo::ui {

// Calls handlers on the pointer events of its object (a control that reacts
// when a finger goes down on it or leaves it). It receives the events beside
// any control on the same object.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  public:
    UiEvent<const PointerEventData&> onPointerEnter;
    UiEvent<const PointerEventData&> onPointerExit;
    UiEvent<const PointerEventData&> onPointerDown;
    UiEvent<const PointerEventData&> onPointerUp;
    UiEvent<const PointerEventData&> onPointerClick;

    void OnPointerEnter(const PointerEventData& d) override { onPointerEnter.Invoke(d); }
    void OnPointerExit(const PointerEventData& d) override { onPointerExit.Invoke(d); }
    void OnPointerDown(const PointerEventData& d) override { onPointerDown.Invoke(d); }
    void OnPointerUp(const PointerEventData& d) override { onPointerUp.Invoke(d); }
    void OnPointerClick(const PointerEventData& d) override { onPointerClick.Invoke(d); }
};

}  // namespace kivo::ui
