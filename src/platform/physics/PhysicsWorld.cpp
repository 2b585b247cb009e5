#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <optional>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

int GroupOf(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}
// Objects that detect collisions see every group; the others see none and so
// never pair (and are not hit by rays).
int MaskOf(bool detectCollisions) {
    return detectCollisions ? -1 : 0;
}

const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}
const PhysicsProxy* ProxyOf(const btBroadphaseProxy* proxy) {
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// The collider behind a collision object (and a child index for a body's compound shape).
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const PhysicsProxy* proxy = ProxyOf(object);
    if (!proxy) {
        return nullptr;
    }
    if (proxy->kind != PhysicsProxy::Kind::Body) {
        return proxy->collider;
    }
    const auto& list = *proxy->shapeColliders;
    if (list.size() == 1) {
        return list[0];
    }
    if (childIndex < 0 || childIndex >= static_cast<int>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(childIndex)];
}

uint64_t KeyOf(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

bool SamePose(const Vector3& p, const Quaternion& r, const Vector3& p2, const Quaternion& r2) {
    return p == p2 && r == r2;
}

bool IsIdentity(const Vector3& p, const Quaternion& r) {
    return glm::length(p) < 1e-6f && std::fabs(std::fabs(r.w) - 1.0f) < 1e-6f;
}

void Orthonormal(const Vector3& axis, const Vector3& hint, Vector3& x, Vector3& y) {
    x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : math::kRight;
    y = hint - x * glm::dot(hint, x);
    if (glm::length(y) < 1e-4f) {
        Vector3 other = std::fabs(x.y) < 0.9f ? math::kUp : math::kRight;
        y = other - x * glm::dot(other, x);
    }
    y = glm::normalize(y);
}

// Pairs are made only where something can happen: a contact needs a
// non-kinematic body, an overlap event needs a trigger and a body. A body's
// own colliders never meet, and the layer matrix has the last word.
struct PairFilter : btOverlapFilterCallback {
    const uint32_t* layerCollides = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const PhysicsProxy* a = ProxyOf(p0);
        const PhysicsProxy* b = ProxyOf(p1);
        if (!a || !b) {
            return false;
        }
        if (a->body && a->body == b->body) {
            return false;
        }
        if (!a->dynamic && !b->dynamic) {
            bool overlap = (a->trigger || b->trigger) && (a->body || b->body);
            if (!overlap) {
                return false;
            }
        }
        return (layerCollides[a->layer] >> b->layer) & 1u;
    }
};

bool AcceptsHit(const Collider* c, int layerMask, bool triggers) {
    if (!c || (c->isTrigger() && !triggers)) {
        return false;
    }
    return (static_cast<unsigned>(layerMask) >> static_cast<unsigned>(c->gameObject().layer())) &
           1u;
}

bool NeedsRay(const btBroadphaseProxy* p, int layerMask, bool triggers) {
    if (p->m_collisionFilterMask == 0) {
        return false;  // collision detection is off
    }
    const PhysicsProxy* proxy = ProxyOf(p);
    if (!proxy) {
        return false;
    }
    // A body's colliders are told apart per hit.
    return proxy->kind == PhysicsProxy::Kind::Body ||
           AcceptsHit(proxy->collider, layerMask, triggers);
}

int ChildIndexOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool withTriggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return NeedsRay(p, layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ColliderOf(r.m_collisionObject, ChildIndexOf(r));
        if (!AcceptsHit(c, layerMask, triggers)) {
            return m_closestHitFraction;
        }
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int layerMask;
    bool triggers;
    Collider* hit = nullptr;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, int mask, bool withTriggers)
        : rayFrom(from), rayTo(to), layerMask(mask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return NeedsRay(p, layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ColliderOf(r.m_collisionObject, ChildIndexOf(r));
        if (!AcceptsHit(c, layerMask, triggers)) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        hits.push_back({c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    btVector3 rayFrom, rayTo;
    int layerMask;
    bool triggers;
    std::vector<Hit> hits;
};

// The stretch of a ray that a query tests: from its origin along its
// direction, as far as maxDistance and the world's limit allow; nothing for a
// ray of no length or no direction.
struct RaySpan {
    btVector3 from, to;
    float length;
};

std::optional<RaySpan> SpanOf(const Ray& ray, float maxDistance) {
    float length = std::min(maxDistance, Physics::kMaxRayDistance);
    if (!(length > 0) || glm::length(ray.direction) < 1e-8f) {
        return std::nullopt;
    }
    Vector3 dir = glm::normalize(ray.direction);
    return RaySpan{ToBt(ray.origin), ToBt(ray.origin + dir * length), length};
}

// The sleeping objects a broadphase query finds: bodies, and the triggers
// that sleep with their bodies.
struct SleeperCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* p = ProxyOf(object);
        if (p && p->body && p->dynamic && object->getActivationState() == ISLAND_SLEEPING) {
            sleepers.push_back(p->body);
        }
        return true;
    }
    std::vector<Rigidbody*> sleepers;
};

// Below these speeds for two seconds a body falls asleep. Bullet's defaults
// (0.8 m/s, 1 rad/s) would stop a slowly sliding box dead.
constexpr btScalar kSleepLinearSpeed = 0.1f;
constexpr btScalar kSleepAngularSpeed = 0.1f;

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape empty;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(layerCollides_), std::end(layerCollides_), 0xFFFFFFFFu);
    impl_->filter.layerCollides = layerCollides_;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
    // Static objects are re-boxed only when they move.
    impl_->world.setForceUpdateAllAabbs(false);
    // Overlaps are removed by position correction alone (split impulse), fast
    // enough that a body moved into a wall every step is held at its surface.
    // Correcting every overlap this way (not only deep ones) also keeps a
    // landing body from bouncing off the surface it landed on.
    btContactSolverInfo& solver = impl_->world.getSolverInfo();
    solver.m_erp2 = 0.8f;
    solver.m_splitImpulsePenetrationThreshold = 0;
}

PhysicsWorld::~PhysicsWorld() {
    btDiscreteDynamicsWorld& w = impl_->world;
    for (Joint* j : joints_) {
        if (j->active_) {
            w.removeConstraint(j->constraint_.get());
        }
        j->constraint_.reset();
        j->active_ = false;
        j->body_ = nullptr;
        j->builtConnected_ = nullptr;
        j->world_ = nullptr;
    }
    auto release = [&w](Collider* c) {
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            w.removeCollisionObject(c->object_.get());
        }
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->world_ = nullptr;
    };
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) {
            w.removeRigidBody(b->body_.get());
        }
        for (Collider* c : b->colliders_) {
            release(c);
        }
        b->colliders_.clear();
        b->shapeColliders_.clear();
        b->body_->setCollisionShape(nullptr);
        b->compound_.reset();
        b->inWorld_ = false;
        b->world_ = nullptr;
    }
    for (Collider* c : statics_) {
        release(c);
    }
}

int PhysicsWorld::collisionObjectCount() const {
    return impl_->world.getNumCollisionObjects();
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity_ = value;
    // Bullet hands the new gravity to awake bodies only.
    for (Rigidbody* b : liveBodies_) {
        Wake(*b);
    }
    impl_->world.setGravity(ToBt(value));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        return;
    }
    uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        layerCollides_[layer1] &= ~bit2;
        layerCollides_[layer2] &= ~bit1;
    } else {
        layerCollides_[layer1] |= bit2;
        layerCollides_[layer2] |= bit1;
    }
    // Existing pairs of those layers are made again under the new rule.
    btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const PhysicsProxy* p = ProxyOf(objects[i]);
        if (p && (p->layer == layer1 || p->layer == layer2)) {
            WakeAround(*objects[i]);
            impl_->world.refreshBroadphaseProxy(objects[i]);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        return false;
    }
    return !((layerCollides_[layer1] >> layer2) & 1u);
}

// --- Colliders ----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.world_) {
        return;
    }
    c.world_ = this;
    Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
    if (c.world_ != this) {
        return;
    }
    Detach(c);
    c.world_ = nullptr;
    DeliverRemovalExits(c, notify);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    Detach(c);
    Attach(c);
}

void PhysicsWorld::UpdateColliderProxy(Collider& c) {
    c.proxy_.collider = &c;
    c.proxy_.layer = c.gameObject().layer();
    c.proxy_.trigger = c.isTrigger_;
    c.proxy_.body = c.body_;
    c.proxy_.dynamic = c.body_ && !c.body_->isKinematic_;
    c.proxy_.kind = c.body_ ? PhysicsProxy::Kind::BodyTrigger : PhysicsProxy::Kind::StaticCollider;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->world_ == this) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& c) {
    if (Rigidbody* body = FindBody(c)) {
        AttachToBody(c, *body);
    } else {
        MakeStatic(c);
    }
}

void PhysicsWorld::MakeStatic(Collider& c) {
    const Transform& t = c.transform();
    c.body_ = nullptr;
    c.placedPosition_ = t.position();
    c.placedRotation_ = t.rotation();
    c.placedScale_ = t.lossyScale();
    c.shape_ = c.MakeShape(c.placedScale_);
    UpdateColliderProxy(c);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    object->setWorldTransform(ToBt(
        c.placedPosition_ + c.placedRotation_ * (c.center_ * c.placedScale_), c.placedRotation_));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setActivationState(ISLAND_SLEEPING);
    object->setUserPointer(&c.proxy_);
    impl_->world.addCollisionObject(object.get(), GroupOf(c.proxy_.layer), MaskOf(true));
    WakeAround(*object);
    c.object_ = std::move(object);
    statics_.push_back(&c);
}

void PhysicsWorld::AttachToBody(Collider& c, Rigidbody& body) {
    c.body_ = &body;
    body.colliders_.push_back(&c);
    const Transform& t = c.transform();
    const Transform& bt = body.transform();
    Quaternion inv = glm::inverse(bt.rotation());
    c.placedScale_ = t.lossyScale();
    Vector3 center = t.position() + t.rotation() * (c.center_ * c.placedScale_);
    c.localPosition_ = inv * (center - bt.position());
    c.localRotation_ = glm::normalize(inv * t.rotation());
    c.placedPosition_ = t.position();
    c.placedRotation_ = t.rotation();
    c.shape_ = c.MakeShape(c.placedScale_);
    UpdateColliderProxy(c);
    if (!c.isTrigger_) {
        RebuildShape(body);
        return;
    }
    // A trigger on a body is an object of its own that moves with the body.
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->forceActivationState(DISABLE_DEACTIVATION);
    object->setUserPointer(&c.proxy_);
    c.object_ = std::move(object);
    if (body.inWorld_) {
        Wake(body);
        PlaceTriggers(body);
        impl_->world.addCollisionObject(c.object_.get(), GroupOf(c.proxy_.layer),
                                        MaskOf(body.detectCollisions_));
    }
}

void PhysicsWorld::Detach(Collider& c) {
    if (Rigidbody* body = c.body_) {
        std::erase(body->colliders_, &c);
        if (c.object_ && c.object_->getBroadphaseHandle()) {
            impl_->world.removeCollisionObject(c.object_.get());
        }
        c.body_ = nullptr;
        if (!c.isTrigger_) {
            RebuildShape(*body);
        }
    } else if (c.object_) {
        WakeAround(*c.object_);
        impl_->world.removeCollisionObject(c.object_.get());
        std::erase(statics_, &c);
    }
    c.object_.reset();
    c.shape_.reset();
}

// --- Bodies -------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.world_) {
        return;
    }
    b.world_ = this;
    bodies_.push_back(&b);
    b.proxy_.kind = PhysicsProxy::Kind::Body;
    b.proxy_.body = &b;
    b.proxy_.shapeColliders = &b.shapeColliders_;
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, &impl_->empty);
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b.proxy_);
    }
    // Colliders below that belonged to a body further up, or were static, join this one.
    std::vector<Collider*> claimed;
    std::function<void(GameObject&, bool)> visit = [&](GameObject& o, bool isRoot) {
        if (!isRoot) {
            for (const auto& component : o.components()) {
                auto* other = dynamic_cast<Rigidbody*>(component.get());
                if (other && other->world_ == this) {
                    return;
                }
            }
        }
        for (const auto& component : o.components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (c && c->world_ == this && c->body_ != &b) {
                claimed.push_back(c);
            }
        }
        for (Transform* child : o.transform().children()) {
            visit(child->gameObject(), false);
        }
    };
    visit(b.gameObject(), true);
    for (Collider* c : claimed) {
        Detach(*c);
        AttachToBody(*c, b);
    }
    RebuildShape(b);
    RefreshBody(b);
    RefreshJointsOf(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.world_ != this) {
        return;
    }
    if (b.inWorld_) {
        LeaveWorld(b);
    }
    for (Joint* j : joints_) {
        if (j->body_ == &b || j->builtConnected_ == &b) {
            j->body_ = nullptr;
            j->builtConnected_ = nullptr;
        }
    }
    b.world_ = nullptr;
    std::erase(bodies_, &b);
    // Its colliders go to the next body up, or become static.
    std::vector<Collider*> colliders = b.colliders_;
    for (Collider* c : colliders) {
        Detach(*c);
        Attach(*c);
    }
    b.body_->setCollisionShape(&impl_->empty);
    b.compound_.reset();
    b.shapeColliders_.clear();
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
    if (b.inWorld_) {
        LeaveWorld(b);
    }
    bool simulated = b.world_ == this && !(b.isKinematic_ && !b.detectCollisions_);
    if (simulated) {
        EnterWorld(b);
    }
}

void PhysicsWorld::EnterWorld(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    const Transform& t = b.transform();
    b.lastPosition_ = t.position();
    b.lastRotation_ = t.rotation();
    b.simPosition_ = b.lastPosition_;
    b.simRotation_ = b.lastRotation_;
    btTransform pose = ToBt(b.lastPosition_, b.lastRotation_);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.proxy_.layer = b.gameObject().layer();
    ApplyMassAndFlags(b);
    ApplyFactors(b);
    // A kinematic body stays awake so that it wakes what it pushes.
    rb.forceActivationState(b.isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.setDeactivationTime(0);
    rb.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    rb.clearForces();
    impl_->world.addRigidBody(&rb, GroupOf(b.proxy_.layer), MaskOf(b.detectCollisions_));
    ApplyGravity(b);
    if (b.isKinematic_) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setLinearVelocity(ToBt(b.storedVelocity_) * rb.getLinearFactor());
        rb.setAngularVelocity(ToBt(b.storedAngularVelocity_) * rb.getAngularFactor());
    }
    b.inWorld_ = true;
    b.depth_ = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        ++b.depth_;
    }
    auto at =
        std::upper_bound(liveBodies_.begin(), liveBodies_.end(), b.depth_,
                         [](int depth, const Rigidbody* other) { return depth < other->depth_; });
    liveBodies_.insert(at, &b);
    PlaceTriggers(b);
    for (Collider* c : b.colliders_) {
        if (c->isTrigger_ && c->object_) {
            c->proxy_.dynamic = !b.isKinematic_;
            impl_->world.addCollisionObject(c->object_.get(), GroupOf(c->proxy_.layer),
                                            MaskOf(b.detectCollisions_));
        }
    }
    RefreshJointsOf(b);
}

void PhysicsWorld::LeaveWorld(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    DropJointsOf(b);
    for (Collider* c : b.colliders_) {
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            impl_->world.removeCollisionObject(c->object_.get());
        }
    }
    if (b.isKinematic_) {
        b.storedVelocity_ = Vector3(0);
        b.storedAngularVelocity_ = Vector3(0);
    } else {
        b.storedVelocity_ = ToGlm(rb.getLinearVelocity());
        b.storedAngularVelocity_ = ToGlm(rb.getAngularVelocity());
    }
    WakeAround(rb);
    impl_->world.removeRigidBody(&rb);
    b.inWorld_ = false;
    std::erase(liveBodies_, &b);
}

void PhysicsWorld::RebuildShape(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    bool wasIn = b.inWorld_;
    if (wasIn) {
        WakeAround(rb);
        impl_->world.removeRigidBody(&rb);
    }
    b.shapeColliders_.clear();
    for (Collider* c : b.colliders_) {
        if (!c->isTrigger_) {
            b.shapeColliders_.push_back(c);
        }
    }
    std::unique_ptr<btCollisionShape> compound;
    btCollisionShape* shape = &impl_->empty;
    if (b.shapeColliders_.size() == 1 &&
        IsIdentity(b.shapeColliders_[0]->localPosition_, b.shapeColliders_[0]->localRotation_)) {
        shape = b.shapeColliders_[0]->shape_.get();
    } else if (!b.shapeColliders_.empty()) {
        auto c =
            std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapeColliders_.size()));
        for (Collider* child : b.shapeColliders_) {
            c->addChildShape(ToBt(child->localPosition_, child->localRotation_),
                             child->shape_.get());
        }
        shape = c.get();
        compound = std::move(c);
    }
    rb.setCollisionShape(shape);
    b.compound_ = std::move(compound);
    ApplyMassAndFlags(b);
    if (wasIn) {
        impl_->world.addRigidBody(&rb, GroupOf(b.proxy_.layer), MaskOf(b.detectCollisions_));
        ApplyGravity(b);
    }
}

void PhysicsWorld::ApplyMassAndFlags(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    btCollisionShape* shape = rb.getCollisionShape();
    if (b.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCcdMotionThreshold(0);
    } else {
        btVector3 inertia(0, 0, 0);
        if (shape && shape != &impl_->empty) {
            shape->calculateLocalInertia(b.mass_, inertia);
        }
        rb.setMassProps(b.mass_, inertia);
        // Fast bodies are swept so that a hard push cannot carry them through a wall.
        btVector3 lo, hi;
        btTransform identity;
        identity.setIdentity();
        if (shape && shape != &impl_->empty) {
            shape->getAabb(identity, lo, hi);
            btVector3 size = hi - lo;
            btScalar smallest = std::min({size.x(), size.y(), size.z()}) * btScalar(0.5);
            rb.setCcdMotionThreshold(smallest);
            rb.setCcdSweptSphereRadius(smallest * btScalar(0.8));
        }
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    b.proxy_.dynamic = !b.isKinematic_;
    for (Collider* c : b.colliders_) {
        c->proxy_.dynamic = !b.isKinematic_;
    }
}

void PhysicsWorld::ApplyGravity(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    if (b.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(gravity_));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ApplyFactors(Rigidbody& b) {
    using RC = RigidbodyConstraints;
    auto free = [&b](RC flag) { return HasFlag(b.constraints_, flag) ? btScalar(0) : btScalar(1); };
    b.body_->setLinearFactor(
        btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
    b.body_->setAngularFactor(
        btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
}

void PhysicsWorld::PlaceTriggers(Rigidbody& b) {
    const btTransform& pose = b.body_->getWorldTransform();
    // The triggers of a sleeping body sleep with it.
    int state = b.IsSleeping() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    for (Collider* c : b.colliders_) {
        if (c->isTrigger_ && c->object_) {
            c->object_->setWorldTransform(pose * ToBt(c->localPosition_, c->localRotation_));
            if (c->object_->getActivationState() != state) {
                c->object_->forceActivationState(state);
            }
        }
    }
}

void PhysicsWorld::Teleport(Rigidbody& b, const Vector3& position, const Quaternion& rotation) {
    btRigidBody& rb = *b.body_;
    WakeAround(rb);
    btTransform pose = ToBt(position, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    Transform& t = b.transform();
    t.SetPositionAndRotation(position, rotation);
    b.lastPosition_ = t.position();
    b.lastRotation_ = t.rotation();
    b.simPosition_ = position;
    b.simRotation_ = rotation;
    PlaceTriggers(b);
    impl_->world.updateSingleAabb(&rb);
    for (Collider* c : b.colliders_) {
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            impl_->world.updateSingleAabb(c->object_.get());
        }
    }
}

// --- Joints -------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.world_) {
        return;
    }
    j.world_ = this;
    joints_.push_back(&j);
    RefreshJoint(j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j.world_ != this) {
        return;
    }
    if (j.active_) {
        WakeJoint(j);
        impl_->world.removeConstraint(j.constraint_.get());
    }
    j.constraint_.reset();
    j.active_ = false;
    j.body_ = nullptr;
    j.builtConnected_ = nullptr;
    j.world_ = nullptr;
    std::erase(joints_, &j);
}

void PhysicsWorld::RefreshJoint(Joint& j) {
    if (j.active_) {
        WakeJoint(j);
        impl_->world.removeConstraint(j.constraint_.get());
        j.active_ = false;
    }
    j.constraint_.reset();
    j.body_ = nullptr;
    j.builtConnected_ = nullptr;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody_.get();
    if (!a || a->world_ != this || (j.hasConnectedBody_ && (!b || b->world_ != this)) || a == b) {
        return;
    }
    j.body_ = a;
    j.builtConnected_ = b;
    if (!j.framesReady_) {
        // The poses now are the joint's rest pose.
        const Transform& ta = a->transform();
        Vector3 anchor = j.transform().TransformPoint(j.anchor_);
        Vector3 x, y;
        Orthonormal(j.transform().TransformDirection(j.axis_),
                    j.transform().TransformDirection(j.secondaryAxis()), x, y);
        Quaternion frame = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
        Quaternion invA = glm::inverse(ta.rotation());
        j.framePositionA_ = invA * (anchor - ta.position());
        j.frameRotationA_ = glm::normalize(invA * frame);
        if (b) {
            const Transform& tb = b->transform();
            Quaternion invB = glm::inverse(tb.rotation());
            j.framePositionB_ = invB * (anchor - tb.position());
            j.frameRotationB_ = glm::normalize(invB * frame);
        } else {
            j.framePositionB_ = anchor;
            j.frameRotationB_ = frame;
        }
        j.framesReady_ = true;
    }
    if (!a->inWorld_ || (b && !b->inWorld_)) {
        return;
    }
    btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = j.MakeConstraint(*a->body_, rbB, ToBt(j.framePositionA_, j.frameRotationA_),
                                     ToBt(j.framePositionB_, j.frameRotationB_));
    impl_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
    j.active_ = true;
    WakeJoint(j);
}

void PhysicsWorld::RefreshJointsOf(const Rigidbody& b) {
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint* j = joints_[i];
        if (&j->gameObject() == &b.gameObject() || j->connectedBody_.get() == &b) {
            RefreshJoint(*j);
        }
    }
}

void PhysicsWorld::DropJointsOf(const Rigidbody& b) {
    for (Joint* j : joints_) {
        if (j->active_ && (j->body_ == &b || j->builtConnected_ == &b)) {
            WakeJoint(*j);
            impl_->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->active_ = false;
        }
    }
}

void PhysicsWorld::WakeJoint(Joint& j) {
    if (j.body_) {
        Wake(*j.body_);
    }
    if (j.builtConnected_) {
        Wake(*j.builtConnected_);
    }
}

// --- Sleep --------------------------------------------------------------

void PhysicsWorld::Wake(Rigidbody& b) {
    if (b.inWorld_ && !b.isKinematic_) {
        b.body_->activate(true);
    }
}

void PhysicsWorld::WakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* handle = object.getBroadphaseHandle();
    if (!anyAsleep_ || !handle) {
        return;
    }
    SleeperCallback callback;
    impl_->broadphase.aabbTest(handle->m_aabbMin, handle->m_aabbMax, callback);
    for (Rigidbody* b : callback.sleepers) {
        Wake(*b);
    }
}

// --- The step -----------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    SyncBeforeStep(dt);
    impl_->world.stepSimulation(dt, 0);
    SyncAfterStep();
    CollectTouches();
    DiffPairs();
    Deliver();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    btDiscreteDynamicsWorld& w = impl_->world;

    // Static colliders that code moved, rescaled or moved to another layer.
    changedColliders_.clear();
    for (Collider* c : statics_) {
        const Transform& t = c->transform();
        Vector3 p = t.position();
        Quaternion r = t.rotation();
        if (c->gameObject().layer() != c->proxy_.layer || t.lossyScale() != c->placedScale_) {
            changedColliders_.push_back(c);
        } else if (!SamePose(p, r, c->placedPosition_, c->placedRotation_)) {
            c->placedPosition_ = p;
            c->placedRotation_ = r;
            WakeAround(*c->object_);
            c->object_->setWorldTransform(ToBt(p + r * (c->center_ * c->placedScale_), r));
            w.updateSingleAabb(c->object_.get());
            WakeAround(*c->object_);
        }
    }
    for (Collider* c : changedColliders_) {
        ColliderChanged(*c);
    }

    // Bodies, parents first: moves from code, pending moves, drag.
    changedBodies_.clear();
    for (Rigidbody* b : liveBodies_) {
        btRigidBody& rb = *b->body_;
        Transform& t = b->transform();
        if (b->gameObject().layer() != b->proxy_.layer) {
            changedBodies_.push_back(b);
        }
        Vector3 p = t.position();
        Quaternion r = t.rotation();
        bool movedByCode = !SamePose(p, r, b->lastPosition_, b->lastRotation_);
        if (movedByCode) {
            WakeAround(rb);
        }
        if (b->hasMovePosition_ || b->hasMoveRotation_) {
            Vector3 fromP = movedByCode ? p : ToGlm(rb.getWorldTransform().getOrigin());
            Quaternion fromR = movedByCode ? r : ToGlm(rb.getWorldTransform().getRotation());
            Vector3 toP = b->hasMovePosition_ ? b->movePosition_ : fromP;
            Quaternion toR = b->hasMoveRotation_ ? b->moveRotation_ : fromR;
            b->hasMovePosition_ = b->hasMoveRotation_ = false;
            if (!movedByCode && !SamePose(toP, toR, fromP, fromR)) {
                WakeAround(rb);
            }
            if (b->isKinematic_) {
                // The step derives the velocity from the previous pose to this one.
                if (movedByCode) {
                    rb.setInterpolationWorldTransform(ToBt(fromP, fromR));
                }
                rb.setWorldTransform(ToBt(toP, toR));
                t.SetPositionAndRotation(toP, toR);
                b->lastPosition_ = t.position();
                b->lastRotation_ = t.rotation();
            } else {
                btTransform pose = ToBt(toP, toR);
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
                if (movedByCode) {
                    b->lastPosition_ = p;
                    b->lastRotation_ = r;
                }
            }
        } else if (movedByCode) {
            btTransform pose = ToBt(p, r);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            b->lastPosition_ = p;
            b->lastRotation_ = r;
        }
        if (!b->isKinematic_) {
            btVector3 v = rb.getLinearVelocity();
            if (b->drag_ > 0) {
                v *= btScalar(1) / (btScalar(1) + b->drag_ * dt);
                rb.setLinearVelocity(v);
            }
            if (b->angularDrag_ > 0) {
                rb.setAngularVelocity(rb.getAngularVelocity() /
                                      (btScalar(1) + b->angularDrag_ * dt));
            }
            b->preStepVelocity_ = ToGlm(v);
        }
        // Colliders on child objects that moved against the body.
        if (b->compound_) {
            auto* compound = static_cast<btCompoundShape*>(b->compound_.get());
            Quaternion inv = glm::inverse(b->lastRotation_);
            for (size_t i = 0; i < b->shapeColliders_.size(); ++i) {
                Collider* c = b->shapeColliders_[i];
                if (&c->gameObject() == &b->gameObject()) {
                    continue;
                }
                const Transform& ct = c->transform();
                Vector3 cp = ct.position();
                Quaternion cr = ct.rotation();
                Vector3 center = cp + cr * (c->center_ * c->placedScale_);
                Vector3 lp = inv * (center - b->lastPosition_);
                Quaternion lr = glm::normalize(inv * cr);
                if (glm::length(lp - c->localPosition_) > 1e-5f ||
                    glm::length(glm::vec4(lr.x - c->localRotation_.x, lr.y - c->localRotation_.y,
                                          lr.z - c->localRotation_.z, lr.w - c->localRotation_.w)) >
                        1e-5f) {
                    c->localPosition_ = lp;
                    c->localRotation_ = lr;
                    WakeAround(rb);
                    compound->updateChildTransform(static_cast<int>(i), ToBt(lp, lr));
                }
            }
        }
        PlaceTriggers(*b);
    }
    for (Rigidbody* b : changedBodies_) {
        RefreshBody(*b);
    }
}

void PhysicsWorld::SyncAfterStep() {
    anyAsleep_ = false;
    for (Rigidbody* b : liveBodies_) {
        if (b->isKinematic_) {
            continue;
        }
        if (b->body_->getActivationState() == ISLAND_SLEEPING) {
            anyAsleep_ = true;
            continue;  // stays where it fell asleep
        }
        const btTransform& pose = b->body_->getWorldTransform();
        Vector3 p = ToGlm(pose.getOrigin());
        Quaternion r = ToGlm(pose.getRotation());
        if (SamePose(p, r, b->simPosition_, b->simRotation_) &&
            SamePose(b->transform().position(), b->transform().rotation(), b->lastPosition_,
                     b->lastRotation_)) {
            continue;  // at rest and untouched
        }
        Transform& t = b->transform();
        t.SetPositionAndRotation(p, r);
        b->simPosition_ = p;
        b->simRotation_ = r;
        b->lastPosition_ = t.position();
        b->lastRotation_ = t.rotation();
    }
}

void PhysicsWorld::CollectTouches() {
    touches_.clear();
    btCollisionDispatcher& d = impl_->dispatcher;
    int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        uint64_t last = 0;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kContactMargin) {
                continue;
            }
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) {
                continue;
            }
            uint64_t key = KeyOf(a->id_, b->id_);
            if (key == last) {
                continue;
            }
            last = key;
            bool aIsBody0 = a->id_ < b->id_;
            if (!aIsBody0) {
                std::swap(a, b);
            }
            touches_.push_back({key, a, b, i, a->isTrigger_ || b->isTrigger_, aIsBody0});
        }
    }
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touches_.erase(std::unique(touches_.begin(), touches_.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touches_.end());
}

bool PhysicsWorld::Resting(const ActivePair& p) const {
    auto objectOf = [](const Collider& c) -> const btCollisionObject* {
        if (c.body_ && !c.isTrigger_) {
            return c.body_->inWorld_ ? c.body_->body_.get() : nullptr;
        }
        return c.object_ && c.object_->getBroadphaseHandle() ? c.object_.get() : nullptr;
    };
    const btCollisionObject* a = objectOf(*p.a);
    const btCollisionObject* b = objectOf(*p.b);
    if (!a || !b || a->isActive() || b->isActive()) {
        return false;
    }
    return !a->isStaticObject() || !b->isStaticObject();
}

void PhysicsWorld::DiffPairs() {
    nextActive_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    while (i < active_.size() || j < touches_.size()) {
        if (j == touches_.size() || (i < active_.size() && active_[i].key < touches_[j].key)) {
            const ActivePair& p = active_[i++];
            // Nothing moved between a sleeping body and what it rests on or
            // in: the pair goes on even if Bullet has no manifold for it.
            if (Resting(p)) {
                nextActive_.push_back(p);
                continue;
            }
            if (p.trigger && (p.announcedA || p.announcedB)) {
                Event e{Event::Kind::TriggerExit, p.key, p.a, p.b, {}, {}};
                e.toA = p.announcedA;
                e.toB = p.announcedB;
                events_.push_back(std::move(e));
            }
        } else if (i == active_.size() || touches_[j].key < active_[i].key) {
            const Touch& t = touches_[j++];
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
            nextActive_.push_back(active_[i]);
            ++i;
            ++j;
        }
    }
    active_.swap(nextActive_);
}

Vector3 PhysicsWorld::VelocityOf(const Collider& c) const {
    const Rigidbody* b = c.body_;
    if (!b || !b->inWorld_) {
        return Vector3(0);
    }
    return b->isKinematic_ ? ToGlm(b->body_->getLinearVelocity()) : b->preStepVelocity_;
}

void PhysicsWorld::FillCollision(Event& e, const Touch& t) const {
    const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(t.manifold);
    Collider& a = *t.a;
    Collider& b = *t.b;
    e.forA.collider = &b;
    e.forA.gameObject = &b.gameObject();
    e.forA.rigidbody = b.body_;
    e.forB.collider = &a;
    e.forB.gameObject = &a.gameObject();
    e.forB.rigidbody = a.body_;
    e.forA.relativeVelocity = VelocityOf(b) - VelocityOf(a);
    e.forB.relativeVelocity = -e.forA.relativeVelocity;
    int n = 0;
    for (int k = 0; k < m->getNumContacts() && n < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kContactMargin) {
            continue;
        }
        // The normal on the manifold's second object points towards the first.
        Vector3 towardsBody0 = ToGlm(pt.m_normalWorldOnB);
        Vector3 point = ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * btScalar(0.5));
        float separation = pt.getDistance();
        Vector3 towardsA = t.aIsBody0 ? towardsBody0 : -towardsBody0;
        e.forA.contacts[static_cast<size_t>(n)] = {point, towardsA, separation};
        e.forB.contacts[static_cast<size_t>(n)] = {point, -towardsA, separation};
        ++n;
    }
    e.forA.contactCount = n;
    e.forB.contactCount = n;
}

PhysicsWorld::ActivePair* PhysicsWorld::FindActive(uint64_t key) {
    auto it = std::lower_bound(active_.begin(), active_.end(), key,
                               [](const ActivePair& p, uint64_t k) { return p.key < k; });
    return it != active_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Deliver() {
    if (events_.empty()) {
        return;
    }
    // Exits first, so that a body moving from one volume into the next leaves before it enters.
    for (Event& e : events_) {
        if (e.kind != Event::Kind::TriggerExit) {
            continue;
        }
        if (Collider* a = e.a.get(); e.toA && a && e.b) {
            Send(e.kind, *a, *e.b, nullptr);
        }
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
        if (--sendDepth_ == 0) {
            FlushDeferredExits();
        }
    }
    events_.clear();
}

void PhysicsWorld::DeliverEnter(Event& e, bool toA) {
    Collider* self = toA ? e.a.get() : e.b.get();
    Collider* other = toA ? e.b.get() : e.a.get();
    if (!self || !other) {
        return;  // destroyed by an earlier callback
    }
    ActivePair* p = FindActive(e.key);
    if (p) {
        // Once a side has heard the enter, it hears the exit too.
        (toA ? p->announcedA : p->announcedB) = true;
    }
    Send(e.kind, *self, *other, toA ? &e.forA : &e.forB);
    // A trigger pair that ended before this side heard it: the exit follows
    // at once, unless this side's own collider is the one that left.
    if (!p && e.kind == Event::Kind::TriggerEnter && self->world_ == this) {
        deferredExits_.push_back({Ref<Collider>(self), Ref<Collider>(other)});
    }
}

void PhysicsWorld::DeliverRemovalExits(Collider& removed, bool notify) {
    std::vector<Ref<Collider>> left;
    for (const ActivePair& p : active_) {
        if (p.a != &removed && p.b != &removed) {
            continue;
        }
        bool otherIsA = p.b == &removed;
        bool heard = otherIsA ? p.announcedA : p.announcedB;
        if (p.trigger && heard && notify) {
            left.emplace_back(otherIsA ? p.a : p.b);
        }
    }
    std::erase_if(active_,
                  [&removed](const ActivePair& p) { return p.a == &removed || p.b == &removed; });
    for (Ref<Collider>& other : left) {
        deferredExits_.push_back({std::move(other), Ref<Collider>(&removed)});
    }
    if (sendDepth_ == 0) {
        FlushDeferredExits();
    }
}

void PhysicsWorld::FlushDeferredExits() {
    if (flushing_) {
        return;
    }
    flushing_ = true;
    while (!deferredExits_.empty()) {
        std::vector<DeferredExit> exits;
        exits.swap(deferredExits_);
        for (const DeferredExit& e : exits) {
            if (e.self && e.other) {
                Send(Event::Kind::TriggerExit, *e.self, *e.other, nullptr);
            }
        }
    }
    flushing_ = false;
}

void PhysicsWorld::Send(Event::Kind kind, Collider& self, Collider& other,
                        const Collision* collision) {
    Ref<Collider> selfRef(&self);
    Ref<Collider> otherRef(&other);
    Ref<GameObject> targets[2] = {&self.gameObject(), nullptr};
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
    if (--sendDepth_ == 0) {
        FlushDeferredExits();
    }
}

// --- Queries ------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
    const std::optional<RaySpan> span = SpanOf(ray, maxDistance);
    if (!span) {
        return false;
    }
    ClosestRay callback(span->from, span->to, layerMask,
                        triggers == QueryTriggerInteraction::Collide);
    impl_->world.rayTest(span->from, span->to, callback);
    if (!callback.hasHit() || !callback.hit) {
        return false;
    }
    if (hit) {
        hit->collider = callback.hit;
        hit->point = ToGlm(callback.m_hitPointWorld);
        hit->normal = ToGlm(callback.m_hitNormalWorld.normalized());
        hit->distance = callback.m_closestHitFraction * span->length;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> out;
    const std::optional<RaySpan> span = SpanOf(ray, maxDistance);
    if (!span) {
        return out;
    }
    AllRays callback(span->from, span->to, layerMask, triggers == QueryTriggerInteraction::Collide);
    impl_->world.rayTest(span->from, span->to, callback);
    for (const auto& h : callback.hits) {
        RaycastHit r;
        r.collider = h.collider;
        r.point = ToGlm(span->from.lerp(span->to, h.fraction));
        r.normal = ToGlm(h.normal.normalized());
        r.distance = h.fraction * span->length;
        out.push_back(r);
    }
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return out;
}

}  // namespace kivo
