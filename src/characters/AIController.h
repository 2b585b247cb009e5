#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;
class CharacterMovement;
struct RaycastHit;

// Drives a bot: waits until the player's runner comes near, then runs, looks
// ahead with ray casts and, at most once per decision period, dodges around a
// dangerous obstacle, waits in front of it, drifts to the centre or holds its
// lane. A timer re-rolls its running speed among a few speed factors.
class AIController final : public Component {
  public:
    // Physics layers the probes look at.
    static constexpr int OBSTACLE_MASK = 1 << 10;
    static constexpr int TABLE_MASK = 1 << 11;
    // How far above the bot's position the probes start.
    static constexpr float PROBE_HEIGHT = 4;

    float minTimeInSecondsBeforeAttemptToChangeSpeed = 5;
    float maxTimeInSecondsBeforeAttemptToChangeSpeed = 5;
    float chanceToChangeSpeed = 0.5f;
    std::vector<float> speedModifiers{0.5f, 1.0f, 1.5f};
    float traceDistance = 10;
    bool shouldPreferRunningInTheCenter = false;
    // Per second.
    float speedToCenter = 1;
    float maxHorizontalInput = 1;
    float minSecodnsToStayBeforeObstacle = 2;
    float maxSecodnsToStayBeforeObstacle = 6;
    float blockDecisionsDuration = 0.8f;
    float activationRange = 35;
    bool drawDebug = false;
    int currentSpeedSelected = -1;

    Ref<CharacterMovement> movement;
    Ref<Character> character;
    Ref<Character> player;
    bool isPressed = false;
    float currentInput = 0;
    bool isChangingDirectionBlocked = false;
    bool isRunEnabled = false;

    // Stops every routine and starts driving again from where the bot stands.
    void Reset();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    void Init();
    void SelectRandomSpeed();
    void Decide(const Vector3& origin);
    bool ShouldAvoid(const RaycastHit& hit) const;
    bool ShouldStay(const RaycastHit& hit) const;
    // The bot's x on the movement's [-1, 1] scale.
    float LateralPosition() const;
    void SendInput(bool pressed, float horizontal);

    Routine UpdateChangeSpeedTimer();
    Routine BlockMovement(float delay);
    Routine BlockChaningDirectionFor(float duration);
    Routine ChangeInputOverTime(float target);
};

}  // namespace kivo
