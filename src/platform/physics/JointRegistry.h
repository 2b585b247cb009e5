#pragma once

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kivo {

// The joints of a PhysicsWorld. A joint's constraint exists while its body
// and its connected body (if any) are simulated; it is built again whenever
// one of them enters the world.
class PhysicsWorld::JointRegistry {
  public:
    JointRegistry(PhysicsWorld& world, BulletWorld& bullet, SleepTracker& sleep)
        : world_(world), bullet_(bullet), sleep_(sleep) {}

    void Add(Joint& j);
    void Remove(Joint& j);
    // Builds the joint's constraint again (its bodies or settings changed).
    void Refresh(Joint& j);
    // The joints on the body's object or connected to it.
    void RefreshJointsOf(const Rigidbody& b);
    // The bodies tied to the body by a joint, appended to `out`.
    void JointedBodies(const Rigidbody& b, std::vector<Rigidbody*>& out) const;
    // Takes out the constraints built for the body (it leaves the simulation).
    void DropJointsOf(const Rigidbody& b);
    // The body leaves the world: the joints built for it forget it.
    void ForgetBody(const Rigidbody& b);
    // The world goes away: every joint is left without a world.
    void ReleaseAll();

  private:
    void Wake(Joint& j);

    PhysicsWorld& world_;
    BulletWorld& bullet_;
    SleepTracker& sleep_;
    std::vector<Joint*> joints_;
};

}  // namespace kivo
