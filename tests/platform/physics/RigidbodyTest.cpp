/*
 * Drops, pushes, places and constrains rigid bodies in a small physics scene, then checks where
 * they end up and what the physics world reports about them. Tests build the scene with the
 * fixture's helpers, let the engine run for some frames or seconds, and read the result from the
 * body, its transform, a contact log or a raycast. A check made before a frame runs shows that a
 * setter acts at once; a check after it shows what the simulation made of the call. The expected
 * numbers follow from a capsule of radius 0.5 and length 2 and a step of 0.02 s.
 */
#include "PhysicsScene.h"
#include "platform/physics/Physics.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

using testing::ContactLog;

class RigidbodyTest : public testing::PhysicsScene {};

TEST_F(RigidbodyTest, CapsuleFallingOntoBoxComesToRestOnIt) {
    Table();
    Rigidbody& body = Capsule("Runner", Vector3(0, 5, 0));
    RunSeconds(3);
    // The object's origin is the capsule's middle, so a capsule 2 long standing on a table top at
    // 0 has y = 1.
    EXPECT_NEAR(body.transform().position().y, 1.0f, 0.03f);
    // The pose can be read from the body or from the transform, and after the run both have to
    // give the same one.
    EXPECT_NEAR(body.position().y, body.transform().position().y, 1e-5f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
}

// A capsule (radius 0.5, 2 long) dropped onto a box in different poses comes
// to rest on its surface and stays: upright on its end, lying flat along
// either axis, or tilted, when it tips over and ends up lying. A capsule that
// is one part of a body's compound shape (a ragdoll's limb, here with a small
// capsule inside it) rests the same.
struct RestingCase {
    const char* name;
    Vector3 euler;
    // Half the length (1.0) when it stands, the radius (0.5) when it lies.
    float restHeight;  // of the capsule's middle above the box
    bool fallsFlat;
    // The first five cases leave this out and so test a body with a single collider.
    bool inCompound = false;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RestingCase; a failure then shows the case's name instead of the struct's bytes.
void PrintTo(const RestingCase& c, std::ostream* os) {
    *os << c.name;
}

class CapsuleOnBoxTest : public RigidbodyTest, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(CapsuleOnBoxTest, ComesToRestOnTheSurfaceAndStaysThere) {
    const RestingCase& c = GetParam();
    Table();
    GameObject& o = scene.CreateGameObject("Capsule");
    o.transform().SetPosition(Vector3(0, 3, 0));
    o.transform().SetEulerAngles(c.euler);
    auto& body = o.AddComponent<Rigidbody>();
    o.AddComponent<CapsuleCollider>();
    if (c.inCompound) {
        auto& core = o.AddComponent<CapsuleCollider>();
        // With radius 0.1 and height 0.5 the second capsule lies wholly inside the first, so the
        // body becomes a compound but its outer surface, and with it the expected rest height,
        // stays the same.
        core.SetRadius(0.1f);
        core.SetHeight(0.5f);
    }
    RunSeconds(4);
    EXPECT_NEAR(body.position().y, c.restHeight, 0.03f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
    EXPECT_LT(glm::length(body.angularVelocity()), 0.05f) << "it neither rocks nor rolls";
    // The capsule's long axis in world space: its y is 0 when lying and 1 or -1 when standing,
    // whichever way it has rolled or turned about the vertical.
    Vector3 axis = body.rotation() * math::kUp;
    if (c.fallsFlat) {
        EXPECT_NEAR(axis.y, 0, 0.05f) << "lying";
    } else {
        EXPECT_NEAR(std::fabs(axis.y), 1, 0.01f) << "standing";
    }
    // Seen from above, the top of its surface is where it should be.
    RaycastHit hit;
    // The ray starts 5 above wherever the body came to rest, so it still meets a tilted capsule
    // that has moved sideways while tipping over.
    ASSERT_TRUE(Physics::Raycast(body.position() + Vector3(0, 5, 0), -math::kUp, 10,
                                 Physics::kAllLayers, &hit));
    // From the middle to the top is the radius when lying (0.5 + 0.5 = 1) and half the length when
    // standing (1 + 1 = 2).
    EXPECT_NEAR(hit.point.y, c.restHeight + (c.fallsFlat ? 0.5f : 1.0f), 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, CapsuleOnBoxTest,
    ::testing::Values(RestingCase{"Upright", {0, 0, 0}, 1.0f, false},
                      RestingCase{"AlongX", {0, 0, 90}, 0.5f, true},
                      RestingCase{"AlongZ", {90, 0, 0}, 0.5f, true},
                      RestingCase{"TurnedFlat", {0, 30, 90}, 0.5f, true},
                      RestingCase{"Tilted", {0, 0, 40}, 0.5f, true},
                      RestingCase{"UprightInACompound", {0, 0, 0}, 1.0f, false, true},
                      RestingCase{"AlongXInACompound", {0, 0, 90}, 0.5f, true, true},
                      RestingCase{"TiltedInACompound", {0, 0, 40}, 0.5f, true, true}),
    testing::CaseName());

TEST_F(RigidbodyTest, FallsUnderGravityOnlyWhenAskedTo) {
    Rigidbody& falling = Capsule("Falling", Vector3(0, 50, 0));
    Rigidbody& floating = Capsule("Floating", Vector3(5, 50, 0));
    floating.SetUseGravity(false);
    engine.RunFrames(60);  // 50 steps of 0.02 s
    EXPECT_NEAR(falling.velocity().y, -9.81f, 0.05f);
    // The tolerance leaves room for stepping: if each step updates speed before position, 50 steps
    // fall 9.81 * 0.0004 * 1275 = 5.0 units, against 4.905 by the formula.
    EXPECT_NEAR(falling.transform().position().y, 50 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating.transform().position(), Vector3(5, 50, 0));
}

TEST_F(RigidbodyTest, KinematicBodyIsMovedNeitherByGravityNorByImpulses) {
    Rigidbody& body = Capsule("Platform", Vector3(0, 5, 0));
    // Has to come before the impulse and the velocity, since the test is about a body that is
    // already kinematic when they arrive.
    body.SetIsKinematic(true);
    body.AddForce(Vector3(0, 100, 0), ForceMode::Impulse);
    body.SetVelocity(Vector3(3, 0, 0));
    RunSeconds(1);
    EXPECT_EQ(body.transform().position(), Vector3(0, 5, 0));
    EXPECT_EQ(body.velocity(), Vector3(0));
    // Being kinematic is not enough to leave the simulation; that takes collisions switched off as
    // well, as KinematicBodyWithoutCollisionsLeavesTheSimulation shows.
    EXPECT_TRUE(body.isSimulated());
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vector3 expectedVelocity;  // after AddForce(4, 0, 0) on mass 2, one step later
};
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModeTest : public testing::PhysicsScene,
                      public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByTheMode) {
    Rigidbody& body = Capsule("Body", Vector3(0, 10, 0), 2);
    body.SetUseGravity(false);
    // Gravity and angular drag are off so that the force is the one thing that can change the
    // velocity being compared.
    body.SetAngularDrag(0);
    engine.RunFrames(2);
    body.AddForce(Vector3(4, 0, 0), GetParam().mode);
    // A frame as long as one step. Force and Acceleration act over its 0.02 s, while Impulse and
    // VelocityChange do not depend on the step's length.
    engine.Frame(0.02f);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(glm::length(body.velocity() - GetParam().expectedVelocity), 0, 1e-4f);
}

// With 4 applied to mass 2: Impulse gives 4 / 2 = 2, VelocityChange gives 4 whatever the mass,
// Force gives 4 / 2 * 0.02 = 0.04 and Acceleration gives 4 * 0.02 = 0.08.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Impulse", ForceMode::Impulse, {2, 0, 0}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, 0}},
                      ForceCase{"Force", ForceMode::Force, {0.04f, 0, 0}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {0.08f, 0, 0}}),
    testing::CaseName());

TEST_F(RigidbodyTest, ImpulseChangesVelocityAtOnceByImpulseOverMass) {
    Rigidbody& body = Capsule("Body", Vector3(0, 10, 0), 4);
    body.SetUseGravity(false);
    engine.RunFrames(2);
    body.AddForce(Vector3(0, 0, 12), ForceMode::Impulse);
    // Read without running a frame in between: 12 / 4 = 3 has to be there as soon as AddForce
    // returns.
    EXPECT_NEAR(body.velocity().z, 3.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DetectCollisionsOffMeansNoContactsAndNoHits) {
    BoxCollider& table = Table();
    Rigidbody& ghost = Capsule("Ghost", Vector3(0, 3, 0));
    auto& log = ghost.gameObject().AddComponent<ContactLog>();
    ghost.SetDetectCollisions(false);
    RunSeconds(1.5f);
    // In 1.5 s it falls about 11 units from y = 3, right through the table, whereas a capsule held
    // up by the table would stop at 1.
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(world.touchingPairCount(), 0);

    // The ghost is still falling at this point, so gravity and speed are taken away before it is
    // put back above the table in the ray's path.
    ghost.SetUseGravity(false);
    ghost.SetVelocity(Vector3(0));
    ghost.SetPosition(Vector3(0, 3, 0));
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0)), 100, Physics::kAllLayers,
                              &hit, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &table) << "the ray passes the ghost and meets the table";
}

TEST_F(RigidbodyTest, KinematicBodyWithoutCollisionsLeavesTheSimulation) {
    Rigidbody& limb = Capsule("Limb", Vector3(0, 3, 0));
    EXPECT_EQ(world.simulatedBodyCount(), 1);
    // Both switches are needed: a kinematic body that collides stays simulated, and so does a
    // dynamic one without collisions, which still has to fall.
    limb.SetIsKinematic(true);
    limb.SetDetectCollisions(false);
    EXPECT_FALSE(limb.isSimulated());
    EXPECT_EQ(world.simulatedBodyCount(), 0);
    EXPECT_EQ(world.collisionObjectCount(), 0);
    // Undoing both switches has to bring the body back as one collision object, not leave it out
    // or add it twice.
    limb.SetIsKinematic(false);
    limb.SetDetectCollisions(true);
    EXPECT_TRUE(limb.isSimulated());
    EXPECT_EQ(world.collisionObjectCount(), 1);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsTheBodyUpright) {
    Table();
    Rigidbody& body = Capsule("Runner", Vector3(0, 1.2f, 0));
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    body.SetAngularVelocity(Vector3(3, 0, 3));
    body.AddForce(Vector3(5, 0, 0), ForceMode::VelocityChange);
    RunSeconds(1);
    // Compared exactly: although it was given a spin and slides over the table, a body with frozen
    // rotation must not pick up even a rounding error of turn.
    EXPECT_EQ(body.transform().rotation(), math::Identity());
    EXPECT_GT(body.transform().position().x, 0.5f);
}

TEST_F(RigidbodyTest, SettingThePoseTeleportsBodyAndTransform) {
    Rigidbody& body = Capsule("Body", Vector3(0, 5, 0));
    body.SetUseGravity(false);
    engine.RunFrames(1);
    body.SetPosition(Vector3(7, 8, 9));
    body.SetRotation(math::Euler(0, 90, 0));
    // Both views of the pose change before a frame has run; the frames after that show that the
    // simulation does not pull the body back to its old place.
    EXPECT_EQ(body.transform().position(), Vector3(7, 8, 9));
    EXPECT_EQ(body.position(), Vector3(7, 8, 9));
    engine.RunFrames(3);
    EXPECT_NEAR(glm::length(body.transform().position() - Vector3(7, 8, 9)), 0, 1e-5f);
    EXPECT_NEAR(math::Angle(body.transform().forward(), math::kRight), 0, 0.01f);
}

TEST_F(RigidbodyTest, MovingTheTransformFromCodeMovesTheBody) {
    Table();
    Rigidbody& body = Capsule("Body", Vector3(0, 1, 0));
    RunSeconds(0.5f);
    // Written to the transform, not the body, so the body has to take over the new place by
    // itself. At y = 1 it is again just resting on the table.
    body.transform().SetPosition(Vector3(10, 1, 20));
    engine.RunFrames(2);
    EXPECT_NEAR(body.position().x, 10, 1e-3f);
    EXPECT_NEAR(body.position().z, 20, 1e-3f);
    EXPECT_NEAR(body.position().y, 1, 0.03f);
}

class PlacedByCodeTest : public testing::PhysicsScene,
                         public ::testing::WithParamInterface<bool> {};

TEST_P(PlacedByCodeTest, ATransformPlacedByCodeIsTheBodysPoseAtOnce) {
    Rigidbody& body = Capsule("Body", Vector3(0, 5, 0));
    body.SetUseGravity(false);
    body.SetIsKinematic(GetParam());
    engine.RunFrames(2);
    const Vector3 spawn(4, 2, 30);
    const Quaternion facing = math::Euler(0, 90, 0);
    body.transform().SetPositionAndRotation(spawn, facing);
    EXPECT_EQ(body.position(), spawn);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(body.rotation(), facing)), 1, 1e-6f);

    // A move computed from the body right after placing starts at the new place.
    body.MovePosition(body.position() + body.rotation() * math::kForward);
    engine.Frame(Time::fixedDeltaTime());
    EXPECT_NEAR(glm::length(body.position() - (spawn + Vector3(1, 0, 0))), 0, 1e-4f);
    EXPECT_NEAR(glm::length(body.transform().position() - (spawn + Vector3(1, 0, 0))), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinematic, PlacedByCodeTest, ::testing::Bool());

// A runner moved into a wall at runner speed by MovePosition every step.
struct Runner : Component {
    Rigidbody* body = nullptr;
    float speed = 10;
    // Starts far below the positions reached here, so the first FixedUpdate replaces it.
    float furthestZ = -1e9f;
    void Start() override { body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        // Taken before the next move is requested, so it records where the last step left the
        // body, including how deep it got into the wall. The final position alone would miss a
        // brief dip.
        furthestZ = std::max(furthestZ, body->position().z);
        body->MovePosition(body->position() + Vector3(0, 0, speed * Time::fixedDeltaTime()));
    }
};

class WallTest : public testing::PhysicsScene, public ::testing::WithParamInterface<float> {};

TEST_P(WallTest, RunnerMovedIntoAWallIsPushedBackAndDoesNotTunnel) {
    float thickness = GetParam();
    Table();
    float wallFront = 10;
    // Placed by its front face: the centre moves back by half the thickness, so both thicknesses
    // present their surface at z = 10.
    Box("Wall", Vector3(0, 2, wallFront + thickness / 2), Vector3(10, 4, thickness),
        kObstacleLayer);
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& runner = body.gameObject().AddComponent<Runner>();
    RunSeconds(3);  // 30 units at 10 units/s if nothing stopped it
    float z = body.transform().position().z;
    // A capsule of radius 0.5 touches the wall at z = 9.5. It has to end beyond 9.2 and must not
    // have been past 9.65, although it asks for 0.2 more with each step.
    EXPECT_GT(z, wallFront - 0.5f - 0.3f) << "it reached the wall";
    EXPECT_LT(runner.furthestZ, wallFront - 0.5f + 0.15f) << "it never went deep into the wall";
    EXPECT_NEAR(body.transform().position().y, 1, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Thickness, WallTest, ::testing::Values(1.0f, 0.25f));

// A runner's body: upright, its capsule around its middle, a volume at its
// feet; kept from turning at all, or turning only about the vertical.
class OffCentreCapsuleTest : public RigidbodyTest,
                             public ::testing::WithParamInterface<RigidbodyConstraints> {};

TEST_P(OffCentreCapsuleTest, RestsMovesTurnsAndCarriesItsVolumeWithTheBody) {
    Table();
    BoxCollider& zone = Box("Zone", Vector3(4, 0.25f, 0), Vector3(1, 0.5f, 1), 0, true);
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    GameObject& o = scene.CreateGameObject("Runner");
    o.transform().SetPosition(Vector3(0, 0.5f, 0));
    auto& body = o.AddComponent<Rigidbody>();
    body.SetConstraints(GetParam());
    auto& capsule = o.AddComponent<CapsuleCollider>();
    // The capsule spans y = 0 to 2 in the body's space, so the object's origin is at its feet and
    // the centre of the shape is 1 above it.
    capsule.SetCenter(Vector3(0, 1, 0));
    GameObject& feet = o.CreateChild("Feet");
    feet.transform().SetLocalPosition(Vector3(0, 0.1f, 0));
    auto& volume = feet.AddComponent<BoxCollider>();
    volume.SetSize(Vector3(0.4f, 0.2f, 0.4f));
    volume.SetIsTrigger(true);
    RunSeconds(1.5f);
    EXPECT_NEAR(body.position().y, 0, 0.03f) << "the capsule's bottom is the body's origin";
    EXPECT_NEAR(o.transform().position().y, 0, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), -math::kUp, 10, Physics::kAllLayers, &hit));
    // The top of the capsule, 2 above the origin at the feet.
    EXPECT_NEAR(hit.point.y, 2, 0.03f);

    body.SetUseGravity(false);
    body.MovePosition(Vector3(4, 0, 0));
    engine.RunFrames(2);
    EXPECT_NEAR(glm::length(body.position() - Vector3(4, 0, 0)), 0, 0.03f);
    // The volume on the child and the body's own capsule are reported separately, each under the
    // name of its own object and once.
    EXPECT_EQ(zoneLog.Count("enter:Feet"), 1);
    EXPECT_EQ(zoneLog.Count("enter:Runner"), 1);

    // Turned about the vertical, it turns in place.
    if (!HasFlag(GetParam(), RigidbodyConstraints::FreezeRotationY)) {
        // Half a turn per second for 0.5 s is a quarter turn, which takes forward from the z axis
        // to the x axis.
        body.SetAngularVelocity(Vector3(0, glm::pi<float>(), 0));
        RunSeconds(0.5f);
        body.SetAngularVelocity(Vector3(0));
        engine.RunFrames(1);
        EXPECT_NEAR(glm::length(body.position() - Vector3(4, 0, 0)), 0, 0.03f)
            << "it turned about its feet, not about its capsule's middle elsewhere";
        Vector3 facing = body.rotation() * math::kForward;
        EXPECT_NEAR(facing.z, 0, 0.15f);
        EXPECT_NEAR(std::fabs(facing.x), 1, 0.15f);
        // A turn purely about the vertical leaves the quaternion's x and z parts at 0.
        EXPECT_NEAR(body.rotation().x, 0, 1e-3f) << "still upright";
        EXPECT_NEAR(body.rotation().z, 0, 1e-3f);
    }

    // Free to turn, it is still where it was.
    Vector3 at = body.position();
    // Lifting the constraints must not shift the origin, which is not the shape's centre here:
    // checked at once and again after a frame.
    body.SetConstraints(RigidbodyConstraints::None);
    EXPECT_NEAR(glm::length(body.position() - at), 0, 1e-4f);
    engine.RunFrames(1);
    EXPECT_NEAR(glm::length(o.transform().position() - at), 0, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Turning, OffCentreCapsuleTest,
                         ::testing::Values(RigidbodyConstraints::FreezeRotation,
                                           RigidbodyConstraints::FreezeRotationX |
                                               RigidbodyConstraints::FreezeRotationZ));

TEST_F(RigidbodyTest, AHardShoveDoesNotCarryABodyThroughAThinWall) {
    Box("Wall", Vector3(0, 0, 5), Vector3(10, 10, 0.2f), kObstacleLayer);
    Rigidbody& body = Capsule("Runner", Vector3(0, 0, 0));
    body.SetUseGravity(false);
    engine.RunFrames(2);
    // The wall is 0.2 thick around z = 5, so a first step from 0 to 6 would jump over it if only
    // the end positions were tested.
    body.AddForce(Vector3(0, 0, 300), ForceMode::Impulse);  // 300 units/s: 6 units a step
    RunSeconds(0.5f);
    EXPECT_LT(body.transform().position().z, 5.0f);
}

TEST_F(RigidbodyTest, KinematicMovePositionShovesADynamicBody) {
    Table();
    Rigidbody& ball = Capsule("Ball", Vector3(0, 1, 0));
    Rigidbody& pusher = Capsule("Pusher", Vector3(-3, 1, 0));
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(4, 0, 0);
    RunSeconds(1.5f);
    EXPECT_NEAR(pusher.transform().position().x, -3 + 6, 0.1f);
    // The pusher travels 4 * 1.5 = 6 units. Two capsules of radius 0.5 touch with their middles 1
    // apart, so 0.8 allows a little overlap but not passing through.
    EXPECT_GT(ball.transform().position().x, pusher.transform().position().x + 0.8f);
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
    Rigidbody& body = Capsule("Body", Vector3(0, 10, 0));
    body.SetUseGravity(false);
    body.SetDrag(1);
    body.SetVelocity(Vector3(10, 0, 0));
    engine.RunFrames(60);
    // Each step divides the speed by 1 + drag * 0.02 = 1.02; after the 50 steps in 60 frames, 10
    // has become about 3.7.
    EXPECT_NEAR(body.velocity().x, 10 * std::pow(1 / 1.02f, 50), 0.01f);
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsColliderStatic) {
    Rigidbody& body = Capsule("Body", Vector3(0, 5, 0));
    auto* capsule = body.GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->attachedRigidbody(), &body);
    // The collider outlives the body's part in the simulation: it loses its rigidbody, counts as
    // static and stays put in mid-air until the body is enabled again.
    body.SetEnabled(false);
    EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
    EXPECT_EQ(world.staticColliderCount(), 1);
    RunSeconds(0.5f);
    EXPECT_EQ(body.transform().position(), Vector3(0, 5, 0));
    body.SetEnabled(true);
    EXPECT_EQ(capsule->attachedRigidbody(), &body);
    EXPECT_EQ(world.staticColliderCount(), 0);
}

}  // namespace
}  // namespace kivo
