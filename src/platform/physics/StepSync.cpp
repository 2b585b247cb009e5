/*
 * Movement flows into Bullet before a step and back into the transforms after it. Static colliders
 * go first, then the bodies, parents before children; whatever the registry must rebuild is
 * collected on the way and handed over once that loop has ended. The last pose noted for a body
 * ties the two halves together: a transform that differs from it was moved by something else, so
 * each write to a body's transform here is followed by NoteLastPose.
 */
#include "platform/physics/StepSync.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleepTracker.h"

namespace kivo {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// Exact equality, with no tolerance: the smallest change counts as a move, and so does a
// quaternion with its sign flipped, though it turns the same way.
bool SamePose(const Vector3& p, const Quaternion& r, const Vector3& p2, const Quaternion& r2) {
    return p == p2 && r == r2;
}

}  // namespace

void PhysicsWorld::StepSync::BeforeStep(float dt) {
    btDiscreteDynamicsWorld& w = bullet_.world;

    // Static colliders that code moved, rescaled or moved to another layer.
    changedColliders_.clear();
    for (Collider* c : bodies_.statics()) {
        const Transform& t = c->transform();
        if (c->gameObject().layer() != c->proxy_.layer) {
            changedColliders_.push_back(c);
            continue;
        }
        const uint64_t stamp = t.poseStamp();
        if (stamp == c->placedStamp_) {
            continue;  // not moved since it was placed
        }
        if (t.lossyScale() != c->placedScale_) {
            changedColliders_.push_back(c);
            continue;
        }
        Vector3 p = t.position();
        Quaternion r = t.rotation();
        if (!SamePose(p, r, c->placedPosition_, c->placedRotation_)) {
            c->placedPosition_ = p;
            c->placedRotation_ = r;
            // Called on both sides of the box update: first for sleepers around the old place,
            // then for those around the new one. The second call needs updateSingleAabb before it,
            // as the broadphase box is what it tests.
            sleep_.WakeAround(*c->object_);
            // The centre is scaled, then turned: centre (1, 0, 0) at scale 2, turned 90 degrees
            // about z, puts the object at p + (0, 2, 0).
            c->object_->setWorldTransform(ToBt(p + r * (c->center_ * c->placedScale_), r));
            w.updateSingleAabb(c->object_.get());
            sleep_.WakeAround(*c->object_);
        }
        c->placedStamp_ = stamp;
    }
    for (Collider* c : changedColliders_) {
        bodies_.ColliderChanged(*c);
    }

    // Bodies, parents first: moves from code, pending moves, drag.
    changedBodies_.clear();
    for (Rigidbody* b : bodies_.liveBodies()) {
        btRigidBody& rb = *b->body_;
        Transform& t = b->transform();
        if (b->gameObject().layer() != b->proxy_.layer) {
            changedBodies_.push_back(b);
        }
        bool movedByCode = !b->AtLastPose();
        Vector3 p = t.position();
        Quaternion r = t.rotation();
        bool moved = movedByCode;
        if (movedByCode) {
            sleep_.WakeAround(rb);
        }
        if (b->hasMovePosition_ || b->hasMoveRotation_) {
            btTransform simulated = b->BodyPose(rb.getWorldTransform());
            // A half left unset keeps its present value: with only a position pending, toR is
            // fromR. The start is the transform if code moved it, otherwise the simulated pose.
            Vector3 fromP = movedByCode ? p : ToGlm(simulated.getOrigin());
            Quaternion fromR = movedByCode ? r : ToGlm(simulated.getRotation());
            Vector3 toP = b->hasMovePosition_ ? b->movePosition_ : fromP;
            Quaternion toR = b->hasMoveRotation_ ? b->moveRotation_ : fromR;
            b->hasMovePosition_ = b->hasMoveRotation_ = false;
            if (!movedByCode && !SamePose(toP, toR, fromP, fromR)) {
                sleep_.WakeAround(rb);
                moved = true;
            }
            if (b->isKinematic_) {
                // The step derives the velocity from the previous pose to this one.
                if (movedByCode) {
                    // Without this the jump made by code would count as speed: moved by code from
                    // 0 to 10 with 10.1 pending, a step of 0.02 gives 5 rather than 505.
                    rb.setInterpolationWorldTransform(b->SimPose(fromP, fromR));
                }
                rb.setWorldTransform(b->SimPose(toP, toR));
                t.SetPositionAndRotation(toP, toR);
                b->NoteLastPose();
            } else {
                // Setting both transforms makes this a jump that adds no velocity. The object's
                // own transform is not written here; AfterStep does that for an awake body.
                btTransform pose = b->SimPose(toP, toR);
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
                if (movedByCode) {
                    b->NoteLastPose();
                }
            }
        } else if (movedByCode) {
            btTransform pose = b->SimPose(p, r);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            b->NoteLastPose();
        }
        if (!b->isKinematic_) {
            btVector3 v = rb.getLinearVelocity();
            if (b->drag_ > 0) {
                // Dividing keeps the direction however large the drag: drag 2 with dt 0.02 divides
                // by 1.04, so 10 becomes about 9.62.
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
            // Child poses are measured against the last pose, which by now matches the body's
            // transform even when a pending move has yet to reach it.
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
                // The tolerance absorbs rounding in the relative pose; an exact test could keep
                // waking a body whose children never moved.
                if (glm::length(lp - c->localPosition_) > 1e-5f ||
                    glm::length(glm::vec4(lr.x - c->localRotation_.x, lr.y - c->localRotation_.y,
                                          lr.z - c->localRotation_.z, lr.w - c->localRotation_.w)) >
                        1e-5f) {
                    c->localPosition_ = lp;
                    c->localRotation_ = lr;
                    sleep_.WakeAround(rb);
                    moved = true;
                    compound->updateChildTransform(static_cast<int>(i), ToBt(lp, lr));
                }
            }
        }
        if (moved) {
            sleep_.Moved(*b);
        }
        // The triggers of a body asleep where it was stay where they are.
        if (moved || !b->triggersAsleep_ || !SleepTracker::Asleep(*b)) {
            bodies_.PlaceTriggers(*b);
        }
    }
    for (Rigidbody* b : changedBodies_) {
        bodies_.RefreshBody(*b);
    }
}

void PhysicsWorld::StepSync::AfterStep() {
    sleep_.ForgetSleepers();
    for (Rigidbody* b : bodies_.liveBodies()) {
        const bool asleep = b->body_->getActivationState() == ISLAND_SLEEPING;
        if (b->isKinematic_ || asleep) {
            // A kinematic sleeper is left off the list unless frozen: its own move wakes it, not
            // its neighbours'.
            if (asleep && (!b->isKinematic_ || b->frozen_)) {
                sleep_.NoteSleeper(*b);
            }
            // It stays where it is: a body above it that the step moved
            // (written just before it) does not carry it along (a ragdoll
            // lying under the runner it fell from). Only code moves it.
            if (!b->AtLastPose()) {
                b->transform().SetPositionAndRotation(b->lastPosition_, b->lastRotation_);
                b->NoteLastPose();
            }
            continue;
        }
        btTransform pose = b->BodyPose(b->body_->getWorldTransform());
        Vector3 p = ToGlm(pose.getOrigin());
        Quaternion r = ToGlm(pose.getRotation());
        // Both tests are needed: the simulated pose may be unchanged while a parent written
        // earlier in this loop has carried the transform away.
        if (SamePose(p, r, b->simPosition_, b->simRotation_) && b->AtLastPose()) {
            continue;  // at rest and untouched
        }
        b->transform().SetPositionAndRotation(p, r);
        b->simPosition_ = p;
        b->simRotation_ = r;
        b->NoteLastPose();
    }
}

}  // namespace kivo
