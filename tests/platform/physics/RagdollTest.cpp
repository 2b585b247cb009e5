/*
 * Builds trees of nested rigid bodies and checks which body owns a collider, which bodies and
 * joints take part in the simulation, and how limbs move. The runner has a body on its root and
 * kinematic limb bodies below a skin. SetUp puts it on a table, Collapse passes the motion from
 * the root to the limbs, and SetRagdollEnabled with false takes the limbs out again. Results are
 * read from the world's counts, joint activity and transforms, with frames run first where physics
 * must act.
 */
#include "PhysicsScene.h"

#include "platform/object/ObjectTemplate.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"

namespace kivo {
namespace {

using testing::ContactLog;

// A runner: a capsule body on the root and a skin whose limbs are bodies of
// their own, kinematic and without collision detection until it collapses.
ObjectTemplate RunnerTemplate() {
    return {"Runner", [](GameObject& root) {
                auto& body = root.AddComponent<Rigidbody>();
                // Without this the capsule could tip over, and the limbs, which follow the root's
                // transform, would tip with it.
                body.SetConstraints(RigidbodyConstraints::FreezeRotation);
                root.AddComponent<CapsuleCollider>();
                GameObject& skin = root.CreateChild("Skin");
                // The trailing `auto&` matters: a plain `auto` return would drop the reference.
                // `at` is relative to `parent`, so limbs chained under the hips add up their
                // offsets.
                auto limb = [](GameObject & parent, const char* name, const Vector3& at) -> auto& {
                    GameObject& o = parent.CreateChild(name);
                    o.transform().SetLocalPosition(at);
                    auto& rb = o.AddComponent<Rigidbody>();
                    rb.SetMass(0.3f);
                    // The same state that SetRagdollEnabled(skin, false) restores later.
                    rb.SetIsKinematic(true);
                    rb.SetDetectCollisions(false);
                    return o;
                };
                GameObject& hips = limb(skin, "Hips", Vector3(0, 0, 0));
                hips.AddComponent<BoxCollider>().SetSize(Vector3(0.6f, 0.4f, 0.4f));
                GameObject& spine = limb(hips, "Spine", Vector3(0, 0.5f, 0));
                spine.AddComponent<BoxCollider>().SetSize(Vector3(0.5f, 0.6f, 0.3f));
                auto& back = spine.AddComponent<CharacterJoint>();
                back.SetConnectedBody(hips.GetComponent<Rigidbody>());
                // The anchor is in the spine's own space: 0.5 - 0.3 = 0.2 above the hips' centre,
                // where the top of the 0.4 high hips box meets the bottom of the 0.6 high spine
                // box.
                back.SetAnchor(Vector3(0, -0.3f, 0));
                back.SetAxis(Vector3(0, 1, 0));
                back.SetSwingAxis(Vector3(1, 0, 0));
                GameObject& leg = limb(hips, "Leg", Vector3(0.2f, -0.5f, 0));
                auto& shin = leg.AddComponent<CapsuleCollider>();
                shin.SetRadius(0.12f);
                shin.SetHeight(0.6f);
                auto& knee = leg.AddComponent<HingeJoint>();
                knee.SetConnectedBody(hips.GetComponent<Rigidbody>());
                // Again the point where the shapes meet: -0.5 + 0.3 = -0.2 is the underside of the
                // hips box and the top of the 0.6 high shin.
                knee.SetAnchor(Vector3(0, 0.3f, 0));
                knee.SetAxis(Vector3(1, 0, 0));
                knee.SetUseLimits(true);
                knee.SetLimits(-60, 60);
            }};
}

// Reaches the limb bodies only; the runner's root body sits above the skin and keeps its settings,
// so callers must deal with it themselves.
void SetRagdollEnabled(GameObject& skin, bool enabled) {
    for (Rigidbody* rb : skin.GetComponentsInChildren<Rigidbody>()) {
        rb->SetDetectCollisions(enabled);
        rb->SetIsKinematic(!enabled);
    }
}

class RagdollTest : public testing::PhysicsScene {
  protected:
    // The table top is at y = 0 and the capsule is 2 high, so a root at y = 1 starts just touching
    // it. The lookups go one level at a time because the spine and leg are children of the hips.
    void SetUp() override {
        Table();
        runner = &scene.Instantiate(RunnerTemplate(), Vector3(0, 1, 0), math::Identity());
        skin = &runner->transform().Find("Skin")->gameObject();
        hips = &skin->transform().Find("Hips")->gameObject();
        spine = &hips->transform().Find("Spine")->gameObject();
        leg = &hips->transform().Find("Leg")->gameObject();
    }
    // A joint's anchor seen from the hips: it stays where it was at rest while the joint holds.
    Vector3 AnchorFromHips(GameObject& limb, const Vector3& anchor) {
        // Goes from limb space through world space to hips space, so moving or turning the whole
        // figure does not change the result. At rest the spine's (0, -0.3, 0) gives (0, 0.2, 0).
        return hips->transform().InverseTransformPoint(limb.transform().TransformPoint(anchor));
    }
    // The capsule goes first because the hips box lies inside it and would collide with it once
    // the limbs detect collisions. With no collider left the root would drop through the table, so
    // its gravity and velocity are cleared too. It stays a simulated body.
    void Collapse() {
        runner->GetComponent<CapsuleCollider>()->SetEnabled(false);
        auto* body = runner->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity(Vector3(0));
        SetRagdollEnabled(*skin, true);
    }
    GameObject* runner = nullptr;
    GameObject* skin = nullptr;
    GameObject* hips = nullptr;
    GameObject* spine = nullptr;
    GameObject* leg = nullptr;
};

TEST_F(RagdollTest, RestingLimbsAreSeparateBodiesOutsideTheSimulation) {
    auto* root = runner->GetComponent<Rigidbody>();
    EXPECT_EQ(runner->GetComponent<CapsuleCollider>()->attachedRigidbody(), root);
    EXPECT_EQ(hips->GetComponent<BoxCollider>()->attachedRigidbody(),
              hips->GetComponent<Rigidbody>());
    EXPECT_EQ(leg->GetComponent<CapsuleCollider>()->attachedRigidbody(),
              leg->GetComponent<Rigidbody>());
    // Only the root counts: kinematic limbs that detect no collisions are neither simulated bodies
    // nor collision objects, and a joint between two of them is inactive.
    EXPECT_EQ(world.simulatedBodyCount(), 1);
    EXPECT_EQ(world.collisionObjectCount(), 2);  // the table and the runner
    EXPECT_FALSE(spine->GetComponent<CharacterJoint>()->isActive());
}

TEST_F(RagdollTest, RestingLimbsFollowTheRunnerAndTouchNothing) {
    auto& log = hips->AddComponent<ContactLog>();
    // Ten units a second for 60 frames is about z = 10; the bound of 9 leaves room for a few
    // missed steps.
    runner->AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 10);
    RunSeconds(1);
    Vector3 p = runner->transform().position();
    EXPECT_GT(p.z, 9.0f);
    // The offset can be added in world space because the root never turns.
    EXPECT_NEAR(glm::length(leg->transform().position() - (p + Vector3(0.2f, -0.5f, 0))), 0, 1e-4f);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(RagdollTest, CollapsedRunnerFallsAsOneFigure) {
    Vector3 backAtRest = AnchorFromHips(*spine, Vector3(0, -0.3f, 0));
    Vector3 kneeAtRest = AnchorFromHips(*leg, Vector3(0, 0.3f, 0));
    auto* root = runner->GetComponent<Rigidbody>();
    // Lifts the runner so that the limbs have a real fall ahead. The rest anchors are taken before
    // this, and `diedAt` only after the two frames, in which the root may already have begun to
    // drop.
    root->transform().SetPosition(Vector3(0, 3, 0));
    engine.RunFrames(2);
    Collapse();
    float diedAt = runner->transform().position().y;
    // The root and three limbs.
    EXPECT_EQ(world.simulatedBodyCount(), 4);
    EXPECT_TRUE(spine->GetComponent<CharacterJoint>()->isActive());
    EXPECT_TRUE(leg->GetComponent<HingeJoint>()->isActive());
    // A shove, as from another runner.
    spine->GetComponent<Rigidbody>()->AddForce(Vector3(0, 0, 1.5f), ForceMode::Impulse);
    RunSeconds(3);

    // With neither gravity nor a collider nothing moves the root, although its child limbs fall
    // away from it.
    EXPECT_NEAR(runner->transform().position().y, diedAt, 1e-5f) << "the root stays where it died";
    for (GameObject* limb : {hips, spine, leg}) {
        float y = limb->transform().position().y;
        EXPECT_GT(y, 0.0f) << limb->name << " lies on the table";
        EXPECT_LT(y, 0.7f) << limb->name << " has fallen";
        EXPECT_LT(glm::length(limb->GetComponent<Rigidbody>()->velocity()), 0.1f) << limb->name;
    }
    // The joints may give a little under the shove and the landing, but not come apart.
    EXPECT_LT(glm::length(AnchorFromHips(*spine, Vector3(0, -0.3f, 0)) - backAtRest), 0.05f);
    EXPECT_LT(glm::length(AnchorFromHips(*leg, Vector3(0, 0.3f, 0)) - kneeAtRest), 0.05f);
}

TEST_F(RagdollTest, StandingUpAgainTakesTheLimbsOutOfTheSimulation) {
    Collapse();
    RunSeconds(1);
    // The reverse order of Collapse: the limbs stop detecting collisions before the capsule that
    // surrounds them comes back.
    SetRagdollEnabled(*skin, false);
    runner->GetComponent<CapsuleCollider>()->SetEnabled(true);
    EXPECT_EQ(world.simulatedBodyCount(), 1);
    EXPECT_FALSE(leg->GetComponent<HingeJoint>()->isActive());
    // Put back in place, they follow the runner again.
    hips->transform().SetLocalPosition(Vector3(0));
    hips->transform().SetLocalRotation(math::Identity());
    // Only the hips were put back, so only they are compared. The check is relative to the runner,
    // so it holds whether or not the root moves during these frames.
    runner->GetComponent<Rigidbody>()->SetPosition(Vector3(0, 5, 0));
    engine.RunFrames(2);
    EXPECT_NEAR(glm::length(hips->transform().position() - runner->transform().position()), 0,
                1e-4f);
}

TEST_F(RagdollTest, DestroyingTheRunnerMidCollapseIsSafe) {
    Collapse();
    RunSeconds(0.5f);
    // Takes the root, the limbs and the joints between them in one go, while all four bodies are
    // being simulated. Only the table may remain.
    scene.Destroy(runner);
    engine.RunFrames(2);
    EXPECT_EQ(world.simulatedBodyCount(), 0);
    EXPECT_EQ(world.collisionObjectCount(), 1);
}

TEST_F(RagdollTest, ALimbWhoseConnectedBodyIsGoneHangsFromNothing) {
    Collapse();
    engine.RunFrames(2);
    auto* knee = leg->GetComponent<HingeJoint>();
    ASSERT_TRUE(knee->isActive());
    // Destroys just the body component; the hips object stays, and so does the leg below it.
    scene.Destroy(hips->GetComponent<Rigidbody>());
    engine.RunFrames(1);
    // A joint that never had a connected body holds to the world and is active, as the lamp test
    // below shows. One that lost its body also reports null but must not turn into such a joint.
    EXPECT_FALSE(knee->isActive());
    EXPECT_EQ(knee->connectedBody(), nullptr);
    float y = leg->transform().position().y;
    // Far from the old anchor but still above the table. The leg was near y = 0.5 before, so it
    // has to drop more than 4 units to pass; a leg held by a joint would stay up.
    leg->GetComponent<Rigidbody>()->SetPosition(Vector3(5, 5, 5));
    RunSeconds(1.5f);
    EXPECT_LT(leg->transform().position().y, std::min(y, 1.0f)) << "it falls freely";
}

// Sets up no table, so the world counts below cover only what each test creates.
class HierarchyTest : public testing::PhysicsScene {};

TEST_F(HierarchyTest, ABodyAddedBelowAnotherTakesTheCollidersUnderIt) {
    GameObject& root = scene.CreateGameObject("Cart");
    auto& cart = root.AddComponent<Rigidbody>();
    GameObject& wheel = root.CreateChild("Wheel");
    auto& box = wheel.AddComponent<BoxCollider>();
    GameObject& hub = wheel.CreateChild("Hub");
    auto& hubBox = hub.AddComponent<BoxCollider>();
    EXPECT_EQ(box.attachedRigidbody(), &cart);
    EXPECT_EQ(hubBox.attachedRigidbody(), &cart);

    // A collider belongs to the nearest body at or above it, and a new body takes over at once,
    // with no frame in between. The cart still counts as simulated although it has no collider
    // left.
    auto& wheelBody = wheel.AddComponent<Rigidbody>();
    EXPECT_EQ(box.attachedRigidbody(), &wheelBody);
    EXPECT_EQ(hubBox.attachedRigidbody(), &wheelBody);
    EXPECT_EQ(world.simulatedBodyCount(), 2);

    // With the wheel's body gone the nearest one is the cart again. Here a frame is run before
    // checking.
    scene.Destroy(&wheelBody);
    engine.RunFrames(1);
    EXPECT_EQ(box.attachedRigidbody(), &cart);
    EXPECT_EQ(hubBox.attachedRigidbody(), &cart);
    EXPECT_EQ(world.simulatedBodyCount(), 1);
}

TEST_F(HierarchyTest, CollidersWithoutABodyAreStaticAndJoinOneWhenItComes) {
    GameObject& root = scene.CreateGameObject("Crate");
    auto& box = root.AddComponent<BoxCollider>();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_EQ(world.staticColliderCount(), 1);
    auto& body = root.AddComponent<Rigidbody>();
    EXPECT_EQ(box.attachedRigidbody(), &body);
    EXPECT_EQ(world.staticColliderCount(), 0);
    // Still one object, not two: the box moved from the static colliders into the body.
    EXPECT_EQ(world.collisionObjectCount(), 1);
}

TEST_F(HierarchyTest, AJointToTheWorldHoldsABodyUp) {
    GameObject& lamp = scene.CreateGameObject("Lamp");
    lamp.transform().SetPosition(Vector3(0, 5, 0));
    lamp.AddComponent<Rigidbody>();
    lamp.AddComponent<BoxCollider>();
    // No connected body is set, so the hinge fixes its anchor in the world: 5 + 1 = 6 up. The
    // lamp's centre is straight below that point, and gravity alone does not swing it.
    auto& hinge = lamp.AddComponent<HingeJoint>();
    hinge.SetAnchor(Vector3(0, 1, 0));
    hinge.SetAxis(Vector3(0, 0, 1));
    EXPECT_TRUE(hinge.isActive());
    RunSeconds(2);
    EXPECT_NEAR(glm::length(lamp.transform().TransformPoint(Vector3(0, 1, 0)) - Vector3(0, 6, 0)),
                0, 0.02f);
}

}  // namespace
}  // namespace kivo
