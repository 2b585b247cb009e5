#pragma once

#include <set>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Color.h"
#include "platform/ui/PointerEvents.h"

namespace kivo::ui {

class Graphic;

// Tints of a control's target graphic in each of its states.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Chosen with the keyboard or a pad (EventSystem::Navigate).
    Color focusedColor{0.72f, 0.84f, 1, 1};
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Focused, Disabled };

// Base of the controls (Button, Slider, InputField): whether the player can
// use it, and its visual state (pointer over it, pressed, selected, disabled)
// shown as a tint of `targetGraphic` (the Graphic on the same object when not set).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    enum class Transition { None, ColorTint };

    // Its per-frame hook only tints; the events reach it drawn or not.
    Selectable() { MarkVisualOnly(); }

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    // Own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    SelectionState currentState() const;
    bool isPointerInside() const { return !hovering_.empty(); }
    bool isPointerDown() const { return !pressing_.empty(); }
    // Shown as the Focused state: the control the keyboard or a pad submits.
    void SetFocused(bool focused);
    static constexpr float kFocusedScale = 1.06f;
    bool isFocused() const { return focused_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Applies the tint of the current state to the target graphic.
    void UpdateVisual();

  protected:
    // Shown as the Selected state (an input field being edited).
    void SetSelected(bool selected);
    bool selected_ = false;

  private:
    bool focused_ = false;
    std::set<int> hovering_;
    std::set<int> pressing_;
};

}  // namespace kivo::ui
