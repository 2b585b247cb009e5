#pragma once

#include <string>

#include "platform/object/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kivo::ui {

class Graphic;
class Text;

// A one-line text field. Tapping it starts editing: typed text is added,
// Backspace removes the last character, Return ends the edit and Escape ends
// it with the text it had before. Tapping elsewhere also ends the edit.
// onValueChanged runs on every change of the text, onEndEdit with the text
// when an edit ends. `textComponent` shows the text, `placeholder` shows while
// the text is empty.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // Most characters the text may hold; 0 = no limit.
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit), calling onValueChanged when it changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    // Typing goes through Update, which runs without a renderer too.
    InputField() { MarkVisualOnly(false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends an edit in progress, calling onEndEdit with the text.
    void DeactivateInputField();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

  private:
    void Assign(const std::string& value, bool notify);
    void UpdateDisplay();

    std::string text_;
    std::string textBeforeEdit_;
    bool focused_ = false;
};

// Types `text` into the field as the player would (focus, replace the text,
// confirm): onValueChanged and onEndEdit run. Returns false, doing nothing,
// when the field is hidden or not interactable.
bool EnterText(InputField& field, const std::string& text);

}  // namespace kivo::ui
