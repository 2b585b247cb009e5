#pragma once

#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;

namespace kivo {

// Sleep in a PhysicsWorld. A non-kinematic body slower than the sleep speeds
// for two seconds falls asleep; Bullet leaves a pair of sleeping or static
// objects alone, so whatever moves, appears or vanishes next to a sleeper
// must wake it through WakeAround.
class PhysicsWorld::SleepTracker {
  public:
    explicit SleepTracker(BulletWorld& bullet) : bullet_(bullet) {}

    // Sets up a body entering the world: awake, and never asleep when
    // kinematic, so that it wakes what it pushes.
    void Prepare(Rigidbody& b) const;
    void Wake(Rigidbody& b) const;
    // Wakes the sleeping bodies whose boxes overlap the object's box in the broadphase.
    void WakeAround(const btCollisionObject& object) const {
        if (anyAsleep_) {
            WakeNeighbours(object);
        }
    }
    // Both colliders are asleep or static, and not both static: nothing moved
    // between them, so their pair goes on even without a Bullet manifold.
    static bool Resting(const Collider& a, const Collider& b);

    // Some body slept after the last step or was put to sleep since; until
    // then there is no one for WakeAround to wake.
    void ForgetSleepers() { anyAsleep_ = false; }
    void NoteSleeper() { anyAsleep_ = true; }

  private:
    void WakeNeighbours(const btCollisionObject& object) const;

    BulletWorld& bullet_;
    bool anyAsleep_ = false;
};

}  // namespace kivo
