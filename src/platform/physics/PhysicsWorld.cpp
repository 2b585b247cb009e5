/*
 * Runs one Bullet world through parts that share it, for bodies, joints, sleep, stepping, contacts
 * and rays. Calls from the components go straight to the part concerned, while FixedStep takes the
 * parts through one step in a set order. Raycasts and object counts first place whatever waits in
 * the body registry, so they need no step in between. Layer rules are bit masks in the
 * BulletWorld, one for each layer, and both layers of a pair are changed together.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BodyRegistry.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/JointRegistry.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/SleepTracker.h"
#include "platform/physics/StepSync.h"

namespace kivo {

using bullet::ProxyOf;
using bullet::ToBt;

// In the order they are built (and the reverse of the order they go).
struct PhysicsWorld::Parts {
    // C++ initializes members in the order they are declared, whatever the order in this list.
    // Each part takes references to earlier ones, so moving a member below could hand a
    // constructor a part that does not exist yet.
    Parts(PhysicsWorld& world, Scene& scene)
        : bullet(world.gravity_),
          sleep(bullet),
          joints(world, bullet, sleep),
          bodies(world, bullet, sleep, joints),
          step(bullet, sleep, bodies),
          contacts(world, scene, bullet),
          rays(bullet) {}

    BulletWorld bullet;
    SleepTracker sleep;
    JointRegistry joints;
    BodyRegistry bodies;
    StepSync step;
    ContactTracker contacts;
    RayQuery rays;
};

// Parts reads gravity_ through the reference to this world, so gravity_ must be initialized before
// parts_.
PhysicsWorld::PhysicsWorld(Scene& scene) : parts_(std::make_unique<Parts>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Constraints point at the Bullet bodies they join, so they are taken out before the bodies
    // are released. Both calls come before parts_ itself is destroyed, while the Bullet world
    // still exists.
    parts_->joints.ReleaseAll();
    parts_->bodies.ReleaseAll();
}

// The order matters: waiting objects are placed first so that they take part in this step,
// AfterStep needs the finished simulation, and contacts are updated last, after the thawing.
void PhysicsWorld::FixedStep(float dt) {
    parts_->bodies.PlaceWaiting();
    parts_->step.BeforeStep(dt);
    parts_->bodies.ThawFrozen();
    parts_->bullet.dispatcher.ForgetTriggerPairs();
    // With zero as the number of substeps, Bullet advances by exactly dt in a single step and
    // neither saves up time nor interpolates. The caller is responsible for a steady dt.
    parts_->bullet.world.stepSimulation(dt, 0);
    parts_->step.AfterStep();
    parts_->sleep.ThawPushed();
    parts_->contacts.Update();
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity_ = value;
    // Bullet hands the new gravity to awake bodies only.
    for (Rigidbody* b : parts_->bodies.liveBodies()) {
        // Waking has to come before setGravity: a body still asleep at that call would keep its
        // old gravity.
        parts_->sleep.Wake(*b);
    }
    parts_->bullet.world.setGravity(ToBt(value));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Layers are bit positions in 32-bit masks; anything else would index outside the table or
    // shift too far.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        return;
    }
    uint32_t* layerCollides = parts_->bullet.layerCollides;
    uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        // Both entries change, so the answer does not depend on the order of the layers. Ignoring
        // 3 and 8 clears bit 8 in entry 3 and bit 3 in entry 8.
        layerCollides[layer1] &= ~bit2;
        layerCollides[layer2] &= ~bit1;
    } else {
        layerCollides[layer1] |= bit2;
        layerCollides[layer2] |= bit1;
    }
    // Existing pairs of those layers are made again under the new rule.
    parts_->bodies.PlaceWaiting();
    btDiscreteDynamicsWorld& world = parts_->bullet.world;
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const PhysicsProxy* p = ProxyOf(objects[i]);
        if (p && (p->layer == layer1 || p->layer == layer2)) {
            // Waking comes first, while the old pairs still exist; the refresh then replaces the
            // object's broadphase proxy and drops them.
            parts_->sleep.WakeAllAround(*objects[i]);
            world.refreshBroadphaseProxy(objects[i]);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        return false;
    }
    // A set bit means the layers collide, so the result is negated. For layers 3 and 8, entry 3 is
    // shifted right by 8 and its lowest bit tested.
    return !((parts_->bullet.layerCollides[layer1] >> layer2) & 1u);
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
    // The method is const, yet this changes the registry: constness does not pass through the
    // parts_ pointer.
    parts_->bodies.PlaceWaiting();
    return parts_->rays.Closest(ray, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    parts_->bodies.PlaceWaiting();
    return parts_->rays.All(ray, maxDistance, layerMask, triggers);
}

int PhysicsWorld::simulatedBodyCount() const {
    parts_->bodies.PlaceWaiting();
    return static_cast<int>(parts_->bodies.liveBodies().size());
}

int PhysicsWorld::staticColliderCount() const {
    parts_->bodies.PlaceWaiting();
    return static_cast<int>(parts_->bodies.statics().size());
}

int PhysicsWorld::collisionObjectCount() const {
    parts_->bodies.PlaceWaiting();
    return parts_->bullet.world.getNumCollisionObjects();
}

int PhysicsWorld::touchingPairCount() const {
    // Nothing is placed here, because the tracker's pairs are brought up to date at the end of
    // FixedStep and not by placing objects.
    return parts_->contacts.touchingPairCount();
}

// --- The components' side ------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    parts_->bodies.AddCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    // The contact tracker hears of the removal only when the registry reports true, and after the
    // registry has finished with the collider.
    if (parts_->bodies.RemoveCollider(c)) {
        parts_->contacts.ColliderRemoved(c);
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    parts_->bodies.ColliderChanged(c);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    parts_->bodies.AddBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    parts_->bodies.RemoveBody(b);
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
    parts_->bodies.RefreshBody(b);
}

void PhysicsWorld::ApplyMassAndFlags(Rigidbody& b) {
    parts_->bodies.ApplyMassAndFlags(b);
}

void PhysicsWorld::ApplyGravity(Rigidbody& b) {
    parts_->bodies.ApplyGravity(b);
}

void PhysicsWorld::ApplyFactors(Rigidbody& b) {
    parts_->bodies.ApplyFactors(b);
}

void PhysicsWorld::Teleport(Rigidbody& b, const Vector3& position, const Quaternion& rotation) {
    parts_->bodies.Teleport(b, position, rotation);
}

void PhysicsWorld::Wake(Rigidbody& b) {
    parts_->sleep.Wake(b);
}

void PhysicsWorld::BodyFellAsleep(Rigidbody& b) {
    parts_->sleep.NoteSleeper(b);
}

void PhysicsWorld::AddJoint(Joint& j) {
    // Adding a joint also tries to build its constraint at once; if a body is not ready, the joint
    // stays listed and idle.
    parts_->joints.Add(j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    parts_->joints.Remove(j);
}

void PhysicsWorld::RefreshJoint(Joint& j) {
    parts_->joints.Refresh(j);
}

}  // namespace kivo
