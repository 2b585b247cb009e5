/*
 * Checks the geometry colliders report, how changes to them reach the simulation, and how long
 * debug lines live. The bounds and closest-point tests read a collider straight after setting it
 * up, with no frame run. The others build a small world with PhysicsScene's helpers, advance it
 * with RunSeconds or RunFrames, and then read resting heights or cast rays. The debug line tests
 * work on a static list that outlives a single test, so they clear it before drawing.
 */
#include "PhysicsScene.h"

#include "platform/physics/DebugDraw.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

class ColliderTest : public testing::PhysicsScene {};

TEST_F(ColliderTest, BoxBoundsAndClosestPointFollowTheTransform) {
    BoxCollider& box = Box("Box", Vector3(10, 0, 0), Vector3(2, 4, 6));
    box.SetCenter(Vector3(0, 1, 0));
    box.transform().SetLocalScale(Vector3(2, 1, 1));
    Bounds b = box.bounds();
    // The centre offset is local to the object: (10, 0, 0) plus (0, 1, 0). The X scale doubles
    // only the width, from 2 to 4, which puts the right face at 10 + 2 = 12 for the check below.
    EXPECT_EQ(b.center, Vector3(10, 1, 0));
    EXPECT_EQ(b.size(), Vector3(4, 4, 6));
    EXPECT_EQ(box.ClosestPoint(Vector3(20, 1, 0)), Vector3(12, 1, 0));
    EXPECT_EQ(box.ClosestPoint(Vector3(10, 2, 1)), Vector3(10, 2, 1)) << "inside";

    // A quarter turn about Y swaps the X and Z extents, so 4 x 4 x 6 becomes 6 x 4 x 4. The
    // rotation rounds, hence the tolerance.
    box.transform().SetRotation(math::Euler(0, 90, 0));
    b = box.bounds();
    EXPECT_NEAR(b.size().x, 6, 1e-4f);
    EXPECT_NEAR(b.size().z, 4, 1e-4f);
}

struct CapsuleCase {
    const char* name;
    // Axis the capsule lies along: 0 is X, 1 is Y, 2 is Z.
    int direction;
    Vector3 size;  // of the bounds of a capsule of radius 0.5 and height 3
};
// googletest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const CapsuleCase& c, std::ostream* os) {
    *os << c.name;
}

class CapsuleBoundsTest : public testing::PhysicsScene,
                          public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleBoundsTest, LiesAlongItsDirection) {
    GameObject& o = scene.CreateGameObject("Capsule");
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetHeight(3);
    capsule.SetDirection(GetParam().direction);
    Bounds b = capsule.bounds();
    // The height includes both round caps, so the bounds are 3 along the axis and one diameter, 1,
    // across it.
    EXPECT_NEAR(glm::length(b.size() - GetParam().size), 0, 1e-5f);
    // The ray finds the shape as the bounds say.
    Vector3 far = GetParam().size * 2.0f;
    RaycastHit hit;
    // The ray starts outside the bounds, for example at (6, 2, 2) for AlongX, and aims at the
    // capsule's centre. No frame has run, so the cast must already see the new height and
    // direction. The assertion guards the read of hit below.
    ASSERT_TRUE(world.Raycast(Ray(far, -far), 100, Physics::kAllLayers, &hit,
                              QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(b.Contains(hit.point));
}

INSTANTIATE_TEST_SUITE_P(Directions, CapsuleBoundsTest,
                         ::testing::Values(CapsuleCase{"AlongX", 0, {3, 1, 1}},
                                           CapsuleCase{"AlongY", 1, {1, 3, 1}},
                                           CapsuleCase{"AlongZ", 2, {1, 1, 3}}),
                         testing::CaseName());

TEST_F(ColliderTest, CapsuleClosestPointIsOnItsSurface) {
    GameObject& o = scene.CreateGameObject("Capsule");
    o.transform().SetPosition(Vector3(0, 5, 0));
    auto& capsule = o.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along Y
    // Beside the straight part the nearest point is one radius from the axis at the same height.
    // Above the capsule it is the top of the cap, 5 + 1 = 6. A point inside comes back unchanged.
    EXPECT_NEAR(glm::length(capsule.ClosestPoint(Vector3(3, 5, 0)) - Vector3(0.5f, 5, 0)), 0,
                1e-5f);
    EXPECT_NEAR(glm::length(capsule.ClosestPoint(Vector3(0, 10, 0)) - Vector3(0, 6, 0)), 0, 1e-5f);
    EXPECT_EQ(capsule.ClosestPoint(Vector3(0, 5.2f, 0)), Vector3(0, 5.2f, 0));
}

TEST_F(ColliderTest, ResizingAColliderReshapesItInTheWorld) {
    Table();
    Rigidbody& body = Capsule("Runner", Vector3(0, 3, 0));
    RunSeconds(2);
    // A capsule of height 2 rests with its centre 1 above the table top at 0.
    EXPECT_NEAR(body.transform().position().y, 1, 0.03f);
    auto* capsule = body.GetComponent<CapsuleCollider>();
    capsule->SetHeight(4);
    RunSeconds(1);
    // Half of the new height is 2, so the body is lifted until its centre is there.
    EXPECT_NEAR(body.transform().position().y, 2, 0.03f);
    capsule->SetCenter(Vector3(0, 1, 0));
    RunSeconds(1);
    // The shape now sits 1 above the object's origin and its bottom 2 below that, so the origin
    // comes to rest at 2 - 1 = 1.
    EXPECT_NEAR(body.transform().position().y, 1, 0.03f);
}

TEST_F(ColliderTest, TurningATriggerIntoASolidMakesItBlock) {
    BoxCollider& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), 0, true);
    Rigidbody& body = Capsule("Runner", Vector3(0, 2, 0));
    RunSeconds(0.3f);
    floor.SetIsTrigger(false);
    // Puts the body back at its start without speed, so the landing is measured against the solid
    // floor alone.
    body.SetPosition(Vector3(0, 2, 0));
    body.SetVelocity(Vector3(0));
    RunSeconds(2);
    EXPECT_NEAR(body.transform().position().y, 1, 0.03f);
}

// Destroyed objects' memory is given back over the frames after, but their
// colliders and bodies leave the physics in the frame they are destroyed: a
// runner on a destroyed floor or a destroyed moving platform falls, rays pass
// where they were.
TEST_F(ColliderTest, ADestroyedFloorOrPlatformLeavesThePhysicsInItsFrame) {
    BoxCollider& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    GameObject& platform = scene.CreateGameObject("Platform");
    // The floor spans x from -5 to 5 and the platform 15 to 25, so each runner has only its own
    // support.
    platform.transform().SetPosition(Vector3(20, -0.5f, 0));
    platform.AddComponent<Rigidbody>().SetIsKinematic(true);
    platform.AddComponent<BoxCollider>().SetSize(Vector3(10, 1, 10));
    Rigidbody& onFloor = Capsule("OnFloor", Vector3(0, 2, 0));
    Rigidbody& onPlatform = Capsule("OnPlatform", Vector3(20, 2, 0));
    RunSeconds(1);
    ASSERT_NEAR(onFloor.transform().position().y, 1, 0.05f);
    ASSERT_NEAR(onPlatform.transform().position().y, 1, 0.05f);
    // Taken before the destruction. The platform has a Rigidbody and is not among the static
    // colliders, so only the floor lowers this count.
    const int statics = world.staticColliderCount();

    scene.Destroy(&floor.gameObject());
    scene.Destroy(&platform);
    engine.RunFrames(1);
    EXPECT_EQ(world.staticColliderCount(), statics - 1);
    // The rays fall at x 4 and 24 with z 4: within the two footprints but well away from the
    // runners at x 0 and 20, so nothing else can be hit.
    for (float x : {5.0f, 25.0f}) {
        RaycastHit hit;
        EXPECT_FALSE(world.Raycast(Ray(Vector3(x - 1, 5, 4), Vector3(0, -1, 0)), 10,
                                   Physics::kAllLayers, &hit, QueryTriggerInteraction::Collide))
            << "x " << x;
    }
    RunSeconds(1);
    EXPECT_LT(onFloor.transform().position().y, -1);
    EXPECT_LT(onPlatform.transform().position().y, -1);
}

// A body waiting to be destroyed at the frame's end that loses one of its
// colliders before then still has the others where rays and steps meet them.
TEST_F(ColliderTest, ABodyDueToGoKeepsItsOtherCollidersUntilItGoes) {
    GameObject& crate = scene.CreateGameObject("Crate");
    crate.AddComponent<Rigidbody>().SetIsKinematic(true);
    BoxCollider* parts[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The colliders sit on children and the Rigidbody on the parent, so one body owns both
        // shapes and can lose one alone.
        GameObject& part = crate.CreateChild(i == 0 ? "A" : "B");
        part.transform().SetLocalPosition(Vector3(i == 0 ? -2.0f : 2.0f, 0, 0));
        parts[i] = &part.AddComponent<BoxCollider>();
    }
    engine.RunFrames(1);

    // The crate goes only when the frame ends, so no frame may run before the next two rays.
    scene.Destroy(&crate);
    parts[0]->SetEnabled(false);
    RaycastHit hit;
    const Vector3 down(0, -1, 0);
    EXPECT_FALSE(world.Raycast(Ray(Vector3(-2, 5, 0), down), 10, Physics::kAllLayers, &hit,
                               QueryTriggerInteraction::Collide));
    ASSERT_TRUE(world.Raycast(Ray(Vector3(2, 5, 0), down), 10, Physics::kAllLayers, &hit,
                              QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "B");
    engine.RunFrames(1);
    EXPECT_FALSE(world.Raycast(Ray(Vector3(2, 5, 0), down), 10, Physics::kAllLayers, &hit,
                               QueryTriggerInteraction::Collide));
}

TEST(DebugDrawTest, LinesLastTheirDurationAndOneFrameLinesGoAtOnce) {
    Engine engine;
    Debug::Clear();
    Debug::DrawLine(Vector3(0), Vector3(1, 0, 0), Debug::kRed);
    Debug::DrawRay(Vector3(0, 1, 0), Vector3(0, 0, 10), Debug::kGreen, 0.5f);
    ASSERT_EQ(Debug::lines().size(), 2u);
    // DrawRay takes a start and a direction, so the end is (0, 1, 0) + (0, 0, 10).
    EXPECT_EQ(Debug::lines()[1].end, Vector3(0, 1, 10));
    // The clock has not moved since drawing: the line without a duration goes, the half-second one
    // stays.
    Debug::ExpireLines(Time::timeAsDouble());
    ASSERT_EQ(Debug::lines().size(), 1u);
    EXPECT_EQ(Debug::lines()[0].color, Debug::kGreen);
    // 31 frames are about 0.517 s, just past the ray's 0.5 s.
    engine.RunFrames(31);
    Debug::ExpireLines(Time::timeAsDouble());
    EXPECT_TRUE(Debug::lines().empty());
}

TEST(DebugDrawTest, WithoutARendererTheListStaysBounded) {
    Debug::Clear();
    for (size_t i = 0; i < Debug::kMaxLines * 3; ++i) {
        Debug::DrawLine(Vector3(0), Vector3(static_cast<float>(i)));
    }
    EXPECT_LE(Debug::lines().size(), Debug::kMaxLines);
    // The newest line is kept, so it is older ones that make room.
    EXPECT_EQ(Debug::lines().back().end.x, static_cast<float>(Debug::kMaxLines * 3 - 1));
    // The list is static, so it is emptied for whichever test runs next.
    Debug::Clear();
}

}  // namespace
}  // namespace kivo
