#include "PhysicsScene.h"

#include <string>
#include <tuple>

#include "platform/physics/Physics.h"

namespace kivo {
namespace {

// A unit box one metre above its parent's origin, on a static collider or a
// kinematic body left still until it sleeps, moved by code in one of the ways
// game code moves things between two steps. After the next step the box is
// in the physics where its transform is, however the move reached it.
struct MoveCase {
    const char* name;
    void (*move)(Transform& parent, Transform& box, Engine& engine);
    Vector3 expected;  // the box's centre
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

const MoveCase kMoves[] = {
    {"MovedTwice",
     [](Transform&, Transform& box, Engine&) {
         box.SetPosition(Vector3(3, 1, 0));
         box.SetPosition(Vector3(6, 1, 0));
     },
     Vector3(6, 1, 0)},
    {"MovedReadAndMovedAgain",
     [](Transform&, Transform& box, Engine&) {
         box.SetPosition(Vector3(3, 1, 0));
         (void)box.position();
         box.SetPosition(Vector3(6, 1, 0));
     },
     Vector3(6, 1, 0)},
    {"MovedAndBack",
     [](Transform&, Transform& box, Engine&) {
         box.SetPosition(Vector3(6, 1, 0));
         box.SetPosition(Vector3(0, 1, 0));
     },
     Vector3(0, 1, 0)},
    {"MovedOverTwoSteps",
     [](Transform&, Transform& box, Engine& engine) {
         box.SetPosition(Vector3(3, 1, 0));
         engine.RunFrames(2);
         box.SetPosition(Vector3(6, 1, 0));
     },
     Vector3(6, 1, 0)},
    {"ParentMoved",
     [](Transform& parent, Transform&, Engine&) { parent.SetPosition(Vector3(5, 0, 0)); },
     Vector3(5, 1, 0)},
    {"ParentMovedAfterTheBoxWasRead",
     [](Transform& parent, Transform& box, Engine&) {
         parent.SetPosition(Vector3(3, 0, 0));
         (void)box.position();
         parent.SetPosition(Vector3(6, 0, 0));
     },
     Vector3(6, 1, 0)},
    {"BoxMovedThenParent",
     [](Transform& parent, Transform& box, Engine&) {
         box.SetLocalPosition(Vector3(0, 1, 3));
         parent.SetPosition(Vector3(4, 0, 0));
     },
     Vector3(4, 1, 3)},
    {"ParentTurned",
     [](Transform& parent, Transform&, Engine&) {
         parent.SetPosition(Vector3(4, 1, 0));
         parent.SetRotation(math::Euler(0, 0, -90));
     },
     Vector3(5, 1, 0)},
};

class TransformSyncTest : public testing::PhysicsScene,
                          public ::testing::WithParamInterface<std::tuple<MoveCase, bool>> {};

TEST_P(TransformSyncTest, TheBoxIsInThePhysicsWhereItsTransformIs) {
    const auto& [c, kinematic] = GetParam();
    GameObject& parent = scene.CreateGameObject("Parent");
    GameObject& box = parent.CreateChild("Box");
    box.transform().SetLocalPosition(Vector3(0, 1, 0));
    box.AddComponent<BoxCollider>();
    if (kinematic) {
        box.AddComponent<Rigidbody>().SetIsKinematic(true);
    }
    RunSeconds(3);  // placed, and a still body asleep
    if (kinematic) {
        ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
    }
    c.move(parent.transform(), box.transform(), engine);
    engine.RunFrames(2);  // the next step

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.expected + Vector3(0, 5, 0), Vector3(0, -1, 0), 10, ~0, &hit));
    EXPECT_EQ(hit.gameObject(), &box);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    if (c.expected != Vector3(0, 1, 0)) {
        EXPECT_FALSE(Physics::Raycast(Vector3(0, 6, 0), Vector3(0, -1, 0), 10, ~0))
            << "the box is still where it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, TransformSyncTest,
                         ::testing::Combine(::testing::ValuesIn(kMoves), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<MoveCase, bool>>& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "_Kinematic" : "_Static");
                         });

}  // namespace
}  // namespace kivo
