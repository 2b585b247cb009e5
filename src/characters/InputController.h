#pragma once

#include "characters/InputData.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace kivo {

class CharacterMovement;

// The player's hold-and-drag steering: a finger held on the course runs the
// runner, its position across the screen steers, lifting it stops. Feeds the
// runner's movement every frame.
//
// Keyboards and game controllers drive the same way while no finger does:
// holding submit (Return, Space, a pad's A) runs, and steering (arrows, A/D,
// the d-pad, the left stick) moves the runner's lateral target at up to
// keysSteerSpeed of the course's half width per second, from where the
// runner was when the press began.
class InputController final : public Component {
  public:
    // All zero: not pressed.
    static inline const InputData emptyInput{};

    // The camera the touches are cast through.
    Ref<Camera> touchesTargetCamera;
    // Answers whether a pointer is over the interface; the current one when unset.
    Ref<ui::EventSystem> eventSystem;
    // A touch began over the interface; it may still press once it rests outside it.
    bool hasMouseDownRequest = false;
    Ref<CharacterMovement> movement;
    bool isPressed = false;
    // One-shot: the next touch presses even over the interface.
    bool onStartPressed = false;
    float startCameraOffset = 0;
    // Steering speed of keys and pads at full deflection, in lateral targets
    // (-1 the left edge, +1 the right) per second.
    float keysSteerSpeed = 2.5f;
    Ref<GameObject> cameraTransform;
    int _controlFingerId = -1;

    bool OnStartPressed() const { return onStartPressed; }
    void SetOnStartPressed(bool value) { onStartPressed = value; }

    // Reads this frame's touches.
    InputData GetInput();

    void Start() override;
    void Update() override;

  private:
    // The keys' and pads' press and steering of this frame (InProgress: steers).
    void UpdateKeysPress(bool fingerDown, bool inProgress);
    bool keysPressed_ = false;
    float keysTarget_ = 0;

    bool IsOverInterface(int fingerId) const;
    bool RayHitsCourse(const Vector2& screenPoint) const;
};

}  // namespace kivo
