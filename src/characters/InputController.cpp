/*
 * Turns touches and keys into the InputData that the racer's CharacterMovement receives every
 * frame. Update asks GetInput for it, or sends emptyInput while the manager has input disabled.
 * GetInput follows one controlling finger, lets UpdateKeysPress handle the keys when there is no
 * finger, and reports a press only while the match is in progress. The finger id and press flags
 * persist between frames.
 */
#include "characters/InputController.h"

#include <algorithm>

#include "characters/CharacterMovement.h"
#include "match/GameManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"

namespace kivo {

void InputController::Start() {
    if (Camera* camera = touchesTargetCamera.get()) {
        cameraTransform = &camera->gameObject();
        startCameraOffset = camera->transform().position().x;
    }
    movement = GetComponent<CharacterMovement>();
}

void InputController::Update() {
    GameManager* manager = GameManager::Instance();
    InputData input;
    if (!manager || manager->IsInputEnabled()) {
        input = GetInput();
    } else {
        // Drops a touch that was waiting to become a press, so it does not turn into one when
        // input is enabled again.
        hasMouseDownRequest = false;
        input = emptyInput;
    }
    if (CharacterMovement* m = movement.get()) {
        m->UpdateInput(input);
    }
}

void InputController::UpdateKeysPress(bool fingerDown, bool inProgress) {
    // A finger takes priority over the keys. Clearing the flag makes the next key press start
    // again from the runner's place.
    if (fingerDown || !Input::GetSubmit()) {
        keysPressed_ = false;
        return;
    }
    CharacterMovement* m = movement.get();
    const float range = m ? m->settings.maxPositionOffset : 0;
    if (!keysPressed_) {
        // The movement takes the runner's place as the start of this press,
        // so a target equal to that place keeps it where it is.
        keysPressed_ = true;
        // Uses the same scale as the movement: x = 9 in a range of 18 gives 0.5. Steering on to
        // 0.7 then moves the lateral target to (0.5 + 0.7 - 0.5) * 18 = 12.6.
        keysTarget_ = range != 0 ? transform().position().x / range : 0;
    }
    if (inProgress) {
        keysTarget_ += Input::steering() * keysSteerSpeed * Time::deltaTime();
        keysTarget_ = std::clamp(keysTarget_, -1.0f, 1.0f);
    }
}

bool InputController::IsOverInterface(int fingerId) const {
    // An event system set on this component is preferred to the current one. With neither, no
    // touch counts as over the interface.
    ui::EventSystem* events = eventSystem ? eventSystem.get() : ui::EventSystem::current();
    return events && events->IsPointerOverGameObject(fingerId);
}

bool InputController::RayHitsCourse(const Vector2& screenPoint) const {
    const Camera* camera = touchesTargetCamera.get();
    if (!camera) {
        return false;
    }
    RaycastHit hit;
    // Whatever the ray hits counts as the course; the details of the hit are not used.
    return Physics::Raycast(camera->ScreenPointToRay(screenPoint), &hit);
}

InputData InputController::GetInput() {
    float x = 0;
    const Touch* control = nullptr;
    for (const Touch& touch : Input::touches()) {
        // An id of -1 means no finger is in control, so the first touch is taken; otherwise the
        // others are ignored.
        if (_controlFingerId == -1 || touch.fingerId == _controlFingerId) {
            control = &touch;
            break;
        }
    }
    if (control) {
        const Touch touch = *control;
        const Camera* camera = touchesTargetCamera.get();
        int width = camera ? camera->pixelWidth() : Input::screenWidth();
        // Horizontal place as a share of the width, 0 at the left edge; an unknown width gives 0
        // instead of a division by zero.
        x = width > 0 ? touch.position.x / static_cast<float>(width) : 0;
        switch (touch.phase) {
            case TouchPhase::Ended:
                isPressed = false;
                // Releases control so that another finger can take over.
                _controlFingerId = -1;
                break;
            // A touch that began over the interface can still become a press here, once the
            // interface no longer covers it and it points at the course.
            case TouchPhase::Stationary:
                // A press already on the course needs neither ray again.
                if (!isPressed && hasMouseDownRequest &&
                    (!IsOverInterface(_controlFingerId) || onStartPressed) &&
                    RayHitsCourse(touch.position)) {
                    isPressed = true;
                }
                break;
            case TouchPhase::Began:
                if (!IsOverInterface(touch.fingerId) || onStartPressed) {
                    if (RayHitsCourse(touch.position)) {
                        isPressed = true;
                    }
                } else {
                    hasMouseDownRequest = true;
                }
                // The finger is claimed even if it missed the course or landed on the interface,
                // so its later phases are still followed.
                _controlFingerId = touch.fingerId;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Canceled:
                break;
        }
    }
    // The flag lifts the interface check for a single pass only.
    onStartPressed = false;

    GameManager* manager = GameManager::Instance();
    const bool inProgress = manager && manager->GetGameState() == GameState::InProgress;
    // Touches and keys are tracked before the state check, so a press held while the match starts
    // counts from its first frame in progress.
    UpdateKeysPress(control != nullptr, inProgress);
    if (!inProgress) {
        return emptyInput;
    }
    InputData input;
    input.isPressed = isPressed || keysPressed_;
    // Stretches 0..1 to -1..1, so 0.75 becomes 0.5; the key target is already on that scale.
    input.normalizedInput = Vector3(keysPressed_ ? keysTarget_ : (x - 0.5f) * 2, 0, 0);
    GameObject* camera = cameraTransform.get();
    // How far the camera has moved sideways since Start, with the sign reversed: from 2 to 5 gives
    // -3.
    input.cameraOffset = startCameraOffset - (camera ? camera->transform().position().x : 0);
    return input;
}

}  // namespace kivo
