#include "platform/physics/SleepTracker.h"

#include <algorithm>
#include <vector>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

namespace {

// Below these speeds for two seconds a body falls asleep. Bullet's defaults
// (0.8 m/s, 1 rad/s) would stop a slowly sliding box dead.
constexpr btScalar kSleepLinearSpeed = 0.1f;
constexpr btScalar kSleepAngularSpeed = 0.1f;
// A simulated body pushing into a frozen one faster than this (m/s) thaws it;
// the jitter of a ragdoll settling on a frozen one does not.
constexpr btScalar kThawSpeed = 0.5f;
// Contact points closer than this (m) touch.
constexpr btScalar kTouchDistance = 0.01f;

}  // namespace

void PhysicsWorld::SleepTracker::Prepare(Rigidbody& b) const {
    btRigidBody& rb = *b.body_;
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
    rb.setSleepingThresholds(b.sleepLinearSpeed_ < 0 ? kSleepLinearSpeed : b.sleepLinearSpeed_,
                             b.sleepAngularSpeed_ < 0 ? kSleepAngularSpeed : b.sleepAngularSpeed_);
}

void PhysicsWorld::SleepTracker::Wake(Rigidbody& b) const {
    if (b.inWorld_ && !b.isKinematic_) {
        b.body_->activate(true);
    }
}

void PhysicsWorld::SleepTracker::Moved(Rigidbody& b) const {
    if (b.inWorld_ && b.isKinematic_) {
        b.body_->activate(true);
    }
}

bool PhysicsWorld::SleepTracker::Asleep(const Rigidbody& b) {
    return b.inWorld_ && b.body_->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SleepTracker::NoteSleeper(Rigidbody& b) {
    sleepers_.push_back(&b);
    if (b.frozen_) {
        ++frozenSleepers_;
    }
}

void PhysicsWorld::SleepTracker::ThawPushed() {
    if (frozenSleepers_ == 0) {
        return;
    }
    auto bodyOf = [](const btCollisionObject* o) -> Rigidbody* {
        const PhysicsProxy* p = bullet::ProxyOf(o);
        return p && p->kind == PhysicsProxy::Kind::Body ? p->body : nullptr;
    };
    auto frozen = [&](const btCollisionObject* o) {
        Rigidbody* b = bodyOf(o);
        return b && b->frozen_ && o->getActivationState() == ISLAND_SLEEPING ? b : nullptr;
    };
    // Simulated and come into the step faster than kThawSpeed (after it, a
    // body stopped by a frozen one is still).
    auto pushing = [&](const btCollisionObject* o) {
        const Rigidbody* b = bodyOf(o);
        return b && !b->isKinematic_ && o->isActive() &&
               glm::length(b->preStepVelocity_) > kThawSpeed;
    };
    btDispatcher& dispatcher = *bullet_.world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int k = 0; !touching && k < m->getNumContacts(); ++k) {
            touching = m->getContactPoint(k).getDistance() < kTouchDistance;
        }
        if (!touching) {
            continue;
        }
        Rigidbody* a = frozen(m->getBody0());
        Rigidbody* b = frozen(m->getBody1());
        if (a && pushing(m->getBody1())) {
            Thaw(*a);
        }
        if (b && pushing(m->getBody0())) {
            Thaw(*b);
        }
    }
}

// A sleeper's boxes change only with a move of its own (which wakes around
// it first) or as it enters the world again, and the step changes no
// sleeping box (a body woken stays awake through it), so they are measured
// once per change rather than per move or per step.
void PhysicsWorld::SleepTracker::MeasureReach() {
    reach_.resize(sleepers_.size());
    for (size_t i = 0; i < sleepers_.size(); ++i) {
        Reach& r = reach_[i];
        r = {{1, 1, 1}, {-1, -1, -1}};  // meets nothing
        bool any = false;
        auto add = [&](const btCollisionObject& o) {
            const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
            if (!proxy) {
                return;
            }
            const btDbvtVolume& v = proxy->leaf->volume;
            for (int k = 0; k < 3; ++k) {
                r.lo[k] = any ? std::min(r.lo[k], float(v.Mins()[k])) : float(v.Mins()[k]);
                r.hi[k] = any ? std::max(r.hi[k], float(v.Maxs()[k])) : float(v.Maxs()[k]);
            }
            any = true;
        };
        const Rigidbody& b = *sleepers_[i];
        if (!b.inWorld_) {
            continue;
        }
        add(*b.body_);
        for (const Collider* c : b.colliders_) {
            if (c->isTrigger_ && c->object_) {
                add(*c->object_);
            }
        }
    }
    measured_ = sleepers_;
    reachStale_ = false;
}

void PhysicsWorld::SleepTracker::WakeNeighbours(const btCollisionObject& object, bool pairedOnly,
                                                bool thaw) {
    const btBroadphaseProxy* handle = object.getBroadphaseHandle();
    if (!handle) {
        return;
    }
    if (reachStale_ || sleepers_ != measured_) {
        MeasureReach();
    }
    // A sleeper (or a trigger of one) is about to move or enter the world
    // again: its boxes are measured anew at the next call.
    const PhysicsProxy* own = bullet::ProxyOf(&object);
    const Rigidbody* self =
        own && own->kind != PhysicsProxy::Kind::StaticCollider ? own->body : nullptr;
    if (self && self->inWorld_ &&
        (self->frozen_ || self->body_->getActivationState() == ISLAND_SLEEPING)) {
        reachStale_ = true;
    }
    // The broadphase's own test (its boxes of the sleepers against the
    // object's) on the few sleepers rather than a walk of both trees.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(handle->m_aabbMin, handle->m_aabbMax);
    // Filtered, only the object itself and what it would pair with.
    auto pairs = [&](const btCollisionObject& o) {
        return !pairedOnly || &o == &object ||
               bullet_.filter.needBroadphaseCollision(
                   const_cast<btBroadphaseProxy*>(handle),
                   const_cast<btBroadphaseProxy*>(o.getBroadphaseHandle()));
    };
    auto overlaps = [&](const btCollisionObject& o) {
        const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
        return proxy && o.getActivationState() == ISLAND_SLEEPING &&
               Intersect(proxy->leaf->volume, bounds);
    };
    auto meets = [&](const btCollisionObject& o) { return overlaps(o) && pairs(o); };
    // A frozen body is asked about as the simulated body it wakes as
    // (kinematic, it pairs with no other kinematic body).
    auto meetsThawed = [&](Rigidbody& b) {
        if (!overlaps(*b.body_)) {
            return false;
        }
        const bool was = b.proxy_.dynamic;
        b.proxy_.dynamic = true;
        const bool paired = pairs(*b.body_);
        b.proxy_.dynamic = was;
        return paired;
    };
    const btVector3& lo = handle->m_aabbMin;
    const btVector3& hi = handle->m_aabbMax;
    for (size_t i = 0; i < sleepers_.size(); ++i) {
        const Reach& r = reach_[i];
        if (r.lo[0] > hi.x() || r.hi[0] < lo.x() || r.lo[1] > hi.y() || r.hi[1] < lo.y() ||
            r.lo[2] > hi.z() || r.hi[2] < lo.z()) {
            continue;
        }
        Rigidbody* b = sleepers_[i];
        if (!b->inWorld_) {
            continue;
        }
        if (b->isKinematic_) {
            if (thaw && b->frozen_ && b->body_.get() != &object && meetsThawed(*b)) {
                Thaw(*b);
            }
            continue;
        }
        // A sleeping body's triggers sleep with it.
        bool near = meets(*b->body_);
        for (size_t k = 0; !near && k < b->colliders_.size(); ++k) {
            const Collider* c = b->colliders_[k];
            near = c->isTrigger_ && c->object_ && meets(*c->object_);
        }
        if (near) {
            Wake(*b);
        }
    }
}

bool PhysicsWorld::SleepTracker::Resting(const Collider& a, const Collider& b) {
    auto objectOf = [](const Collider& c) -> const btCollisionObject* {
        if (c.body_ && !c.isTrigger_) {
            return c.body_->inWorld_ ? c.body_->body_.get() : nullptr;
        }
        return c.object_ && c.object_->getBroadphaseHandle() ? c.object_.get() : nullptr;
    };
    const btCollisionObject* oa = objectOf(a);
    const btCollisionObject* ob = objectOf(b);
    if (!oa || !ob || oa->isActive() || ob->isActive()) {
        return false;
    }
    return !oa->isStaticObject() || !ob->isStaticObject();
}

}  // namespace kivo
