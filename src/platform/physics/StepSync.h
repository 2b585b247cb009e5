#pragma once

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kivo {

// Keeps the simulation and the transforms together around a physics step.
// Before the step, static colliders and bodies moved by code are brought to
// their transforms, pending MovePosition/MoveRotation are applied, drag is
// applied and colliders on child objects follow their objects; after it, the
// transforms of awake non-kinematic bodies are set from the simulation, and
// the bodies it left where they were (asleep or kinematic) keep their poses
// even when a body above them moved.
class PhysicsWorld::StepSync {
  public:
    StepSync(BulletWorld& bullet, SleepTracker& sleep, BodyRegistry& bodies)
        : bullet_(bullet), sleep_(sleep), bodies_(bodies) {}

    void BeforeStep(float dt);
    void AfterStep();

  private:
    BulletWorld& bullet_;
    SleepTracker& sleep_;
    BodyRegistry& bodies_;
    std::vector<Collider*> changedColliders_;  // scratch of the step
    std::vector<Rigidbody*> changedBodies_;
};

}  // namespace kivo
