/*
 * Keeps the text of a one-line field and edits it from keyboard input. Typing, SetText and
 * SetTextWithoutNotify all go through Assign, which cuts to the limit, stores the text and
 * refreshes the display. Here focused_ marks an edit in progress: Update reads keys only while it
 * is set, and textBeforeEdit_ holds what Escape puts back. Return, Escape, deselection and
 * disabling all end an edit through DeactivateInputField.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace kivo::ui {

namespace {

// Cuts `s` to at most `limit` code points (no cut for limit <= 0).
std::string Limit(const std::string& s, int limit) {
    if (limit <= 0) {
        return s;
    }
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted. With limit 2, "aéb" is cut at 'b',
        // byte 3, so the two bytes of 'é' stay together.
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            if (count == static_cast<size_t>(limit)) {
                return s.substr(0, i);
            }
            ++count;
        }
    }
    return s;
}

void PopLastCodepoint(std::string& s) {
    // Drops continuation bytes until a lead byte has gone too, so 'é' (c3 a9) goes in one call.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xc0) != 0x80) {
            return;
        }
    }
}

// Typed text without control characters (the field is one line).
std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The cast keeps bytes from 0x80 up, parts of UTF-8 characters, from comparing as negative
        // where char is signed.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void InputField::Assign(const std::string& value, bool notify) {
    std::string limited = Limit(value, characterLimit);
    // Compared after the cut, so typing into a full field raises no event.
    if (limited == text_) {
        UpdateDisplay();
        return;
    }
    text_ = std::move(limited);
    UpdateDisplay();
    if (notify) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::SetText(const std::string& value) {
    Assign(value, true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    Assign(value, false);
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->caretVisible = focused_;
    }
    if (Graphic* p = placeholder.get()) {
        p->SetEnabled(text_.empty());
    }
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    focused_ = true;
    textBeforeEdit_ = text_;
    UpdateDisplay();
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so a listener that ends the edit again returns at once.
    focused_ = false;
    UpdateDisplay();
    onEndEdit.Invoke(text_);
}

void InputField::Awake() {
    Selectable::Awake();
    UpdateDisplay();
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::string typed = Printable(Input::inputString());
    if (!typed.empty()) {
        SetText(text_ + typed);
    }
    if (Input::GetKeyDown(Key::Backspace) && !text_.empty()) {
        std::string shorter = text_;
        PopLastCodepoint(shorter);
        SetText(shorter);
    }
    if (Input::GetKeyDown(Key::Escape)) {
        // Restored before the edit ends, so onEndEdit receives the old text.
        SetText(textBeforeEdit_);
        DeactivateInputField();
    } else if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter)) {
        DeactivateInputField();
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    SetSelected(true);
}

void InputField::OnDeselect() {
    SetSelected(false);
    DeactivateInputField();
}

bool EnterText(InputField& field, const std::string& text) {
    if (!field.isActiveAndEnabled() || !field.IsInteractable()) {
        return false;
    }
    field.ActivateInputField();
    field.SetText(text);
    field.DeactivateInputField();
    return true;
}

}  // namespace kivo::ui
