#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;
class LookAtTarget;

// At the player's finish, glides the camera to a vantage point relative to its
// look-at target and announces the arrival with UIEvent::OnWinAnimationCameraEnd.
class CameraManager : public Component {
  public:
    float animationSpeed = 3;
    bool isAnimated = false;
    // Final camera position relative to the look-at target's position.
    Vector3 relativeFinalCameraPosition{0, 0, 0};
    Vector3 targetPosition{0, 0, 0};

    void Start() override;
    void Update() override;

  private:
    void SetAnimated(bool animated);
    void OnLevelCompleted(Character* character);
    void OnContinueGame(bool);

    Ref<LookAtTarget> lookAtTarget_;
};

}  // namespace kivo
