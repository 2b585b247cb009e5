/*
 * Drives a racer's body from the latest input, with UpdateInput storing that input and FixedUpdate
 * acting on it. A new press records where the racer and the finger were, and LateralTarget
 * measures later finger travel from there. UpdateMovementMode starts the coroutine that ramps
 * currentSpeedModifier and sets state; FixedUpdate and UpdateRotation read both to choose the step
 * forward, the animation and the heading.
 */
#include "characters/CharacterMovement.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kivo {

int CharacterMovement::IsRunning() {
    static const int id = Animator::StringToHash("isRunning");
    return id;
}

void CharacterMovement::Start() {
    rb = GetComponent<Rigidbody>();
}

void CharacterMovement::UpdateInput(InputData input) {
    // On the first pressed input after a release, the racer's place is stored as a share of the
    // lateral range: x = 9 with an offset of 18 gives 0.5. An offset of 0 would divide by zero, so
    // it gives the centre.
    if (!currentInput.isPressed && input.isPressed) {
        input.characterPosition = settings.maxPositionOffset != 0
                                      ? transform().position() / settings.maxPositionOffset
                                      : Vector3(0, 0, 0);
        initialInput = input;
    }
    currentInput = input;
}

void CharacterMovement::SetIsEnabled(bool value) {
    // With the press cleared, the next pressed input counts as a new press and records a fresh
    // start instead of steering from an old one.
    currentInput.isPressed = false;
    currentInput.normalizedInput = Vector3(0, 0, 0);
    isEnabled = value;
    initialInput = currentInput;
}

void CharacterMovement::UpdateAnimator(Animator* newAnimator) {
    if (newAnimator) {
        newAnimator->SetBool(IsRunning(), false);
    }
    animator = newAnimator;
}

float CharacterMovement::LateralTarget() const {
    // Steering is relative to the press: starting at 0.5 with the finger at 0.2, moving it to 0.6
    // gives (0.5 + 0.6 - 0.2) * 18 = 16.2. At 1.0 the result would be 23.4 and is clamped to 18.
    float target = (initialInput.characterPosition.x + currentInput.normalizedInput.x -
                    initialInput.normalizedInput.x) *
                   settings.maxPositionOffset;
    return std::clamp(target, -settings.maxPositionOffset, settings.maxPositionOffset);
}

void CharacterMovement::FixedUpdate() {
    if (!isEnabled) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    UpdateMovementMode();

    Rigidbody* body = rb.get();
    if (body) {
        Vector3 velocity = body->velocity();
        float speed = glm::length(velocity);
        // The cap limits the velocity the body already has, on all axes together; the forward
        // motion below goes through MovePosition and is not part of it.
        if (speed > settings.maxCharacterSpeed) {
            Vector3 direction = speed > 0.00001f ? velocity / speed : Vector3(0, 0, 0);
            body->SetVelocity(direction * settings.maxCharacterSpeed);
        }
    }

    // A released racer keeps running and moving until the slow-down has brought state to Stop.
    bool running = currentInput.isPressed || state != MovementState::Stop;
    if (Animator* a = animator.get()) {
        a->SetBool(IsRunning(), running);
    }
    if (!body) {
        return;
    }
    // The pose the last step left, read once (each read converts the physics
    // engine's); the moves below take effect in the next step.
    Vector3 position;
    Quaternion rotation;
    body->GetPose(position, rotation);
    if (running) {
        Vector3 facing = rotation * math::kForward;
        body->MovePosition(position + currentSpeedModifier * baseSpeedModifier *
                                          settings.forwardSpeed * facing * dt);
    }
    UpdateRotation(*body, position, rotation, dt);
}

void CharacterMovement::UpdateMovementMode() {
    if (currentInput.isPressed) {
        if (state == MovementState::Stop) {
            // Stopping the earlier ramp first leaves a single coroutine writing
            // currentSpeedModifier. Speeding up starts from Stop, so a press during a slow-down
            // waits for it to end.
            StopAllCoroutines();
            StartCoroutine(ChangeMovementMode(false, settings.accelerationModifier));
        }
    } else if (state != MovementState::SpeedDown) {
        StopAllCoroutines();
        StartCoroutine(ChangeMovementMode(true, settings.deccelerationModifier));
    }
}

Routine CharacterMovement::ChangeMovementMode(bool shouldStop, float modifier) {
    state = shouldStop ? MovementState::SpeedDown : MovementState::SpeedUp;
    if (!shouldStop && settings.shouldInstatlySpeedUp) {
        currentSpeedModifier = 1;
        state = MovementState::Normal;
        co_return;
    }
    // The ramp ends once the modifier has passed its limit, so it rests slightly above 1 or below
    // 0. At a modifier of 2, slowing down from 1 takes about half a second.
    while (shouldStop ? currentSpeedModifier >= 0 : currentSpeedModifier <= 1) {
        co_await WaitForFixedUpdate{};
        float change = modifier * Time::fixedDeltaTime();
        currentSpeedModifier += shouldStop ? -change : change;
    }
    state = shouldStop ? MovementState::Stop : MovementState::Normal;
}

void CharacterMovement::UpdateRotation(Rigidbody& body, const Vector3& position,
                                       const Quaternion& rotation, float dt) {
    // Straight ahead is the heading unless the racer is being steered, so slowing down turns it
    // back.
    Quaternion target = math::Identity();
    bool moving = state != MovementState::Stop || currentInput.isPressed;
    if (moving && state != MovementState::SpeedDown) {
        // Maps the lateral error to 0..1, with 0.5 meaning on target. With the default settings,
        // an error of 4.5 gives t = 0.625, then 2 * (150 * 0.625 - 75) = 37.5 degrees; the yaw
        // shrinks to 0 as the body reaches the target.
        float t = std::clamp(
            ((LateralTarget() - position.x) / settings.maxPositionOffset + 1) * 0.5f, 0.0f, 1.0f);
        float yaw = std::clamp(settings.rotationSpeedModifier *
                                   (2 * settings.maxYawRotation * t - settings.maxYawRotation),
                               -settings.maxYawRotation, settings.maxYawRotation);
        target = math::AngleAxis(yaw, math::kUp);
    }
    // The movement owns the yaw: a spin left by a hit would turn the body on through every step
    // (nothing under a capsule damps it) and hold it off its heading, so the turn replaces it.
    Vector3 spin = body.angularVelocity();
    if (spin.y != 0) {
        body.SetAngularVelocity({spin.x, 0, spin.z});
    }
    body.MoveRotation(math::Slerp(rotation, target, settings.rotationSpeed * dt));
}

}  // namespace kivo
