/*
 * Prefers the animator assigned in the field and otherwise looks one up per call.
 */
#include "course/Obstacle.h"

#include "platform/object/GameObject.h"

namespace kivo {

Animator* Obstacle::GetAnimator() const {
    if (Animator* a = animator.get()) {
        return a;
    }
    return GetComponent<Animator>();
}

}  // namespace kivo
