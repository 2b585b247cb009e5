/*
 * Reads the target's position afresh each update; without a target it leaves the rotation alone.
 */
#include "match/LookAtTarget.h"

namespace kivo {

void LookAtTarget::Update() {
    if (Transform* target = Target()) {
        transform().LookAt(target->position(), math::kUp);
    }
}

}  // namespace kivo
