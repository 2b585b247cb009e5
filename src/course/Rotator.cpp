/*
 * Scales the turn by frame time, so its speed ignores frame rate.
 */
#include "course/Rotator.h"

#include "platform/object/Transform.h"
#include "platform/time/Time.h"

namespace kivo {

void Rotator::Update() {
    transform().Rotate({0, Time::deltaTime() * RotationSpeed, 0});
}

}  // namespace kivo
