#pragma once

#include <algorithm>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;

namespace kivo {

// Sleep in a PhysicsWorld. A non-kinematic body slower than the sleep speeds
// for two seconds falls asleep; Bullet leaves a pair of sleeping or static
// objects alone, so whatever moves, appears or vanishes next to a sleeper
// must wake it through WakeAround. A kinematic body left where it is for two
// seconds falls asleep too (it no longer costs the broadphase anything and
// wakes nothing it touches); any move wakes it again. A frozen body (see
// Rigidbody::Freeze) is a sleeper that wakes as a simulated body: what wakes
// a sleeper there thaws it, and so does a body pushing into it; a thawing
// body thaws the frozen ones jointed to it (those around it, once it pushes into them).
class PhysicsWorld::SleepTracker {
  public:
    explicit SleepTracker(BulletWorld& bullet) : bullet_(bullet) {}

    // Sets up a body entering the world: awake.
    void Prepare(Rigidbody& b) const;
    void Wake(Rigidbody& b) const;
    // The body was moved (by code, a pending move or a child collider): a
    // kinematic one stays awake for two more seconds.
    void Moved(Rigidbody& b) const;
    static bool Asleep(const Rigidbody& b);
    // Wakes the sleeping bodies whose boxes overlap the object's box in the
    // broadphase and that can pair with it (a layer it ignores or a body that
    // detects no collisions never touched it); the frozen ones among them
    // thaw, unless the object only changes in place (it stays where it is,
    // as it is, to the bodies around it).
    void WakeAround(const btCollisionObject& object, bool inPlace = false) {
        if (!sleepers_.empty()) {
            WakeNeighbours(object, true, !inPlace);
        }
    }
    // Every sleeper overlapping the object's box, paired or not: the rule
    // for which pairs are made is changing.
    void WakeAllAround(const btCollisionObject& object) {
        if (!sleepers_.empty()) {
            WakeNeighbours(object, false, true);
        }
    }
    // After a step: frozen bodies that a simulated body moving faster than
    // kThawSpeed touches thaw.
    void ThawPushed();
    // The frozen bodies to thaw since the last call (taken out of the list).
    bool TakeThawing(std::vector<Rigidbody*>& out) {
        out.swap(thawing_);
        thawing_.clear();
        return !out.empty();
    }
    // The frozen body is to thaw before the next step.
    void Thaw(Rigidbody& b) {
        if (std::find(thawing_.begin(), thawing_.end(), &b) == thawing_.end()) {
            thawing_.push_back(&b);
        }
    }
    // Both colliders are asleep or static, and not both static: nothing moved
    // between them, so their pair goes on even without a Bullet manifold.
    static bool Resting(const Collider& a, const Collider& b);

    // The bodies asleep after the last step or put to sleep since: the only
    // ones WakeAround can wake (the list may hold some woken since).
    void ForgetSleepers() {
        sleepers_.clear();
        frozenSleepers_ = 0;
    }
    void NoteSleeper(Rigidbody& b);
    // The body leaves the world.
    void Forget(const Rigidbody& b) {
        std::erase(sleepers_, &b);
        std::erase(thawing_, &b);
        reachStale_ = true;
    }

  private:
    // One box around a sleeper's broadphase boxes (its body's and its
    // triggers'), the cheap first test of a move against it.
    struct Reach {
        float lo[3];
        float hi[3];
    };

    void WakeNeighbours(const btCollisionObject& object, bool pairedOnly, bool thaw);
    void MeasureReach();

    BulletWorld& bullet_;
    std::vector<Rigidbody*> sleepers_;
    int frozenSleepers_ = 0;
    std::vector<Rigidbody*> thawing_;
    // Parallel to sleepers_, measured when first asked after the list
    // changed (the bodies in it, as measured) or a sleeper itself moved.
    std::vector<Reach> reach_;
    std::vector<Rigidbody*> measured_;
    bool reachStale_ = true;
};

}  // namespace kivo
