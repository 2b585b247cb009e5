#pragma once

#include <map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace kivo {
class GameObject;
}

namespace kivo::ui {

class Button;
class Graphic;

// Routes pointers to the interface. Every frame it reads the touches of Input
// (the mouse arrives there as one finger) and the mouse position for hover,
// finds the topmost graphic under each pointer (the last drawn: higher canvas
// sort order, then later in the hierarchy) that is a raycast target, and sends
// the pointer events to the components of that object or its parents:
// down/up on the object pressed, a click when the pointer is released over
// the object it went down on, and drags once the pointer moved dragThreshold
// pixels (a drag taken by another object, such as a scroll view around a
// button, cancels the click). A pointer that goes down selects the nearest
// selectable object under it (an input field) and deselects the previous one.
//
// The keyboard and pads reach the buttons too: Input::navigation moves the
// focus between the buttons the player can press (top to bottom, then left
// to right on the screen), and submit presses the focused button, or when
// none has the focus, the default button (Button::isDefault) drawn on top.
class EventSystem : public Component {
  public:
    // The enabled event system (the last one enabled), or null.
    static EventSystem* current();

    float dragThreshold = 10;
    // Read Input every frame; off for tests that send pointer events themselves.
    bool processInput = true;

    // The topmost raycast-target graphic at a screen point, or null.
    Graphic* RaycastGraphic(Vector2 screenPoint) const;
    GameObject* Raycast(Vector2 screenPoint) const;
    // Whether the pointer (a finger id, or -1 for the mouse) is over an
    // interface element that catches pointers.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Pointer events at screen positions, as the frame's input would send them.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void PointerCancel(int pointerId);
    // The button with the keyboard's focus, while the player can press it.
    Button* focusedButton() const;
    void SetFocusedButton(Button* button);
    // Moves the focus one button up (-1) or down (+1), from the default
    // button when none has it; returns the button focused.
    Button* Navigate(int step);
    // Presses the focused button, else the default one; returns the button
    // pressed, or null.
    Button* Submit();
    // The buttons the player can press now, in navigation order.
    std::vector<Button*> NavigableButtons() const;

    // A pointer that moves without being pressed (mouse hover).
    void Hover(int pointerId, Vector2 position);
    // Down and up at one point.
    void Tap(Vector2 position, int pointerId = 0);
    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Handles this frame's touches and mouse now.
    void ProcessInput();

  private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> hovered;  // object that got the pointer-enter
        Ref<GameObject> press;
        Ref<GameObject> click;
        Ref<GameObject> drag;
        bool fromInput = false;  // a finger of Input, ended with it
    };

    void UpdateHover(Pointer& p, GameObject* hit);
    void Release(int pointerId, Vector2 position, bool click);

    std::map<int, Pointer> pointers_;
    std::map<int, Pointer> hovers_;
    Ref<GameObject> selected_;
    Ref<Button> focused_;
};

// Taps a screen point through the current event system (false when there is none).
bool Tap(Vector2 screenPosition, int pointerId = 0);

}  // namespace kivo::ui
