/*
 * Keeps the joints of one physics world and builds, drops and rebuilds their Bullet constraints.
 * Refresh is the centre: it takes out the old constraint, checks that both bodies belong to this
 * world, fixes the rest frames once, and adds a new constraint only when the bodies are in the
 * simulation. A joint can therefore be registered and idle, with world_ set but active_ false. The
 * registry holds plain pointers, so a joint must be removed before its memory goes.
 */
#include "platform/physics/JointRegistry.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleepTracker.h"

namespace kivo {

using bullet::ToBt;

namespace {

// Builds two perpendicular unit vectors: x along the axis, y as the part of the hint at right
// angles to x. When the hint is nearly parallel to x, that part vanishes and another direction
// stands in. Axis (0, 2, 0) with hint (0, 1, 0) gives x = (0, 1, 0) and y = 0; since |x.y| is not
// below 0.9, kRight becomes y.
void Orthonormal(const Vector3& axis, const Vector3& hint, Vector3& x, Vector3& y) {
    x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : math::kRight;
    y = hint - x * glm::dot(hint, x);
    if (glm::length(y) < 1e-4f) {
        Vector3 other = std::fabs(x.y) < 0.9f ? math::kUp : math::kRight;
        y = other - x * glm::dot(other, x);
    }
    y = glm::normalize(y);
}

}  // namespace

void PhysicsWorld::JointRegistry::Add(Joint& j) {
    // A joint that already has a world is left alone, so adding it twice does not list it twice.
    if (j.world_) {
        return;
    }
    j.world_ = &world_;
    joints_.push_back(&j);
    Refresh(j);
}

void PhysicsWorld::JointRegistry::Remove(Joint& j) {
    if (j.world_ != &world_) {
        return;
    }
    if (j.active_) {
        // Waking reads body_ and builtConnected_, so it has to come before they are cleared below.
        Wake(j);
        bullet_.world.removeConstraint(j.constraint_.get());
    }
    j.constraint_.reset();
    j.active_ = false;
    j.body_ = nullptr;
    j.builtConnected_ = nullptr;
    j.world_ = nullptr;
    std::erase(joints_, &j);
}

void PhysicsWorld::JointRegistry::Refresh(Joint& j) {
    if (j.active_) {
        Wake(j);
        bullet_.world.removeConstraint(j.constraint_.get());
        j.active_ = false;
    }
    j.constraint_.reset();
    j.body_ = nullptr;
    j.builtConnected_ = nullptr;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody_.get();
    // hasConnectedBody_ tells a joint tied to the world from one whose connected body is gone: the
    // first goes on with a null b, the second stops here and stays idle.
    if (!a || a->world_ != &world_ || (j.hasConnectedBody_ && (!b || b->world_ != &world_)) ||
        a == b) {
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
        // Undoes the body's pose without its scale: a body at (2, 0, 0) with no rotation and an
        // anchor at (2, 1, 0) gives (0, 1, 0).
        j.framePositionA_ = invA * (anchor - ta.position());
        j.frameRotationA_ = glm::normalize(invA * frame);
        if (b) {
            const Transform& tb = b->transform();
            Quaternion invB = glm::inverse(tb.rotation());
            j.framePositionB_ = invB * (anchor - tb.position());
            j.frameRotationB_ = glm::normalize(invB * frame);
        } else {
            // Without a connected body the other side is Bullet's fixed body, so the world-space
            // frame is used as it is.
            j.framePositionB_ = anchor;
            j.frameRotationB_ = frame;
        }
        j.framesReady_ = true;
    }
    // The rest frames are kept even when the joint must wait here; a later refresh builds the
    // constraint from them and not from the poses of that time.
    if (!a->inWorld_ || (b && !b->inWorld_)) {
        return;
    }
    btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    // The frames are held against the bodies' poses; Bullet's are the shapes'.
    btTransform frameA = a->ShapeOffset().inverse() * ToBt(j.framePositionA_, j.frameRotationA_);
    btTransform frameB = ToBt(j.framePositionB_, j.frameRotationB_);
    if (b) {
        frameB = b->ShapeOffset().inverse() * frameB;
    }
    j.constraint_ = j.MakeConstraint(*a->body_, rbB, frameA, frameB);
    // Bullet's second argument turns off collisions between the linked bodies, hence the negation.
    bullet_.world.addConstraint(j.constraint_.get(), !j.enableCollision_);
    j.active_ = true;
    Wake(j);
}

// Matches by game object and connectedBody_ rather than body_, because an idle joint may have a
// null body_ and still needs its chance to be built.
void PhysicsWorld::JointRegistry::RefreshJointsOf(const Rigidbody& b) {
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint* j = joints_[i];
        if (&j->gameObject() == &b.gameObject() || j->connectedBody_.get() == &b) {
            Refresh(*j);
        }
    }
}

void PhysicsWorld::JointRegistry::JointedBodies(const Rigidbody& b,
                                                std::vector<Rigidbody*>& out) const {
    for (const Joint* j : joints_) {
        Rigidbody* own = j->GetComponent<Rigidbody>();
        Rigidbody* connected = j->connectedBody_.get();
        if (own == &b && connected) {
            out.push_back(connected);
        } else if (connected == &b && own) {
            out.push_back(own);
        }
    }
}

// Leaves body_ and builtConnected_ set, so a joint can still be matched to its bodies afterwards;
// ForgetBody clears them.
void PhysicsWorld::JointRegistry::DropJointsOf(const Rigidbody& b) {
    for (Joint* j : joints_) {
        if (j->active_ && (j->body_ == &b || j->builtConnected_ == &b)) {
            Wake(*j);
            bullet_.world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->active_ = false;
        }
    }
}

void PhysicsWorld::JointRegistry::ForgetBody(const Rigidbody& b) {
    for (Joint* j : joints_) {
        if (j->body_ == &b || j->builtConnected_ == &b) {
            j->body_ = nullptr;
            j->builtConnected_ = nullptr;
        }
    }
}

void PhysicsWorld::JointRegistry::ReleaseAll() {
    for (Joint* j : joints_) {
        if (j->active_) {
            bullet_.world.removeConstraint(j->constraint_.get());
        }
        j->constraint_.reset();
        j->active_ = false;
        j->body_ = nullptr;
        j->builtConnected_ = nullptr;
        // With world_ null, a joint that outlives the world makes no call back into it from its
        // destructor.
        j->world_ = nullptr;
    }
}

void PhysicsWorld::JointRegistry::Wake(Joint& j) {
    if (j.body_) {
        sleep_.Wake(*j.body_);
    }
    if (j.builtConnected_) {
        sleep_.Wake(*j.builtConnected_);
    }
}

}  // namespace kivo
