/*
 * Casts rays into small scenes of boxes and checks which collider is reported, at what distance
 * and with which normal. The fixture lines up three boxes along one probe ray, so the layer mask,
 * the trigger setting and the distance limit decide the answer. A table of cases varies those, and
 * the remaining tests cover hit order, static boxes that were moved, several colliders on one
 * body, and separate scenes. After changing a static box's transform, a test must run frames
 * before it queries.
 */
#include "PhysicsScene.h"

#include "platform/physics/Physics.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

// A table (layer 11, top at y = 0.5 between z = -20 and 20), an obstacle
// (layer 10) standing on it at z = -1..1 and a trigger volume (layer 10) in
// front of the obstacle at z = -6..-4. The probe starts at (0, 1.5, -10) and
// dips slightly, so it meets the trigger, then the obstacle's front face,
// then (through the obstacle) the table top at z = 0.
class RaycastTest : public testing::PhysicsScene {
  protected:
    void SetUp() override {
        table = &Box("Table", Vector3(0, 0, 0), Vector3(10, 1, 40), kTableLayer);
        obstacle = &Box("Obstacle", Vector3(0, 1.5f, 0), Vector3(2, 2, 2), kObstacleLayer);
        volume = &Box("Volume", Vector3(0, 1.5f, -5), Vector3(2, 2, 2), kObstacleLayer, true);
    }
    // The ray sinks 0.1 for each unit of z. It is at y = 1.1 at the trigger's face (z = -6), at
    // 0.6 at the obstacle's face (z = -1), and reaches the table top, 0.5, at z = 0.
    Ray probe{Vector3(0, 1.5f, -10), Vector3(0, -0.1f, 1)};
    static constexpr float kSlope = 1.00498756f;  // length of (0, -0.1, 1)
    BoxCollider* table = nullptr;
    BoxCollider* obstacle = nullptr;
    BoxCollider* volume = nullptr;
};

struct RayCase {
    const char* name;
    // One bit per layer: 1024 is 1 << 10 (obstacles), 2048 is 1 << 11 (table), 3072 is both.
    int mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // object name, or null for no hit
    // World length along the ray, not a multiple of the unnormalised direction: the table is 10
    // away in z but 10.05 along the slope. Not read when `expected` is null.
    float distance;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RayMaskTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskTest, FindsTheNearestColliderOnTheMaskedLayers) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool found =
        Physics::Raycast(probe.origin, probe.direction, c.maxDistance, c.mask, &hit, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    // Ties the two results together: walking `distance` along the ray must end at `point`.
    EXPECT_NEAR(glm::length(hit.point - probe.GetPoint(hit.distance)), 0, 0.01f);
}

// The trigger shares the obstacle's layer and is nearer, so "Obstacles" passes only if triggers
// are ignored, and "Triggers" expects it at 4 units of z. "TooShort" stops at 9, before the table
// at 10.05. "FarLimit" asks for more than the maximum ray distance and must still find the table.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(
        RayCase{"Obstacles", 1024, QueryTriggerInteraction::Ignore, 100, "Obstacle",
                9 * 1.00498756f},
        RayCase{"TableOnly", 2048, QueryTriggerInteraction::Ignore, 100, "Table", 10 * 1.00498756f},
        RayCase{"Both", 3072, QueryTriggerInteraction::Ignore, 100, "Obstacle", 9 * 1.00498756f},
        RayCase{"Everything", Physics::kAllLayers, QueryTriggerInteraction::Ignore, 100, "Obstacle",
                9 * 1.00498756f},
        RayCase{"NoLayer", 0, QueryTriggerInteraction::Ignore, 100, nullptr, 0},
        RayCase{"OtherLayer", 1 << 3, QueryTriggerInteraction::Ignore, 100, nullptr, 0},
        RayCase{"TooShort", 2048, QueryTriggerInteraction::Ignore, 9, nullptr, 0},
        RayCase{"Triggers", 1024, QueryTriggerInteraction::Collide, 100, "Volume", 4 * 1.00498756f},
        RayCase{"FarLimit", 2048, QueryTriggerInteraction::Ignore, Physics::kMaxRayDistance * 10,
                "Table", 10 * 1.00498756f}),
    testing::CaseName());

TEST_F(RaycastTest, ReportsTheSurfaceNormal) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(probe.origin, probe.direction, 100, 1024, &hit));
    // Normals point out of the surface, back towards the ray's side: -z for the obstacle's front,
    // +y for the table top.
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(probe, &hit, 100, 2048));
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 1, 0)), 0, 1e-3f);
    EXPECT_EQ(hit.collider, table);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = Physics::RaycastAll(probe.origin, probe.direction, 100, Physics::kAllLayers,
                                    QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const auto& h : hits) {
        names.push_back(h.gameObject()->name);
    }
    // The solid obstacle does not end the search: the table is listed although the ray meets it
    // inside the obstacle.
    EXPECT_EQ(names, (std::vector<std::string>{"Volume", "Obstacle", "Table"}));
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.distance < b.distance;
    }));
}

TEST_F(RaycastTest, StaticColliderMovedByCodeIsHitWhereItIsNow) {
    obstacle->transform().SetPosition(Vector3(8, 1.5f, 0));
    engine.RunFrames(2);  // the next physics step
    // The trigger volume is still in the probe's path on this layer, so the miss also depends on
    // triggers being ignored by default.
    EXPECT_FALSE(Physics::Raycast(probe.origin, probe.direction, 100, 1024));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(8, 1.5f, -10), Vector3(0, 0, 1), 100, 1024, &hit));
    EXPECT_EQ(hit.collider, obstacle);
    EXPECT_NEAR(hit.distance, 9, 0.01f);
}

TEST_F(RaycastTest, StaticColliderRotatedAndResizedByCodeFollows) {
    // The scale acts along the box's own x axis, before the turn. The near face is 1 from the
    // centre, so at 45 degrees it crosses x = 0 at 1 / cos 45 = 1.414. The hit is at about 8.59,
    // where an unturned box would give 9.
    obstacle->transform().SetRotation(math::Euler(0, 45, 0));
    obstacle->transform().SetLocalScale(Vector3(2, 1, 1));
    engine.RunFrames(2);  // the next physics step
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1.5f, -10), Vector3(0, 0, 1), 100, 1024, &hit));
    // A 4 x 2 box turned by 45 degrees: its near face crosses x = 0 at z = -sqrt(2).
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 0.02f);
}

// Both boxes belong to the cart's one body but sit on different layers, so the mask has to be
// tested against each collider's own object. In the world they are at x = 18 and x = 22.
TEST_F(RaycastTest, ABodysChildCollidersAreHitOneByOne) {
    GameObject& root = scene.CreateGameObject("Cart");
    root.transform().SetPosition(Vector3(20, 5, 0));
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& left = root.CreateChild("Left");
    left.transform().SetLocalPosition(Vector3(-2, 0, 0));
    left.SetLayer(kObstacleLayer);
    left.AddComponent<BoxCollider>();
    GameObject& right = root.CreateChild("Right");
    right.transform().SetLocalPosition(Vector3(2, 0, 0));
    right.AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(18, 5, -10), Vector3(0, 0, 1), 100, 1))
        << "the left box is on layer 10";
    ASSERT_TRUE(Physics::Raycast(Vector3(18, 5, -10), Vector3(0, 0, 1), 100, 1024, &hit));
    EXPECT_EQ(hit.gameObject(), &left);
    ASSERT_TRUE(Physics::Raycast(Vector3(22, 5, -10), Vector3(0, 0, 1), 100, 1, &hit));
    EXPECT_EQ(hit.gameObject(), &right);
    // The hit names the child that owns the collider, while the body is the one on the root.
    EXPECT_EQ(hit.rigidbody(), root.GetComponent<Rigidbody>());
    // Along the cart: the left box is skipped by the mask, the right one is hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 0), Vector3(1, 0, 0), 100, 1, &hit));
    EXPECT_EQ(hit.gameObject(), &right);
    // From x = 10 to the right box's centre at 22 is 12, less half of its default width of 1.
    EXPECT_NEAR(hit.distance, 11.5f, 0.01f);
}

TEST_F(RaycastTest, EachSceneHasAWorldOfItsOwn) {
    // Stays empty, so a ray that hits here would have found the fixture's boxes. Passing null for
    // the hit asks only whether there is one.
    Scene other;
    EXPECT_FALSE(other.GetSystem<PhysicsWorld>().Raycast(probe, 100, Physics::kAllLayers, nullptr,
                                                         QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(
        world.Raycast(probe, 100, Physics::kAllLayers, nullptr, QueryTriggerInteraction::Ignore));
}

}  // namespace
}  // namespace kivo
