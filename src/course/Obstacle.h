#pragma once

#include "platform/object/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;

// Marks a solid obstacle for the runners (deadly to touch or not) and for the
// bot driver (to steer around, to wait in front of).
class Obstacle final : public Component {
  public:
    bool isDeadlyForPlayer = false;
    bool blocksMovement = false;
    float chanceToStopCharacter = 0;
    // The moving part; when unset, the animation controller on this object.
    Ref<Animator> animator;

    // The runner is not consulted.
    bool IsDeadlyForPlayer(const Character*) const { return isDeadlyForPlayer; }
    bool BlocksMovement() const { return blocksMovement; }
    void SetBlocksMovement(bool value) { blocksMovement = value; }
    float ChanceToStopCharacter() const { return chanceToStopCharacter; }
    void SetChanceToStopCharacter(float value) { chanceToStopCharacter = value; }

    // Null when there is no animation controller.
    Animator* GetAnimator() const;
};

}  // namespace kivo
