/*
 * Finds which colliders touch after a step and tells their objects what began or ended. Touches
 * from Bullet's manifolds and trigger pairs are sorted by key and merged against the pairs of the
 * step before, which yields the events; these are sent last, when active_ is already up to date.
 * Callbacks may remove or destroy colliders at that point, so events hold Refs, and exits caused
 * meanwhile queue in deferredExits_ until sendDepth_ is back at 0. A collision pair that ends is
 * dropped without an event.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Overlap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleepTracker.h"
#include "platform/time/CpuClock.h"

namespace kivo {

using bullet::ColliderOf;
using bullet::OnlyColliderOf;
using bullet::ToGlm;

namespace {

// The same key for either order of the ids: 7 and 3 both ways give 3 in the high half and 7 in the
// low half. Sorting by key therefore sorts by the lower id, then the higher.
uint64_t KeyOf(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

void PhysicsWorld::ContactTracker::Update() {
    CollectTouches();
    DiffPairs();
    Deliver();
}

// Leaves touches_ sorted with one entry per key, a being the collider with the lower id; DiffPairs
// depends on both.
void PhysicsWorld::ContactTracker::CollectTouches() {
    touches_.clear();
    btCollisionDispatcher& d = bullet_.dispatcher;
    int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) {
            continue;
        }
        // Where each side is one collider, every point is the same pair.
        Collider* only0 = OnlyColliderOf(m->getBody0());
        Collider* only1 = OnlyColliderOf(m->getBody1());
        const bool onePair = only0 && only1;
        // Collider ids start at 1, so 0 stands for no pair yet.
        uint64_t last = 0;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A manifold can hold points whose surfaces are still apart; those beyond the margin
            // do not count as touching.
            if (pt.getDistance() > kContactMargin) {
                continue;
            }
            Collider* a = onePair ? only0 : ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = onePair ? only1 : ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) {
                // With one collider on each side the remaining points would fail in the same way.
                if (onePair) {
                    break;
                }
                continue;
            }
            uint64_t key = KeyOf(a->id_, b->id_);
            // Skips only repeats that follow one another; with points of pairs P, Q, P the second
            // P is added again and goes in the unique pass below.
            if (key == last) {
                continue;
            }
            last = key;
            bool aIsBody0 = a->id_ < b->id_;
            if (!aIsBody0) {
                std::swap(a, b);
            }
            // The manifold index holds only until the dispatcher's list changes, so FillCollision
            // uses it in DiffPairs, before any callback runs.
            touches_.push_back({key, a, b, i, a->isTrigger_ || b->isTrigger_, aIsBody0});
            if (onePair) {
                break;
            }
        }
    }
    // Trigger pairs come from the dispatcher's own list and still need the exact test, as it names
    // collision objects and not the colliders that meet.
    for (const bullet::Dispatcher::TriggerPair& pair : bullet_.dispatcher.triggerPairs()) {
        CollectOverlaps(*pair.a, *pair.b);
    }
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // unique removes neighbours only, so it has to come after the sort.
    touches_.erase(std::unique(touches_.begin(), touches_.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touches_.end());
}

namespace {

// Calls f(collider, shape, pose) for each collider of a collision object: a
// collider's own object, or a body's shape of one collider or a compound of
// several (child i is the body's collider i).
template <class F>
void ForEachPart(const btCollisionObject& o, F&& f) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        // An object without a compound shape has a single part, looked up as index 0.
        if (Collider* c = ColliderOf(&o, 0)) {
            f(c, *shape, o.getWorldTransform());
        }
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        if (Collider* c = ColliderOf(&o, i)) {
            f(c, *compound->getChildShape(i),
              o.getWorldTransform() * compound->getChildTransform(i));
        }
    }
}

}  // namespace

void PhysicsWorld::ContactTracker::CollectOverlaps(const btCollisionObject& oa,
                                                   const btCollisionObject& ob) {
    // The parts' boxes, a little wider than the margin, leave out most
    // pairs before the exact test.
    const btVector3 reach(kContactMargin + 1e-3f, kContactMargin + 1e-3f, kContactMargin + 1e-3f);
    auto collect = [&reach](const btCollisionObject& o, std::vector<Part>& out) {
        out.clear();
        ForEachPart(o, [&](Collider* c, const btCollisionShape& shape, const btTransform& pose) {
            btVector3 lo, hi;
            shape.getAabb(pose, lo, hi);
            // Widening the low corner alone is enough: the box test compares each box's low side
            // with the other's high side, so a gap of up to reach passes whichever box lies lower.
            out.push_back({c, &shape, pose, lo - reach, hi});
        });
    };
    collect(oa, partsA_);
    collect(ob, partsB_);
    for (const Part& a : partsA_) {
        for (const Part& b : partsB_) {
            // The cheap box test stands before ShapesMeet, so the exact test runs only for parts
            // whose boxes come close.
            if (a.collider == b.collider || !TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi) ||
                !bullet::ShapesMeet(*a.shape, a.pose, *b.shape, b.pose, kContactMargin)) {
                continue;
            }
            uint64_t key = KeyOf(a.collider->id_, b.collider->id_);
            bool aFirst = a.collider->id_ < b.collider->id_;
            // No manifold belongs to this touch, hence -1; as a trigger it never gets to
            // FillCollision, which would use the index.
            touches_.push_back({key, aFirst ? a.collider : b.collider,
                                aFirst ? b.collider : a.collider, -1, true, true});
        }
    }
}

// Walks two lists sorted by key side by side. With active pairs 3 and 5 and touches 5 and 8, pair
// 3 ends, 5 goes on and 8 begins. nextActive_ is filled in key order, so active_ stays sorted for
// the next step and for FindActive.
void PhysicsWorld::ContactTracker::DiffPairs() {
    nextActive_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    while (i < active_.size() || j < touches_.size()) {
        if (j == touches_.size() || (i < active_.size() && active_[i].key < touches_[j].key)) {
            const ActivePair& p = active_[i++];
            // Nothing moved between a sleeping body and what it rests on or
            // in: the pair goes on even if Bullet has no manifold for it.
            if (SleepTracker::Resting(*p.a, *p.b)) {
                nextActive_.push_back(p);
                continue;
            }
            // Only sides that heard the enter get an exit, and a pair that is no trigger ends
            // silently.
            if (p.trigger && (p.announcedA || p.announcedB)) {
                Event e{Event::Kind::TriggerExit, p.key, p.a, p.b, {}, {}};
                e.toA = p.announcedA;
                e.toB = p.announcedB;
                events_.push_back(std::move(e));
            }
        } else if (i == active_.size() || touches_[j].key < active_[i].key) {
            const Touch& t = touches_[j++];
            // Neither side has heard of the pair yet; DeliverEnter sets the flags as it reaches
            // each one.
            nextActive_.push_back({t.key, t.a, t.b, t.trigger, false, false});
            Event e{t.trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter,
                    t.key,
                    t.a,
                    t.b,
                    {},
                    {}};
            if (!t.trigger) {
                FillCollision(e, t);
            }
            events_.push_back(std::move(e));
        } else {
            // The old entry is kept and not rebuilt from the touch, since it carries the announced
            // flags that decide who hears the exit.
            nextActive_.push_back(active_[i]);
            ++i;
            ++j;
        }
    }
    // Swapped before Deliver runs, so that DeliverEnter and ColliderRemoved find the pairs that
    // have just begun.
    active_.swap(nextActive_);
}

// A collider without a body in the world counts as standing still. A dynamic body gives its stored
// velocity from before the step, because the current one already includes the response to this
// contact.
Vector3 PhysicsWorld::ContactTracker::VelocityOf(const Collider& c) const {
    const Rigidbody* b = c.body_;
    if (!b || !b->inWorld_) {
        return Vector3(0);
    }
    return b->isKinematic_ ? ToGlm(b->body_->getLinearVelocity()) : b->preStepVelocity_;
}

void PhysicsWorld::ContactTracker::FillCollision(Event& e, const Touch& t) const {
    const btPersistentManifold* m = bullet_.dispatcher.getManifoldByIndexInternal(t.manifold);
    Collider& a = *t.a;
    Collider& b = *t.b;
    e.forA.collider = &b;
    e.forA.gameObject = &b.gameObject();
    e.forA.rigidbody = b.body_;
    e.forB.collider = &a;
    e.forB.gameObject = &a.gameObject();
    e.forB.rigidbody = a.body_;
    // Other minus self: if a moves at 3 along X and b rests, a receives -3 and b receives 3.
    e.forA.relativeVelocity = VelocityOf(b) - VelocityOf(a);
    e.forB.relativeVelocity = -e.forA.relativeVelocity;
    int n = 0;
    // Takes the first points within the margin, at most kMaxContacts; n counts those kept, so
    // skipped points leave no holes in the arrays.
    for (int k = 0; k < m->getNumContacts() && n < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kContactMargin) {
            continue;
        }
        // The normal on the manifold's second object points towards the first.
        Vector3 towardsBody0 = ToGlm(pt.m_normalWorldOnB);
        Vector3 point = ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * btScalar(0.5));
        float separation = pt.getDistance();
        // a is the lower id and not always the manifold's first object, so the normal is flipped
        // when a is on the second.
        Vector3 towardsA = t.aIsBody0 ? towardsBody0 : -towardsBody0;
        e.forA.contacts[static_cast<size_t>(n)] = {point, towardsA, separation};
        e.forB.contacts[static_cast<size_t>(n)] = {point, -towardsA, separation};
        ++n;
    }
    e.forA.contactCount = n;
    e.forB.contactCount = n;
}

// The binary search needs active_ sorted by key. The result points into active_ and must not be
// used after a callback, which may erase pairs.
PhysicsWorld::ContactTracker::ActivePair* PhysicsWorld::ContactTracker::FindActive(uint64_t key) {
    auto it = std::lower_bound(active_.begin(), active_.end(), key,
                               [](const ActivePair& p, uint64_t k) { return p.key < k; });
    return it != active_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::ContactTracker::Deliver() {
    if (events_.empty()) {
        return;
    }
    // While the engine profiles, the time spent here is the hooks'.
    const bool timed = scene_.timingContactHooks();
    const double startCpu = timed ? ThreadCpuSeconds() : 0;
    const double startWall = timed ? WallSeconds() : 0;
    // Exits first, so that a body moving from one volume into the next leaves before it enters.
    for (Event& e : events_) {
        if (e.kind != Event::Kind::TriggerExit) {
            continue;
        }
        if (Collider* a = e.a.get(); e.toA && a && e.b) {
            Send(e.kind, *a, *e.b, nullptr);
        }
        // Both Refs are read again here, since the first side's callback may have destroyed either
        // collider.
        if (Collider* b = e.b.get(); e.toB && b && e.a) {
            Send(e.kind, *b, *e.a, nullptr);
        }
    }
    for (Event& e : events_) {
        if (e.kind == Event::Kind::TriggerExit) {
            continue;
        }
        // Both sides hear a pair that began touching, also when the first
        // side's callback ends it (a runner switching its collider off as it
        // dies); the exits that causes wait until both have heard the enter.
        ++sendDepth_;
        DeliverEnter(e, true);
        DeliverEnter(e, false);
        // From a depth of 0, each Send above goes to 2 and back to 1 without flushing, which
        // leaves the queued exits to this line.
        if (--sendDepth_ == 0) {
            FlushDeferredExits();
        }
    }
    events_.clear();
    if (timed) {
        scene_.AddContactHookTime(ThreadCpuSeconds() - startCpu, WallSeconds() - startWall);
    }
}

void PhysicsWorld::ContactTracker::DeliverEnter(Event& e, bool toA) {
    Collider* self = toA ? e.a.get() : e.b.get();
    Collider* other = toA ? e.b.get() : e.a.get();
    if (!self || !other) {
        return;  // destroyed by an earlier callback
    }
    // Null when an earlier callback took one of the colliders out of the world. The flag is set
    // before Send, so a removal inside this side's own callback already finds that it heard the
    // enter.
    ActivePair* p = FindActive(e.key);
    if (p) {
        // Once a side has heard the enter, it hears the exit too.
        (toA ? p->announcedA : p->announcedB) = true;
    }
    Send(e.kind, *self, *other, toA ? &e.forA : &e.forB);
    // A trigger pair that ended before this side heard it: the exit follows
    // at once, unless this side's own collider is the one that left.
    if (!p && e.kind == Event::Kind::TriggerEnter && self->world_ == &world_) {
        // If a's callback switches a off, b still hears the enter and then this exit; if it
        // switches b off, b hears the enter alone. p is only compared with null after Send, as it
        // may no longer point to the pair.
        deferredExits_.push_back({Ref<Collider>(self), Ref<Collider>(other)});
    }
}

// Only the collider that stays behind hears the exit, and only for a trigger whose enter it heard.
// The pairs must leave active_ here because it holds plain pointers to the colliders.
void PhysicsWorld::ContactTracker::ColliderRemoved(Collider& removed) {
    std::vector<Ref<Collider>> left;
    for (const ActivePair& p : active_) {
        if (p.a != &removed && p.b != &removed) {
            continue;
        }
        bool otherIsA = p.b == &removed;
        bool heard = otherIsA ? p.announcedA : p.announcedB;
        if (p.trigger && heard) {
            left.emplace_back(otherIsA ? p.a : p.b);
        }
    }
    std::erase_if(active_,
                  [&removed](const ActivePair& p) { return p.a == &removed || p.b == &removed; });
    // Queued after the pairs are erased, so callbacks run by the flush no longer find them in
    // active_.
    for (Ref<Collider>& other : left) {
        deferredExits_.push_back({std::move(other), Ref<Collider>(&removed)});
    }
    if (sendDepth_ == 0) {
        FlushDeferredExits();
    }
}

void PhysicsWorld::ContactTracker::FlushDeferredExits() {
    // Each Send below ends at depth 0 and calls this method again; the flag turns that into a
    // no-op and leaves new entries to the outer loop.
    if (flushing_) {
        return;
    }
    flushing_ = true;
    while (!deferredExits_.empty()) {
        std::vector<DeferredExit> exits;
        // Callbacks may queue further exits, so the batch is moved out before it is walked, and
        // the loop repeats until none are left.
        exits.swap(deferredExits_);
        for (const DeferredExit& e : exits) {
            if (e.self && e.other) {
                Send(Event::Kind::TriggerExit, *e.self, *e.other, nullptr);
            }
        }
    }
    flushing_ = false;
}

// Calls the hook on the components of the collider's own object, then on those of its body's
// object if that is another one. collision may be null except for CollisionEnter, which
// dereferences it.
void PhysicsWorld::ContactTracker::Send(Event::Kind kind, Collider& self, Collider& other,
                                        const Collision* collision) {
    Ref<Collider> selfRef(&self);
    Ref<Collider> otherRef(&other);
    Ref<GameObject> targets[2] = {&self.gameObject(), nullptr};
    // Without this comparison, a collider on the same object as its body would have its hooks
    // called twice.
    if (self.body_ && &self.body_->gameObject() != &self.gameObject()) {
        targets[1] = &self.body_->gameObject();
    }
    const char* hook = kind == Event::Kind::TriggerEnter  ? "OnTriggerEnter"
                       : kind == Event::Kind::TriggerExit ? "OnTriggerExit"
                                                          : "OnCollisionEnter";
    ++sendDepth_;
    for (const Ref<GameObject>& target : targets) {
        GameObject* object = target.get();
        if (!object) {
            continue;
        }
        // Callbacks may add or remove components: call the ones there now.
        std::vector<Ref<Component>> components;
        components.reserve(object->components().size());
        for (const auto& c : object->components()) {
            components.emplace_back(c.get());
        }
        for (const Ref<Component>& ref : components) {
            // Checked before each component, because the one before may have destroyed either
            // collider; the second target then stops here too.
            if (!selfRef || !otherRef) {
                break;
            }
            Component* c = ref.get();
            if (!c) {
                continue;
            }
            Collider& o = *otherRef;
            scene_.Guard(*c, hook, [&] {
                switch (kind) {
                    case Event::Kind::TriggerEnter:
                        c->OnTriggerEnter(o);
                        break;
                    case Event::Kind::TriggerExit:
                        c->OnTriggerExit(o);
                        break;
                    case Event::Kind::CollisionEnter:
                        c->OnCollisionEnter(*collision);
                        break;
                }
            });
        }
    }
    // Only the outermost Send flushes, so an exit caused by one component waits until the others
    // have heard the current event.
    if (--sendDepth_ == 0) {
        FlushDeferredExits();
    }
}

}  // namespace kivo
