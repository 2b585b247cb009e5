#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Animator;

// A popup's scene object shows and hides itself. With an animation controller
// it sets the controller's "IsHidden" parameter and the hide animation
// finishes the hiding; without one it hides the object at once.
class Popup : public Component {
  public:
    virtual bool IsVisible() const { return isVisible; }
    virtual void SetVisible(bool shouldBeVisible);

    void Start() override;

  protected:
    bool isVisible = false;
    Ref<Animator> animator;
};

}  // namespace kivo
