/*
 * Steers a bot by sending its CharacterMovement a pressed flag and a horizontal value. Once the
 * player has come within range, FixedUpdate lets Decide choose a course whenever no block is in
 * force, then sends the current input. Decide does not write the input itself: it starts
 * coroutines that change isPressed, isChangingDirectionBlocked and currentInput, and FixedUpdate
 * reads those fields. Awake fetches the movement and character that the rest relies on, so it must
 * come first.
 */
#include "characters/AIController.h"

#include <algorithm>

#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/InputController.h"
#include "course/Obstacle.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DebugDraw.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

const Vector3 kLeftProbe{-0.99608785f, 0.08836868f, 1.0f};
const Vector3 kRightProbe{0.52532196f, 0.8509035f, 1.0f};

bool Probe(const Vector3& origin, const Vector3& direction, float distance, int mask,
           RaycastHit& hit) {
    // Some directions passed in are longer than 1; normalising makes `distance` the ray's true
    // reach.
    return Physics::Raycast(origin, glm::normalize(direction), distance, mask, &hit);
}

}  // namespace

void AIController::Awake() {
    if (auto* input = GetComponent<InputController>()) {
        input->SetEnabled(false);
    }
    movement = GetComponent<CharacterMovement>();
    character = GetComponent<Character>();
}

void AIController::Start() {
    GameManager* manager = GameManager::Instance();
    // With a null player the range test in FixedUpdate cannot pass.
    player = manager ? manager->PlayerCharacter() : nullptr;
    Init();
    if (CharacterMovement* m = movement.get()) {
        m->SetIsEnabled(false);
    }
}

void AIController::Reset() {
    // Must precede Init, which starts a new speed timer that this would stop. isRunEnabled is
    // kept, so a bot already activated runs on without waiting for the player again.
    StopAllCoroutines();
    Init();
}

float AIController::LateralPosition() const {
    CharacterMovement* m = movement.get();
    float offset = m ? m->MaxPositionOffset() : 0;
    return offset != 0 ? transform().position().x / offset : 0;
}

void AIController::Init() {
    CharacterMovement* m = movement.get();
    if (m && m->MaxPositionOffset() != 0) {
        // Starting from the bot's own place avoids a sideways jump: x 1.5 with offset 3 gives 0.5.
        currentInput = transform().position().x / m->MaxPositionOffset();
    }
    StartCoroutine(UpdateChangeSpeedTimer());
    SelectRandomSpeed();
    // Reset may have stopped a routine before it restored its flag, so this one and isPressed are
    // set by hand.
    isChangingDirectionBlocked = false;
    SendInput(true, currentInput);
    isPressed = true;
}

void AIController::SendInput(bool pressed, float horizontal) {
    CharacterMovement* m = movement.get();
    if (!m) {
        return;
    }
    InputData input;
    input.isPressed = pressed;
    input.normalizedInput = Vector3(horizontal, 0, 0);
    m->UpdateInput(input);
}

void AIController::SelectRandomSpeed() {
    if (speedModifiers.empty()) {
        Log::Error("SelectRandomSpeed: no speed modifier is found!");
        return;
    }
    const int count = static_cast<int>(speedModifiers.size());
    // The index starts at -1, so the first draw is accepted; later, with three factors and 1 in
    // use, only 0 or 2 ends the loop.
    int index = Random::Range(0, count);
    // A single factor can only be chosen again.
    while (count > 1 && index == currentSpeedSelected) {
        index = Random::Range(0, count);
    }
    currentSpeedSelected = index;
    if (CharacterMovement* m = movement.get()) {
        m->SetSpeedModifier(speedModifiers[static_cast<size_t>(index)]);
    }
}

Routine AIController::UpdateChangeSpeedTimer() {
    // Starting at zero makes a character active on the first step roll for a speed at once. Later
    // rolls wait out the drawn delay, which runs down only while the character is active.
    float remaining = 0;
    do {
        co_await WaitForFixedUpdate{};
        Character* self = character.get();
        if (self && self->IsActive()) {
            remaining -= Time::fixedDeltaTime();
            if (remaining <= 0) {
                remaining = Random::Range(minTimeInSecondsBeforeAttemptToChangeSpeed,
                                          maxTimeInSecondsBeforeAttemptToChangeSpeed);
                if (Random::value() <= chanceToChangeSpeed) {
                    SelectRandomSpeed();
                }
            }
        }
    } while (remaining > 0);
}

void AIController::FixedUpdate() {
    CharacterMovement* m = movement.get();
    Character* self = character.get();
    if (!m || !self) {
        return;
    }
    // Activation latches and compares z alone: with range 35, a bot at z 100 wakes for a player
    // between 65 and 135. Steering begins on the following step.
    if (!isRunEnabled) {
        GameManager* manager = GameManager::Instance();
        Character* runner = player.get();
        if (manager && manager->GetGameState() == GameState::InProgress && runner &&
            runner->IsActive() &&
            std::fabs(runner->transform().position().z - transform().position().z) <
                activationRange) {
            isRunEnabled = true;
            m->SetIsEnabled(true);
        } else {
            m->SetIsEnabled(false);
        }
        return;
    }
    if (!self->IsActive()) {
        return;
    }
    // While BlockMovement waits, no decision is made, so the same obstacle cannot start a second
    // wait.
    if (!isPressed) {
        SendInput(false, 0);
        return;
    }
    const Vector3 origin = transform().position() + Vector3(0, PROBE_HEIGHT, 0);
    const Vector3 forward = math::kForward;
    if (drawDebug) {
        Debug::DrawRay(origin, forward * traceDistance, Debug::kRed);
        Debug::DrawRay(origin + forward * traceDistance, (forward - math::kUp) * traceDistance,
                       Debug::kGreen);
    }
    if (!isChangingDirectionBlocked) {
        Decide(origin);
    }
    SendInput(isPressed, currentInput);
}

void AIController::Decide(const Vector3& origin) {
    const Vector3 forward = math::kForward;
    const float previous = currentInput;
    RaycastHit hit;
    // The ground ray slopes down at 45 degrees. With a reach of 10 it drops about 7.1 from a start
    // 4 above the bot, so it finds ground down to about 3.1 below it.
    if (!Probe(origin + forward * traceDistance, forward - math::kUp, traceDistance, TABLE_MASK,
               hit)) {
        // A gap or the end of the course ahead: keep the present input.
        StopAllCoroutines();
        // No block is started, so the next step probes again.
        return;
    }
    // Stands when the obstacle ahead needs no avoiding.
    float target = previous;
    if (Probe(origin, forward, traceDistance, OBSTACLE_MASK, hit)) {
        if (ShouldAvoid(hit)) {
            if (ShouldStay(hit)) {
                StartCoroutine(BlockMovement(
                    Random::Range(minSecodnsToStayBeforeObstacle, maxSecodnsToStayBeforeObstacle)));
                target = previous;
            } else {
                RaycastHit side;
                bool leftBlocked = Probe(origin, kLeftProbe, traceDistance, OBSTACLE_MASK, side) &&
                                   ShouldAvoid(side);
                bool rightBlocked =
                    Probe(origin, kRightProbe, traceDistance, OBSTACLE_MASK, side) &&
                    ShouldAvoid(side);
                if (leftBlocked || rightBlocked) {
                    // Right is tested first, so with both sides blocked the bot goes left.
                    target = rightBlocked ? -maxHorizontalInput : maxHorizontalInput;
                } else {
                    // With both sides open it heads across the centre: lateral 0.4 gives -1, or
                    // -0.6 if maxHorizontalInput is 0.6.
                    target = std::clamp(LateralPosition() >= 0 ? -1.0f : 1.0f, -maxHorizontalInput,
                                        maxHorizontalInput);
                }
            }
        }
    } else if (shouldPreferRunningInTheCenter) {
        // Covers a fraction of the way to zero: 0.5 becomes 0.49 with a 0.02 s step and speed 1.
        // The clamp prevents overshooting the centre.
        target = previous +
                 (0 - previous) * std::clamp(Time::fixedDeltaTime() * speedToCenter, 0.0f, 1.0f);
    } else {
        target = LateralPosition();
    }
    StartCoroutine(BlockChaningDirectionFor(blockDecisionsDuration));
    StartCoroutine(ChangeInputOverTime(target));
}

bool AIController::ShouldAvoid(const RaycastHit& hit) const {
    GameObject* object = hit.collider ? &hit.collider->gameObject() : nullptr;
    Obstacle* obstacle = object ? object->GetComponent<Obstacle>() : nullptr;
    return obstacle && (obstacle->isDeadlyForPlayer || obstacle->BlocksMovement());
}

// Rolls afresh on each call, so one obstacle can be waited for now and dodged at the next
// decision.
bool AIController::ShouldStay(const RaycastHit& hit) const {
    GameObject* object = hit.collider ? &hit.collider->gameObject() : nullptr;
    Obstacle* obstacle = object ? object->GetComponent<Obstacle>() : nullptr;
    return obstacle && Random::value() <= obstacle->ChanceToStopCharacter();
}

Routine AIController::BlockMovement(float delay) {
    isPressed = false;
    co_await WaitForSeconds{delay};
    isPressed = true;
}

Routine AIController::BlockChaningDirectionFor(float duration) {
    isChangingDirectionBlocked = true;
    co_await WaitForSeconds{duration};
    isChangingDirectionBlocked = false;
}

Routine AIController::ChangeInputOverTime(float target) {
    if (math::Approximately(currentInput, target)) {
        co_return;
    }
    // Input moves at 1 per second, so going from 0.2 to 1 takes 0.8 s.
    const float sign = target - currentInput >= 0 ? 1.0f : -1.0f;
    while (sign > 0 ? currentInput < target : currentInput > target) {
        co_await WaitForFixedUpdate{};
        const float old = currentInput;
        // Limiting the step to the target lets the loop end exactly there: 0.99 plus 0.02 gives 1,
        // not 1.01.
        currentInput = std::clamp(old + sign * Time::fixedDeltaTime(), std::min(old, target),
                                  std::max(old, target));
    }
}

}  // namespace kivo
