#pragma once

#include "characters/InputData.h"
#include "platform/base/Enum.h"
#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

// CharacterMovement's tuning values; a scene reads them from its tuning file's "CharacterMovement"
// section.
struct CharacterMovementSettings {
    // Units per second at full speed modifiers.
    float forwardSpeed = 1;
    // Share of the remaining turn per second.
    float rotationSpeed = 2;
    // Gain from lateral error to yaw.
    float rotationSpeedModifier = 2;
    // Degrees either way.
    float maxYawRotation = 75;
    // Half-width of the lateral range; positions are normalised by it.
    float maxPositionOffset = 18;
    // Per second, speeding up and slowing down.
    float accelerationModifier = 1;
    float deccelerationModifier = 2;
    bool shouldInstatlySpeedUp = false;
    // Cap on the body's speed; set on the racer's template.
    float maxCharacterSpeed = 0;

    template <typename Fields>
    void Describe(Fields& field) {
        field("forwardSpeed", forwardSpeed);
        field("rotationSpeed", rotationSpeed);
        field("rotationSpeedModifier", rotationSpeedModifier);
        field("maxYawRotation", maxYawRotation);
        field("maxPositionOffset", maxPositionOffset);
        field("accelerationModifier", accelerationModifier);
        field("deccelerationModifier", deccelerationModifier);
        field("shouldInstatlySpeedUp", shouldInstatlySpeedUp);
        field("maxCharacterSpeed", maxCharacterSpeed);
    }
};

// Moves a racer along the course (+z) from the input it is handed: while
// pressed it speeds up to its running speed and yaws towards a lateral target
// derived from the horizontal input; released, it slows to a stop and turns
// back to straight ahead. It never moves sideways directly: it moves along its
// own facing.
class CharacterMovement final : public Component {
  public:
    KIVO_NESTED_ENUM(MovementState, Stop = 0, SpeedUp = 1, Normal = 2, SpeedDown = 3)

    // The bool animation parameter "isRunning".
    static int IsRunning();

    CharacterMovementSettings settings;
    Ref<Animator> animator;
    float baseSpeedModifier = 1;

    Ref<Rigidbody> rb;
    InputData currentInput;
    InputData initialInput;
    float currentSpeedModifier = 0;
    MovementState state = MovementState::Stop;
    bool isEnabled = true;

    void UpdateInput(InputData input);
    // Clears the press and switches the physics-step work on or off.
    void SetIsEnabled(bool value);
    bool GetIsEnabled() const { return isEnabled; }
    void SetSpeedModifier(float newBaseSpeedModifier) { baseSpeedModifier = newBaseSpeedModifier; }
    void UpdateForwardSpeed(float newForwardSpeed) { settings.forwardSpeed = newForwardSpeed; }
    void UpdateAnimator(Animator* newAnimator);
    float MaxPositionOffset() const { return settings.maxPositionOffset; }
    void SetMaxPositionOffset(float value) { settings.maxPositionOffset = value; }
    float BaseSpeedModifier() const { return baseSpeedModifier; }
    void SetBaseSpeedModifier(float value) { baseSpeedModifier = value; }

    // The lateral position the racer steers towards, within ±maxPositionOffset.
    float LateralTarget() const;

    void Start() override;
    void FixedUpdate() override;

  private:
    void UpdateMovementMode();
    void UpdateRotation(Rigidbody& body, const Vector3& position, const Quaternion& rotation,
                        float dt);
    Routine ChangeMovementMode(bool shouldStop, float modifier);
};

}  // namespace kivo
