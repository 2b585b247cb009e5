/*
 * Gives colliders and rigid bodies their Bullet objects and keeps the two matched as the scene
 * changes. A collider joins the nearest registered body at or above it, or sits in a waiting list
 * until PlaceWaiting makes it static; Detach undoes either. AddBody claims the colliders below it,
 * builds one shape from them and then enters the simulation, while RemoveBody leaves it and hands
 * the colliders on. A body's shape, pose and mass are set before Bullet gets it and its gravity
 * after, so a shape change goes through RebuildShape, which takes a live body out and puts it
 * back.
 */
#include "platform/physics/BodyRegistry.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/JointRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleepTracker.h"

namespace kivo {

using bullet::GroupOf;
using bullet::MaskOf;
using bullet::ToBt;
using bullet::ToGlm;

namespace {

// For a unit quaternion, w near 1 or near -1 means no turn, since q and -q are the same rotation;
// hence the outer fabs.
bool IsIdentity(const Vector3& p, const Quaternion& r) {
    return glm::length(p) < 1e-6f && std::fabs(std::fabs(r.w) - 1.0f) < 1e-6f;
}

// The axes (bits 0-2: x, y, z) a body with these constraints may turn about.
int FreeTurnAxes(RigidbodyConstraints constraints) {
    const RigidbodyConstraints frozen[3] = {RigidbodyConstraints::FreezeRotationX,
                                            RigidbodyConstraints::FreezeRotationY,
                                            RigidbodyConstraints::FreezeRotationZ};
    int axes = 0;
    for (int i = 0; i < 3; ++i) {
        // With X and Z frozen only bit 1 is set and the result is 2; with nothing frozen it is 7.
        if (!HasFlag(constraints, frozen[i])) {
            axes |= 1 << i;
        }
    }
    return axes;
}

// A shape at `offset` from the body's origin turns about the origin's axes as
// about its own when the offset lies on every axis the body may turn about: a
// body that cannot turn, or an upright runner turning about the vertical with
// its capsule above its feet.
bool OffsetOnTurnAxes(const Vector3& offset, int freeAxes) {
    for (int i = 0; i < 3; ++i) {
        if (!(freeAxes & (1 << i))) {
            continue;
        }
        // Offset (0, 1, 0) passes when y alone is free, as its x and z are zero. Were x free too,
        // the y part of 1 would lie off the x axis and the answer would be false. With no free
        // axis the loop checks nothing and any offset passes.
        for (int k = 0; k < 3; ++k) {
            if (k != i && std::fabs(offset[k]) > 1e-6f) {
                return false;
            }
        }
    }
    return true;
}

// Takes `item` (listed once) out of `list`, keeping the order. Searched from
// the back, where the latest stand: a course is taken down newest block first.
template <typename T>
void EraseListed(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend()) {
        // A reverse iterator's base() points one past its element, so it is advanced once first to
        // erase the element found. An item that is not listed leaves the list as it was.
        list.erase(std::next(it).base());
    }
}

}  // namespace

// --- Colliders ----------------------------------------------------------

void PhysicsWorld::BodyRegistry::AddCollider(Collider& c) {
    if (c.world_) {
        return;
    }
    c.world_ = &world_;
    AttachLater(c);
}

bool PhysicsWorld::BodyRegistry::RemoveCollider(Collider& c) {
    if (c.world_ != &world_) {
        return false;
    }
    // A waiting collider has no body, object or shape yet, so once it is off the list the Detach
    // below finds nothing to undo but the resets.
    if (c.waiting_) {
        StopWaiting(c);
    }
    Rigidbody* body = c.body_;
    if (body && body->inWorld_ && !c.isTrigger_ && body->gameObject().pendingDestroy()) {
        // The body goes in the same destroy: it is not reshaped on the way.
        Detach(c, false);
        LeaveShapeless(*body);
    } else {
        Detach(c);
    }
    c.world_ = nullptr;
    return true;
}

void PhysicsWorld::BodyRegistry::LeaveShapeless(Rigidbody& b) {
    // The body may have been using the shape that Detach has just freed, so it is switched to the
    // shared empty one. Its colliders_ list is kept, which is what lets RebuildShape restore a
    // body that stays.
    b.body_->setCollisionShape(&bullet_.empty);
    b.shapeColliders_.clear();
    // A hierarchy with several colliders comes here once for each; the body is listed once and so
    // rebuilt once.
    if (std::find(shapeless_.begin(), shapeless_.end(), &b) == shapeless_.end()) {
        shapeless_.push_back(&b);
    }
}

void PhysicsWorld::BodyRegistry::ColliderChanged(Collider& c) {
    if (c.waiting_) {
        return;  // built when it is placed
    }
    // The body is looked up afresh and the shape made at the present scale. A collider without a
    // body becomes static again at once here, without another wait.
    Detach(c);
    Attach(c);
}

// Reads c.body_, so it has to run after the collider's body is set or cleared. A solid collider on
// a body gets the BodyTrigger kind as well, but its proxy is not hung on a Bullet object here: the
// body's own proxy stands for it.
void PhysicsWorld::BodyRegistry::UpdateColliderProxy(Collider& c) {
    c.proxy_.collider = &c;
    c.proxy_.layer = c.gameObject().layer();
    c.proxy_.trigger = c.isTrigger_;
    c.proxy_.body = c.body_;
    c.proxy_.dynamic = c.body_ && !c.body_->isKinematic_;
    c.proxy_.kind = c.body_ ? PhysicsProxy::Kind::BodyTrigger : PhysicsProxy::Kind::StaticCollider;
}

// Walks from the collider's own object up to the root and takes the first body registered with
// this world. A body whose world_ is already cleared is passed over, which RemoveBody relies on
// when it hands its colliders on.
Rigidbody* PhysicsWorld::BodyRegistry::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = ComponentAs<Rigidbody>(component.get());
            if (body && body->world_ == &world_) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::BodyRegistry::Attach(Collider& c) {
    if (Rigidbody* body = FindBody(c)) {
        AttachToBody(c, *body);
    } else {
        MakeStatic(c);
    }
}

void PhysicsWorld::BodyRegistry::AttachLater(Collider& c) {
    if (Rigidbody* body = FindBody(c)) {
        AttachToBody(c, *body);
    } else {
        Wait(c);
    }
}

void PhysicsWorld::BodyRegistry::Wait(Collider& c) {
    c.body_ = nullptr;
    c.waiting_ = true;
    // The slot lets StopWaiting find the entry without a search. It holds as long as entries keep
    // their index, so a removal leaves a null instead of shifting the rest.
    c.waitingSlot_ = waiting_.size();
    waiting_.push_back(&c);
    ++waitingCount_;
}

void PhysicsWorld::BodyRegistry::StopWaiting(Collider& c) {
    c.waiting_ = false;
    waiting_[c.waitingSlot_] = nullptr;
    --waitingCount_;
    // Without a step in between (a course built and taken down again) the
    // holes are closed up now and then, in order.
    if (waitingCount_ * 2 < waiting_.size() && waiting_.size() > 64) {
        // With 100 slots the 51st removal leaves 49 entries, 98 is below 100, and the list shrinks
        // to 49. The entries have moved, so their slots are numbered again. Lists of 64 or fewer
        // keep their holes until PlaceWaiting.
        std::erase(waiting_, nullptr);
        for (size_t i = 0; i < waiting_.size(); ++i) {
            waiting_[i]->waitingSlot_ = i;
        }
    }
}

void PhysicsWorld::BodyRegistry::PlaceWaiting() {
    if (!shapeless_.empty()) {
        std::vector<Rigidbody*> reshaping;
        // The list is emptied before the work starts, so a body is not left marked as shapeless
        // once its shape is back.
        reshaping.swap(shapeless_);
        for (Rigidbody* b : reshaping) {
            RebuildShape(*b);
        }
    }
    if (waiting_.empty()) {
        return;
    }
    std::vector<Collider*> placing;
    // The slots held by these colliders mean nothing after the swap, so from here on they must not
    // go through StopWaiting; waiting_ is cleared as each is placed.
    placing.swap(waiting_);
    waitingCount_ = 0;
    for (Collider* c : placing) {
        if (!c) {
            continue;
        }
        c->waiting_ = false;
        MakeStatic(*c);
    }
}

void PhysicsWorld::BodyRegistry::MakeStatic(Collider& c) {
    const Transform& t = c.transform();
    c.body_ = nullptr;
    // The pose, scale and stamp used for the build are kept together: a transform whose stamp
    // still equals placedStamp_ has not moved since the static object was made.
    c.placedPosition_ = t.position();
    c.placedRotation_ = t.rotation();
    c.placedScale_ = t.lossyScale();
    c.placedStamp_ = t.poseStamp();
    c.shape_ = c.MakeShape(c.placedScale_);
    UpdateColliderProxy(c);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    // The centre is scaled, then turned, then moved. An unturned collider at (5, 0, 0) with centre
    // (0, 1, 0) and scale (1, 2, 1) puts its object at (5, 2, 0).
    object->setWorldTransform(ToBt(
        c.placedPosition_ + c.placedRotation_ * (c.center_ * c.placedScale_), c.placedRotation_));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setActivationState(ISLAND_SLEEPING);
    object->setUserPointer(&c.proxy_);
    bullet_.world.addCollisionObject(object.get(), GroupOf(c.proxy_.layer), MaskOf(true));
    sleep_.WakeAround(*object);
    c.object_ = std::move(object);
    statics_.push_back(&c);
}

void PhysicsWorld::BodyRegistry::AttachToBody(Collider& c, Rigidbody& body, bool rebuild) {
    c.body_ = &body;
    body.colliders_.push_back(&c);
    const Transform& t = c.transform();
    const Transform& bt = body.transform();
    Quaternion inv = glm::inverse(bt.rotation());
    c.placedScale_ = t.lossyScale();
    Vector3 center = t.position() + t.rotation() * (c.center_ * c.placedScale_);
    // The collider's centre in the body's frame. For a body at (1, 0, 0) turned 90 degrees about
    // z, a centre at (1, 2, 0) is (0, 2, 0) away and becomes (2, 0, 0). The body's scale is left
    // out of the frame because lossyScale has already put it into the shape and the centre.
    c.localPosition_ = inv * (center - bt.position());
    c.localRotation_ = glm::normalize(inv * t.rotation());
    c.placedPosition_ = t.position();
    c.placedRotation_ = t.rotation();
    c.shape_ = c.MakeShape(c.placedScale_);
    UpdateColliderProxy(c);
    if (!c.isTrigger_) {
        if (rebuild) {
            RebuildShape(body);
        }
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
    // PlaceTriggers comes before the add so that the object enters the broadphase at its true
    // place; it skips colliders without an object, so object_ is set first. When the body is not
    // in the simulation, EnterWorld adds the trigger later.
    if (body.inWorld_) {
        sleep_.Wake(body);
        PlaceTriggers(body);
        bullet_.world.addCollisionObject(c.object_.get(), GroupOf(c.proxy_.layer),
                                         MaskOf(body.detectCollisions_));
    }
}

// Undoes AttachToBody or MakeStatic but leaves world_ and the waiting list alone, so the caller
// either attaches the collider again or clears world_. With `rebuild` false the body may still
// point at this collider's shape, and the caller must give it another one.
void PhysicsWorld::BodyRegistry::Detach(Collider& c, bool rebuild) {
    if (Rigidbody* body = c.body_) {
        std::erase(body->colliders_, &c);
        // Bullet gives an object a broadphase handle while it is in a world, so this tells whether
        // there is anything to remove.
        if (c.object_ && c.object_->getBroadphaseHandle()) {
            bullet_.world.removeCollisionObject(c.object_.get());
        }
        c.body_ = nullptr;
        if (rebuild && !c.isTrigger_) {
            RebuildShape(*body);
        }
    } else if (c.object_) {
        // Done while the object is still in the world and can be searched around; what rested on
        // it has to wake and fall.
        sleep_.WakeAround(*c.object_);
        bullet_.world.removeCollisionObject(c.object_.get());
        EraseListed(statics_, &c);
    }
    c.object_.reset();
    // Freed last, after RebuildShape has taken the body off it: a Bullet body or compound holds a
    // bare pointer to the shape.
    c.shape_.reset();
}

// --- Bodies -------------------------------------------------------------

void PhysicsWorld::BodyRegistry::AddBody(Rigidbody& b) {
    if (b.world_) {
        return;
    }
    b.world_ = &world_;
    bodies_.push_back(&b);
    b.proxy_.kind = PhysicsProxy::Kind::Body;
    b.proxy_.body = &b;
    b.proxy_.shapeColliders = &b.shapeColliders_;
    // The Bullet body outlives RemoveBody and is used again when the body is added back. It has no
    // motion state, so its pose is written directly, by EnterWorld at first.
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, &bullet_.empty);
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b.proxy_);
    }
    // Colliders below that belonged to a body further up, or were static, join this one.
    std::vector<Collider*> claimed;
    // world_ is set by now, which is why `b` is passed as the root: its own registration would
    // otherwise end the walk at once.
    CollectClaimed(b.gameObject(), b, true, claimed);
    for (Collider* c : claimed) {
        if (c->waiting_) {
            StopWaiting(*c);
        } else {
            Detach(*c);
        }
        AttachToBody(*c, b, false);  // the shape is built once, below
    }
    // Comes before RefreshBody so that the body enters with its real shape and the inertia worked
    // out from it. The body is not in the simulation yet, so nothing is removed and added back.
    RebuildShape(b);
    RefreshBody(b);
    joints_.RefreshJointsOf(b);
}

void PhysicsWorld::BodyRegistry::CollectClaimed(GameObject& o, const Rigidbody& b, bool isRoot,
                                                std::vector<Collider*>& out) const {
    // Another registered body at or below a child object owns everything beneath it, so the walk
    // turns back there. The test covers all components before any collider is taken, whatever
    // their order on the object.
    if (!isRoot) {
        for (const auto& component : o.components()) {
            auto* other = ComponentAs<Rigidbody>(component.get());
            if (other && other->world_ == &world_) {
                return;
            }
        }
    }
    for (const auto& component : o.components()) {
        auto* c = ComponentAs<Collider>(component.get());
        if (c && c->world_ == &world_ && c->body_ != &b) {
            out.push_back(c);
        }
    }
    for (Transform* child : o.transform().children()) {
        CollectClaimed(child->gameObject(), b, false, out);
    }
}

void PhysicsWorld::BodyRegistry::RemoveBody(Rigidbody& b) {
    if (b.world_ != &world_) {
        return;
    }
    // Leaving comes first, while the collider list and joints are still whole: LeaveWorld needs
    // the list to take the triggers out.
    if (b.inWorld_) {
        LeaveWorld(b);
    }
    joints_.ForgetBody(b);
    // Cleared before the colliders are attached again, or FindBody would hand them straight back
    // to this body.
    b.world_ = nullptr;
    EraseListed(bodies_, &b);
    EraseListed(shapeless_, &b);
    // Its colliders go to the next body up, or become static; its shape goes
    // with them, not rebuilt as each leaves.
    std::vector<Collider*> colliders;
    // Moved to a local list because Detach erases from colliders_, which would upset a loop over
    // it. The shape is swapped for the empty one before Detach frees the shapes it was made of.
    colliders.swap(b.colliders_);
    b.body_->setCollisionShape(&bullet_.empty);
    b.compound_.reset();
    b.shapeColliders_.clear();
    b.hasShapeOffset_ = false;
    for (Collider* c : colliders) {
        Detach(*c, false);
        AttachLater(*c);
    }
}

void PhysicsWorld::BodyRegistry::RefreshBody(Rigidbody& b) {
    // A kinematic body that detects no collisions has nothing to do in the simulation and stays
    // out. Any other goes out and in again, so that its layer, mask, mass and flags are read anew;
    // its velocity crosses over in storedVelocity_ and storedAngularVelocity_.
    bool simulated = b.world_ == &world_ && !(b.isKinematic_ && !b.detectCollisions_);
    if (b.inWorld_) {
        LeaveWorld(b, simulated);
    }
    if (simulated) {
        EnterWorld(b);
    }
}

void PhysicsWorld::BodyRegistry::EnterWorld(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    const Transform& t = b.transform();
    b.NoteLastPose();
    b.simPosition_ = b.lastPosition_;
    b.simRotation_ = b.lastRotation_;
    btTransform pose = b.SimPose(b.lastPosition_, b.lastRotation_);
    // The interpolation pose and velocities are reset along with the pose, so nothing remains of
    // where the body was when it last left.
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.proxy_.layer = b.gameObject().layer();
    ApplyMassAndFlags(b);
    // May call RebuildShape when the frozen axes have changed. inWorld_ is still false at this
    // point, so that call does not add the body ahead of the addRigidBody below.
    ApplyFactors(b);
    sleep_.Prepare(b);
    rb.clearForces();
    bullet_.world.addRigidBody(&rb, GroupOf(b.proxy_.layer), MaskOf(b.detectCollisions_));
    // Adding a dynamic body makes Bullet give it the world's gravity unless its flag forbids that,
    // so the body's own setting is applied afterwards.
    ApplyGravity(b);
    if (b.isKinematic_) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // The factor is 0 on a frozen axis: a stored velocity of (3, 2, 0) with y frozen comes
        // back as (3, 0, 0).
        rb.setLinearVelocity(ToBt(b.storedVelocity_) * rb.getLinearFactor());
        rb.setAngularVelocity(ToBt(b.storedAngularVelocity_) * rb.getAngularFactor());
    }
    b.inWorld_ = true;
    b.depth_ = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        ++b.depth_;
    }
    // Inserting after the last body of equal depth keeps parents ahead of children: into depths 0,
    // 1, 1, 2 a body of depth 1 goes at index 3.
    auto at =
        std::upper_bound(liveBodies_.begin(), liveBodies_.end(), b.depth_,
                         [](int depth, const Rigidbody* other) { return depth < other->depth_; });
    liveBodies_.insert(at, &b);
    PlaceTriggers(b);
    for (Collider* c : b.colliders_) {
        if (c->isTrigger_ && c->object_) {
            c->proxy_.dynamic = !b.isKinematic_;
            bullet_.world.addCollisionObject(c->object_.get(), GroupOf(c->proxy_.layer),
                                             MaskOf(b.detectCollisions_));
        }
    }
    joints_.RefreshJointsOf(b);
}

void PhysicsWorld::BodyRegistry::LeaveWorld(Rigidbody& b, bool inPlace) {
    btRigidBody& rb = *b.body_;
    // Joints go first, since a Bullet constraint must not outlive its body's stay in the world.
    joints_.DropJointsOf(b);
    for (Collider* c : b.colliders_) {
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            bullet_.world.removeCollisionObject(c->object_.get());
        }
    }
    // A body that is kinematic by now keeps no velocity, so it starts from rest if it is simulated
    // later.
    if (b.isKinematic_) {
        b.storedVelocity_ = Vector3(0);
        b.storedAngularVelocity_ = Vector3(0);
    } else {
        b.storedVelocity_ = ToGlm(rb.getLinearVelocity());
        b.storedAngularVelocity_ = ToGlm(rb.getAngularVelocity());
    }
    sleep_.WakeAround(rb, inPlace);
    sleep_.Forget(b);
    bullet_.world.removeRigidBody(&rb);
    b.inWorld_ = false;
    EraseListed(liveBodies_, &b);
}

void PhysicsWorld::BodyRegistry::ThawFrozen() {
    std::vector<Rigidbody*> thawing;
    std::vector<Rigidbody*> jointed;
    // Thawing a body can queue the frozen ones jointed to it, so the tracker is asked again until
    // it has none. In a chain A-B-C, A queues B, and B queues C a round later.
    while (sleep_.TakeThawing(thawing)) {
        for (Rigidbody* b : thawing) {
            if (!b->frozen_ || !b->inWorld_) {
                continue;
            }
            b->SetIsKinematic(false);
            sleep_.Wake(*b);
            // What sleeps on it may now be moved; the frozen bodies around it
            // thaw only when it pushes into them.
            sleep_.WakeAround(*b->body_, true);
            jointed.clear();
            joints_.JointedBodies(*b, jointed);
            for (Rigidbody* other : jointed) {
                if (other->frozen_) {
                    sleep_.Thaw(*other);
                }
            }
        }
    }
}

void PhysicsWorld::BodyRegistry::RebuildShape(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    bool wasIn = b.inWorld_;
    // The pose without the old shape offset, taken before the offset is replaced; the new
    // simulated pose is worked out from it.
    btTransform bodyPose = b.BodyPose(rb.getWorldTransform());
    if (wasIn) {
        sleep_.WakeAround(rb);
        // Bullet holds contacts and bounds made for the old shape, so the body is out of the world
        // while its shape changes.
        bullet_.world.removeRigidBody(&rb);
    }
    b.shapeColliders_.clear();
    for (Collider* c : b.colliders_) {
        if (!c->isTrigger_) {
            b.shapeColliders_.push_back(c);
        }
    }
    bool hadOffset = b.hasShapeOffset_;
    Vector3 oldOffsetPosition = b.shapeOffsetPosition_;
    Quaternion oldOffsetRotation = b.shapeOffsetRotation_;
    b.hasShapeOffset_ = false;
    // Remembered because the choice of shape below depends on it; ApplyFactors compares it to see
    // when the choice is out of date.
    b.shapeBuiltTurnAxes_ = FreeTurnAxes(b.constraints_);
    std::unique_ptr<btCollisionShape> compound;
    btCollisionShape* shape = &bullet_.empty;
    Collider* only = b.shapeColliders_.size() == 1 ? b.shapeColliders_[0] : nullptr;
    // A lone shape at the origin is used as it is. A capsule centred at (0, 1, 0) on the body's
    // own object is also used directly while x and z turning are frozen; with them free it goes
    // into a compound of one, which keeps the body turning about its origin.
    if (only && IsIdentity(only->localPosition_, only->localRotation_)) {
        shape = only->shape_.get();
    } else if (only && &only->gameObject() == &b.gameObject() &&
               OffsetOnTurnAxes(only->localPosition_, b.shapeBuiltTurnAxes_)) {
        // Off the origin but fixed to it, and turning as the body does about
        // it: the simulated pose carries the offset.
        shape = only->shape_.get();
        b.SetShapeOffset(only->localPosition_, only->localRotation_);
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
    // The body gets its new shape before the assignment below frees the old compound.
    rb.setCollisionShape(shape);
    b.compound_ = std::move(compound);
    bool offsetChanged = hadOffset != b.hasShapeOffset_ ||
                         (b.hasShapeOffset_ && (oldOffsetPosition != b.shapeOffsetPosition_ ||
                                                oldOffsetRotation != b.shapeOffsetRotation_));
    if (offsetChanged) {
        // Moves the simulated pose, not the body: at (4, 0, 0), unturned, gaining an offset of (0,
        // 1, 0) puts the Bullet body at (4, 1, 0), and BodyPose still leads back to (4, 0, 0).
        btTransform pose = bodyPose * b.ShapeOffset();
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
    }
    ApplyMassAndFlags(b);
    if (wasIn) {
        bullet_.world.addRigidBody(&rb, GroupOf(b.proxy_.layer), MaskOf(b.detectCollisions_));
        ApplyGravity(b);
        if (offsetChanged) {
            // Joint frames are held in the simulated body's frame.
            joints_.RefreshJointsOf(b);
        }
    }
}

void PhysicsWorld::BodyRegistry::ApplyMassAndFlags(Rigidbody& b) {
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
        if (shape && shape != &bullet_.empty) {
            // Without a real shape the inertia stays zero, which Bullet takes as a body that
            // torque cannot turn.
            shape->calculateLocalInertia(b.mass_, inertia);
        }
        rb.setMassProps(b.mass_, inertia);
        // Fast bodies are swept so that a hard push cannot carry them through a wall.
        btVector3 lo, hi;
        btTransform identity;
        identity.setIdentity();
        if (shape && shape != &bullet_.empty) {
            shape->getAabb(identity, lo, hi);
            btVector3 size = hi - lo;
            // Half the thinnest side of the bounds. A shape of 1 by 2 by 0.4 is swept once it
            // moves more than 0.2 in a step, with a sphere of radius 0.16.
            btScalar smallest = std::min({size.x(), size.y(), size.z()}) * btScalar(0.5);
            rb.setCcdMotionThreshold(smallest);
            rb.setCcdSweptSphereRadius(smallest * btScalar(0.8));
        }
    }
    // Written after setMassProps, which marks a body of mass 0 as static; the flags worked out
    // above leave a kinematic body kinematic alone.
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    b.proxy_.dynamic = !b.isKinematic_;
    for (Collider* c : b.colliders_) {
        c->proxy_.dynamic = !b.isKinematic_;
    }
}

void PhysicsWorld::BodyRegistry::ApplyGravity(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    if (b.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(bullet_.world.getGravity());
    } else {
        // Zero gravity is not enough by itself: without the flag, Bullet would set the world's
        // gravity again when the body is next added.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::BodyRegistry::ApplyFactors(Rigidbody& b) {
    using RC = RigidbodyConstraints;
    auto free = [&b](RC flag) { return HasFlag(b.constraints_, flag) ? btScalar(0) : btScalar(1); };
    b.body_->setLinearFactor(
        btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
    b.body_->setAngularFactor(
        btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
    // Freeing x on an upright capsule, say, means its offset can no longer be carried by the pose,
    // so the shape is chosen again. RebuildShape does not call back here, so this ends after one
    // round.
    if (b.shapeBuiltTurnAxes_ != FreeTurnAxes(b.constraints_)) {
        RebuildShape(b);
    }
}

void PhysicsWorld::BodyRegistry::PlaceTriggers(Rigidbody& b) {
    // The triggers of a sleeping body sleep with it.
    bool asleep = SleepTracker::Asleep(b);
    b.triggersAsleep_ = asleep;
    int state = asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    btTransform pose;
    bool posed = false;  // most bodies (a ragdoll's limbs) have no trigger
    for (Collider* c : b.colliders_) {
        if (c->isTrigger_ && c->object_) {
            if (!posed) {
                pose = b.BodyPose(b.body_->getWorldTransform());
                posed = true;
            }
            c->object_->setWorldTransform(pose * ToBt(c->localPosition_, c->localRotation_));
            if (c->object_->getActivationState() != state) {
                // Forced because setActivationState leaves an object in DISABLE_DEACTIVATION as it
                // is, and an awake trigger could then not be put to sleep.
                c->object_->forceActivationState(state);
            }
        }
    }
}

void PhysicsWorld::BodyRegistry::Teleport(Rigidbody& b, const Vector3& position,
                                          const Quaternion& rotation) {
    btRigidBody& rb = *b.body_;
    // Called before the move, so that it is the neighbours at the old place that wake.
    sleep_.WakeAround(rb);
    sleep_.Moved(b);
    btTransform pose = b.SimPose(position, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    Transform& t = b.transform();
    t.SetPositionAndRotation(position, rotation);
    // Follows the transform's move so that the pose noted is the new one.
    b.NoteLastPose();
    b.simPosition_ = position;
    b.simRotation_ = rotation;
    PlaceTriggers(b);
    // Bounds are refreshed now so that a ray cast before the next step finds the body at its new
    // place. The body has to be in the simulation, as Bullet needs its broadphase handle here.
    bullet_.world.updateSingleAabb(&rb);
    for (Collider* c : b.colliders_) {
        if (c->object_ && c->object_->getBroadphaseHandle()) {
            bullet_.world.updateSingleAabb(c->object_.get());
        }
    }
}

// Takes everything down directly instead of through RemoveBody and Detach, which would rebuild
// shapes, wake neighbours and turn the colliders static on the way.
void PhysicsWorld::BodyRegistry::ReleaseAll() {
    btDiscreteDynamicsWorld& w = bullet_.world;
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
        // The Bullet body stays with its Rigidbody, while the colliders' shapes and the world's
        // empty one do not, so no pointer to them is kept. RebuildShape sets a shape again if the
        // body is added to a world later.
        b->body_->setCollisionShape(nullptr);
        b->compound_.reset();
        b->hasShapeOffset_ = false;
        b->inWorld_ = false;
        b->world_ = nullptr;
    }
    for (Collider* c : statics_) {
        release(c);
    }
    for (Collider* c : waiting_) {
        if (!c) {
            continue;
        }
        // Waiting colliders have no object or shape to release, so clearing their marks is enough.
        c->waiting_ = false;
        c->world_ = nullptr;
    }
    waiting_.clear();
    waitingCount_ = 0;
    shapeless_.clear();
}

}  // namespace kivo
