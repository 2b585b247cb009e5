#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Camera;
class Character;
class FollowTransform;
class LookAtTarget;

// CameraManager's tuning values; a scene reads them from its tuning file's "CameraManager" section.
struct CameraManagerSettings {
    float animationSpeed = 3;
    // Final camera position relative to the look-at target's position.
    Vector3 relativeFinalCameraPosition{0, 0, 0};
    // Before the race the camera looks this much further down, so the runner
    // stands above the main screen's buttons; it eases back to the race's
    // view at `tiltSpeed` (share of the way per second) when the race starts.
    float menuTiltDegrees = 0;
    float tiltSpeed = 4;

    template <typename Fields>
    void Describe(Fields& field) {
        field("animationSpeed", animationSpeed);
        field("relativeFinalCameraPosition", relativeFinalCameraPosition);
        field("menuTiltDegrees", menuTiltDegrees);
        field("tiltSpeed", tiltSpeed);
    }
};

// Trails the player's runner during a race (FollowTransform); at the player's
// finish glides the camera to a vantage point relative to its look-at target
// while turning towards it, and announces the arrival once with
// UIEvent::OnWinAnimationCameraEnd. The next level snaps it back to trailing.
// While the player's runner is dead the camera holds still over the course
// instead of following the body down; at the respawn it catches up at once.
class CameraManager : public Component {
  public:
    Ref<LookAtTarget> lookAtTarget;
    Ref<FollowTransform> followTransform;
    Ref<Camera> cam;
    CameraManagerSettings settings;
    bool isAnimated = false;
    Vector3 targetPosition{0, 0, 0};

    void Start() override;
    void Update() override;

  private:
    // The trailing view's rotation: tilted down before the race.
    Quaternion TrailingRotation() const;
    void Tilt(bool atOnce);
    // Exactly one of turning (animated) and trailing (not animated) is on.
    void SetAnimated(bool animated);
    void OnLevelCompleted(Character* character);
    void OnContinueGame(bool);
    void OnEndGame(Character* character);
    void OnCharacterRespawned(Character* character);
    static bool IsPlayer(const Character* character);
};

}  // namespace kivo
