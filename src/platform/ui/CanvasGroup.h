#pragma once

#include "platform/object/Component.h"

namespace kivo {
class GameObject;
}

namespace kivo::ui {

// Applies to an object and everything below it: `alpha` multiplies the
// opacity of their graphics, `interactable` false disables their controls,
// `blocksRaycasts` false lets pointers pass through them.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the groups above this one from applying.
    bool ignoreParentGroups = false;
};

// The combined effect of the enabled groups on and above an object.
float GroupAlpha(const GameObject& object);
bool GroupInteractable(const GameObject& object);
bool GroupBlocksRaycasts(const GameObject& object);

}  // namespace kivo::ui
