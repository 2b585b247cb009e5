#pragma once

// Contacts between a capsule body and a box without GJK: the capsule is the sphere
// swept along its core segment, so its contacts are those of spheres at the
// segment's two ends and at the point of the segment nearest the box. A
// capsule lying on a face touches it at both ends (it rests instead of rocking
// on one point), and one standing on it at its bottom end. Only the physics
// sources include this (and with it Bullet).

#include "platform/physics/BulletMath.h"

namespace kivo::bullet {

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered for capsule against box (swapped: box against capsule), a
    // capsule inside a compound (a ragdoll's limb) as well.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override;
    };

  private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;  // the box is the first object
};

}  // namespace kivo::bullet
