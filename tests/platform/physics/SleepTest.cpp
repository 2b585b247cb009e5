/*
 * Checks when bodies fall asleep, what wakes them, and how a frozen body, kinematic and asleep
 * where it lies, comes back to life. The usual path is to drop a crate on a table, run until it
 * sleeps, assert that, then move, add or call something and look at sleep state, pose and contact
 * log. The table has to exist before the crate is dropped, and waiting for one crate advances the
 * whole scene. Logs keep their events for the length of a test, so later expectations repeat the
 * earlier ones. Bodies that must not move are compared exactly, without a tolerance.
 */
#include "PhysicsScene.h"
#include "support/CaseName.h"

#include <functional>

namespace kivo {
namespace {

using testing::ContactLog;

class SleepTest : public testing::PhysicsScene {
  protected:
    // A crate of 1 x 1 x 1 resting on the table (it lands, then lies still
    // for longer than it takes to fall asleep).
    Rigidbody& RestingCrate(const std::string& name = "Crate", float x = 0) {
        // Dropped from 0.6, it falls 0.1 before its lower face meets a table top at 0. The support
        // has to be in the scene already.
        Rigidbody& body = Crate(name, Vector3(x, 0.6f, 0));
        // Runs everything in the scene for 4 s, not just this crate, so bodies created earlier
        // move on too. Callers assert IsSleeping themselves.
        RunSeconds(4);
        return body;
    }
    // A crate of 1 x 1 x 1 let go at `at`.
    Rigidbody& Crate(const std::string& name, const Vector3& at) {
        GameObject& o = scene.CreateGameObject(name);
        o.transform().SetPosition(at);
        auto& body = o.AddComponent<Rigidbody>();
        o.AddComponent<BoxCollider>();
        return body;
    }
    // A 1 x 1 x 1 block inside a 5 x 1 x 5 volume, held above the table (no
    // gravity, no fall, no turn), with a log of its contacts.
    struct HeldBlock {
        // References to components owned by the scene; the struct can be returned and unpacked
        // without copying either.
        Rigidbody& body;
        ContactLog& log;
    };
    HeldBlock HeldBlockWithVolume() {
        GameObject& block = scene.CreateGameObject("Block");
        block.transform().SetPosition(Vector3(0, 1.5f, 0));
        block.AddComponent<BoxCollider>().SetSize(Vector3(1, 1, 1));
        auto& volume = block.AddComponent<BoxCollider>();
        // The volume reaches 2.5 from the middle and the block 0.5, which leaves a ring 2 wide
        // where something can be in the volume without touching the block.
        volume.SetSize(Vector3(5, 1, 5));
        volume.SetIsTrigger(true);
        auto& body = block.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        // Height and turning are fixed but x and z stay free, so the body is dynamic and can fall
        // asleep by itself.
        body.SetConstraints(RigidbodyConstraints::FreezePositionY |
                            RigidbodyConstraints::FreezeRotation);
        return {body, block.AddComponent<ContactLog>()};
    }
};

TEST_F(SleepTest, ACrateRestingOnATableFallsAsleepAndStaysPut) {
    Table();
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    Vector3 at = crate.transform().position();
    EXPECT_NEAR(at.y, 0.5f, 0.02f);
    RunSeconds(2);
    EXPECT_TRUE(crate.IsSleeping());
    // Exact, because a sleeping body's pose is not to be written at all during these 2 s.
    EXPECT_EQ(crate.transform().position(), at);
}

TEST_F(SleepTest, AFallingOrMovingKinematicBodyDoesNotSleepAStillKinematicOneDoes) {
    Table();
    Rigidbody& crate = RestingCrate();
    // In 3 s it falls about 44 units, so from 200 it is still in the air at the check.
    Rigidbody& falling = Capsule("Falling", Vector3(5, 200, 0));
    Rigidbody& pusher = Capsule("Pusher", Vector3(-5, 1, 0));
    pusher.SetIsKinematic(true);
    // At 0.05 units/s it moves 0.001 in a step: slow enough to look still, but a kinematic body on
    // the move has to stay awake.
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 0.05f);
    Rigidbody& post = Capsule("Post", Vector3(-10, 1, 0));
    post.SetIsKinematic(true);
    RunSeconds(3);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_FALSE(falling.IsSleeping());
    EXPECT_FALSE(pusher.IsSleeping());
    EXPECT_TRUE(post.IsSleeping());
}

// Kinematic pushers run through two sleeping crates: the crate on a layer
// that collides with theirs is woken and shoved, the one on an ignored layer
// sleeps on where it is.
TEST_F(SleepTest, AMoveWakesOnlySleepersThatCanTouchTheMover) {
    constexpr int kGhostLayer = 9;
    world.IgnoreLayerCollision(kObstacleLayer, kGhostLayer);
    Table();
    Rigidbody& solid = RestingCrate("Solid", -3);
    Rigidbody& ghost = RestingCrate("Ghost", 3);
    // The crate was put to sleep before it changed layer, so the scene runs on until both crates
    // are asleep under the final layers.
    ghost.gameObject().SetLayer(kGhostLayer);
    RunSeconds(3);
    ASSERT_TRUE(solid.IsSleeping());
    ASSERT_TRUE(ghost.IsSleeping());
    const Vector3 solidAt = solid.transform().position();
    const Vector3 ghostAt = ghost.transform().position();
    for (float x : {-3.0f, 3.0f}) {
        // Each pusher goes from z = -3 to 3 in 1.5 s, through the crate at z = 0. The two runs
        // differ in the layer of the crate alone.
        Rigidbody& pusher = Capsule("Pusher", Vector3(x, 1, -3));
        pusher.gameObject().SetLayer(kObstacleLayer);
        pusher.SetIsKinematic(true);
        pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 4);
    }
    RunSeconds(1.5f);
    EXPECT_GT(solid.transform().position().z, solidAt.z + 0.5f) << "shoved";
    EXPECT_TRUE(ghost.IsSleeping());
    EXPECT_EQ(ghost.transform().position(), ghostAt);
}

// Five crates asleep in a row (or frozen there): a pusher running past one
// of them wakes (or thaws) that one alone.
struct RowCase {
    const char* name;
    // Index into the row of five, 0 to 4; the cases take both ends and the middle.
    int pushed;
    bool frozen;
};
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class SleeperRowTest : public SleepTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SleeperRowTest, APusherPastOneSleeperOfARowReachesThatOneAlone) {
    Table();
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 5; ++i) {
        // Crates stand at x = -8, -4, 0, 4 and 8. A pusher of radius 0.5 in line with one of them
        // passes 3 units clear of the next.
        crates.push_back(&Crate("Crate" + std::to_string(i), Vector3(-8.0f + 4.0f * i, 0.6f, 0)));
    }
    RunSeconds(4);
    const RowCase& c = GetParam();
    std::vector<Vector3> at;
    for (Rigidbody* crate : crates) {
        ASSERT_TRUE(crate->IsSleeping());
        // Freezing comes after the crate has fallen asleep on the table, so it is frozen in its
        // resting pose, and that pose is recorded afterwards.
        if (c.frozen) {
            crate->Freeze();
        }
        at.push_back(crate->transform().position());
    }
    RunSeconds(0.5f);
    Rigidbody& pusher = Capsule("Pusher", Vector3(at[c.pushed].x, 1, -3));
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 4);
    RunSeconds(1.5f);
    for (size_t i = 0; i < crates.size(); ++i) {
        const Rigidbody& crate = *crates[i];
        if (static_cast<int>(i) == c.pushed) {
            EXPECT_GT(crate.transform().position().z, at[i].z + 0.5f) << "shoved " << i;
            // Holds in both kinds of case: a crate that was merely asleep was not frozen to begin
            // with, and a frozen one has to have thawed.
            EXPECT_FALSE(crate.isFrozen()) << i;
        } else {
            EXPECT_TRUE(crate.IsSleeping()) << i;
            // The crates left alone keep their exact state: frozen ones stay frozen, and sleepers
            // do not become frozen.
            EXPECT_EQ(crate.isFrozen(), c.frozen) << i;
            EXPECT_EQ(crate.transform().position(), at[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SleeperRowTest,
    ::testing::Values(RowCase{"FirstAsleep", 0, false}, RowCase{"MiddleAsleep", 2, false},
                      RowCase{"LastAsleep", 4, false}, RowCase{"FirstFrozen", 0, true},
                      RowCase{"MiddleFrozen", 2, true}, RowCase{"LastFrozen", 4, true}),
    testing::CaseName());

// A crate frozen in the same frame as a move elsewhere (which tests the
// sleepers first), or frozen and then made wider there: a slow pusher
// already inside its box thaws it at the very next step.
struct LateFreeze {
    const char* name;
    float pusherX;  // clear of the crate as it was, inside it as it is now
    // What happens to the crate after the other body's move; left empty when the crate is frozen
    // early and widened instead.
    std::function<void(Rigidbody&)> change;
};
void PrintTo(const LateFreeze& c, std::ostream* os) {
    *os << c.name;
}

class LateFreezeTest : public SleepTest, public ::testing::WithParamInterface<LateFreeze> {};

TEST_P(LateFreezeTest, APusherInsideTheCratesNewBoxThawsItAtTheNextStep) {
    Table();
    Rigidbody& crate = RestingCrate();
    Rigidbody& other = RestingCrate("Other", 10);
    ASSERT_TRUE(crate.IsSleeping());
    ASSERT_TRUE(other.IsSleeping());
    const LateFreeze& c = GetParam();
    // An empty function marks the widened case: the crate is frozen half a second ahead, while it
    // still has its old size.
    if (!c.change) {
        crate.Freeze();
        RunSeconds(0.5f);
        ASSERT_TRUE(crate.IsSleeping());
    }
    Rigidbody& pusher = Capsule("Pusher", Vector3(c.pusherX, 1, 0));
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 0.05f);
    // This move has to come before the change below: it is what gets the sleepers tested while the
    // crate is still unfrozen or still narrow.
    other.SetPosition(Vector3(12, 0.5f, 0));
    if (c.change) {
        c.change(crate);
    } else {
        // The half width grows from 0.5 to 2.5. The pusher at x = 2 covers 1.5 to 2.5, so it was 1
        // clear of the old box and is inside the new one.
        crate.GetComponent<BoxCollider>()->SetSize(Vector3(5, 1, 1));
    }
    // Neither freezing nor resizing may thaw the crate by itself; that is left to the step.
    ASSERT_TRUE(crate.isFrozen());
    const double from = Time::fixedTime();
    // A frame is shorter than a step (60 frames make 50 steps), so a single frame may bring none.
    // The loop stops after the first frame in which fixed time moved on, which is one step.
    while (Time::fixedTime() == from) {
        engine.RunFrames(1);
    }
    EXPECT_FALSE(crate.isFrozen());
}

INSTANTIATE_TEST_SUITE_P(Changes, LateFreezeTest,
                         ::testing::Values(LateFreeze{"FrozenThisFrame", 1.0f,
                                                      [](Rigidbody& b) { b.Freeze(); }},
                                           LateFreeze{"MadeWider", 2.0f, nullptr}),
                         testing::CaseName());

// A body the step does not move stays where it is when the body it hangs
// under does move (a ragdoll lying under the runner it fell from); a move
// from code still carries it.
TEST_F(SleepTest, ABodyTheStepLeavesStillIsNotCarriedByAMovingParent) {
    Table();
    Rigidbody& carrier = Capsule("Carrier", Vector3(0, 1, 0));
    carrier.SetUseGravity(false);
    GameObject& lying = carrier.gameObject().CreateChild("Lying");
    // Sets the world position, so the crate is 3 to the side of the carrier although it hangs
    // under it.
    lying.transform().SetPosition(Vector3(3, 0.6f, 0));
    Rigidbody& crate = lying.AddComponent<Rigidbody>();
    lying.AddComponent<BoxCollider>();
    GameObject& post = carrier.gameObject().CreateChild("Post");
    post.transform().SetPosition(Vector3(-3, 0.6f, 0));
    Rigidbody& frozen = post.AddComponent<Rigidbody>();
    // Despite the variable's name this body is just kinematic and Freeze is not called on it,
    // which is why code moving the parent still carries it.
    frozen.SetIsKinematic(true);
    post.AddComponent<BoxCollider>();
    RunSeconds(4);
    ASSERT_TRUE(crate.IsSleeping());
    const Vector3 crateAt = crate.transform().position();
    const Vector3 postAt = frozen.transform().position();
    // The carrier is moved by the simulation here, about 2 units in 1 s; the children must keep
    // their world positions, the sleeping crate without waking.
    carrier.SetVelocity(Vector3(0, 0, 2));
    RunSeconds(1);
    EXPECT_GT(carrier.transform().position().z, 1.5f);
    EXPECT_EQ(crate.transform().position(), crateAt);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_EQ(frozen.transform().position(), postAt);
    // Now the parent's transform is moved by code, and the kinematic child has to go along by the
    // same 5 units.
    carrier.transform().Translate(Vector3(0, 0, 5));
    RunSeconds(0.1f);
    EXPECT_NEAR(frozen.transform().position().z, postAt.z + 5, 1e-4f) << "moved by code";
}

// A frozen body lies where it froze, to the bit, whatever its parent does, and
// what hangs under it stays with it; once thawed it follows its parent again.
TEST_F(SleepTest, AFrozenBodyLiesWhereItFrozeWhileItsParentMoves) {
    Table();
    Rigidbody& carrier = Capsule("Carrier", Vector3(0, 1, 0));
    carrier.SetUseGravity(false);
    GameObject& post = carrier.gameObject().CreateChild("Post");
    post.transform().SetPosition(Vector3(-3, 0.6f, 0));
    Rigidbody& frozen = post.AddComponent<Rigidbody>();
    post.AddComponent<BoxCollider>();
    Transform& tip = post.CreateChild("Tip").transform();
    tip.SetLocalPosition(Vector3(0, 1, 0));
    RunSeconds(2);
    frozen.Freeze();
    const Vector3 postAt = post.transform().position();
    const Quaternion postTurn = post.transform().rotation();
    // Taken to show that the pose is not written: a parent's move that was applied and then undone
    // could leave an equal position but a different stamp.
    const uint64_t stamp = post.transform().poseStamp();
    const Vector3 tipAt = tip.position();
    carrier.SetVelocity(Vector3(0, 0, 2));
    RunSeconds(1);
    // Both ways of moving the parent are used, the simulation (about 2 units) and code (5 units),
    // which puts the carrier near z = 7.
    carrier.transform().Translate(Vector3(0, 0, 5));
    RunSeconds(0.1f);
    EXPECT_GT(carrier.transform().position().z, 6.5f);
    EXPECT_EQ(post.transform().position(), postAt);
    EXPECT_EQ(post.transform().rotation(), postTurn);
    EXPECT_EQ(post.transform().poseStamp(), stamp) << "nothing to put back";
    EXPECT_EQ(tip.position(), tipAt);
    EXPECT_TRUE(frozen.isFrozen());
    // The world pose stays fixed, so the pose relative to the moving carrier has to change to
    // match.
    EXPECT_NEAR(glm::length(post.transform().localPosition() -
                            carrier.transform().InverseTransformPoint(postAt)),
                0, 1e-4f)
        << "its local pose follows";
    // Setting the kinematic flag ends the freeze even though a frozen body already counts as
    // kinematic. The body remains kinematic, so it does not start to fall before the next check.
    frozen.SetIsKinematic(true);
    EXPECT_EQ(post.transform().position(), postAt) << "thawed where it lay";
    carrier.transform().Translate(Vector3(0, 0, 1));
    // No frame runs in between: a thawed child follows its parent's transform at once.
    EXPECT_NEAR(post.transform().position().z, postAt.z + 1, 1e-4f) << "carried again";
}

// A jewel: a still kinematic body with a volume on a child object.
TEST_F(SleepTest, TheVolumeOfASleepingKinematicBodySeesVisitorsAndMovesWithItWhenWoken) {
    Table();
    GameObject& jewel = scene.CreateGameObject("Jewel");
    jewel.transform().SetPosition(Vector3(0, 1, 0));
    auto& body = jewel.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    // The volume sits on a child object, but its contacts are expected in the log on the body's
    // object.
    auto& volume = jewel.CreateChild("View").AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    auto& log = jewel.AddComponent<ContactLog>();
    Rigidbody& waiting = Capsule("Waiting", Vector3(0, 1, 6));
    waiting.SetIsKinematic(true);
    RunSeconds(3);
    ASSERT_TRUE(body.IsSleeping());
    ASSERT_TRUE(waiting.IsSleeping());

    Rigidbody& visitor = Capsule("Visitor", Vector3(-4, 1, 0));
    visitor.SetIsKinematic(true);
    visitor.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(4, 0, 0);
    // At 4 units/s from x = -4 the visitor passes the jewel after 1 s and is at x = 6 by the end,
    // so both the enter and the exit have happened.
    RunSeconds(2.5f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Visitor", "exit:Visitor"}));
    // Reporting the visitor must not wake the body: the volume works while its owner sleeps.
    EXPECT_TRUE(body.IsSleeping());

    body.MovePosition(Vector3(0, 1, 6));  // onto the sleeping capsule
    // Two kinematic bodies, one of them still asleep, have to report each other once the first is
    // moved.
    engine.RunFrames(2);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"enter:Visitor", "exit:Visitor", "enter:Waiting"}));
    RunSeconds(3);
    ASSERT_TRUE(body.IsSleeping());
    // Placed through the transform this time, which has to wake the body and end the contact, as a
    // move through the body would.
    jewel.transform().SetPosition(Vector3(0, 1, 12));  // moved by code: away again
    engine.RunFrames(2);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Visitor", "exit:Visitor",
                                                    "enter:Waiting", "exit:Waiting"}));
}

struct Waker {
    const char* name;
    // Run once on a crate that is asleep; it has to wake it and also set it in motion.
    std::function<void(Rigidbody&)> wake;
};
void PrintTo(const Waker& w, std::ostream* os) {
    *os << w.name;
}

class WakeTest : public SleepTest, public ::testing::WithParamInterface<Waker> {};

TEST_P(WakeTest, TheCallWakesTheCrateAndItMoves) {
    Table();
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    Vector3 at = crate.transform().position();
    Quaternion facing = crate.transform().rotation();
    GetParam().wake(crate);
    // Long enough, at five steps, for the motion to show, and too short for the crate to settle
    // and fall asleep again.
    RunSeconds(0.1f);
    EXPECT_FALSE(crate.IsSleeping());
    float moved = glm::length(crate.transform().position() - at);
    float turned = glm::angle(crate.transform().rotation() * glm::inverse(facing));
    // Either kind of motion counts, since the torque case turns the crate on the spot without
    // moving it away.
    EXPECT_TRUE(moved > 0.05f || turned > 0.05f) << moved << " " << turned;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WakeTest,
    ::testing::Values(
        Waker{"Velocity", [](Rigidbody& b) { b.SetVelocity(Vector3(3, 0, 0)); }},
        Waker{"Impulse", [](Rigidbody& b) { b.AddForce(Vector3(0, 0, 3), ForceMode::Impulse); }},
        Waker{"Force", [](Rigidbody& b) { b.AddForce(Vector3(0, 600, 0)); }},
        Waker{"Torque",
              [](Rigidbody& b) { b.AddTorque(Vector3(0, 30, 0), ForceMode::VelocityChange); }},
        Waker{"MovePosition", [](Rigidbody& b) { b.MovePosition(Vector3(0, 3, 0)); }},
        Waker{"Teleport", [](Rigidbody& b) { b.SetPosition(Vector3(0, 3, 0)); }},
        Waker{"TransformMoved", [](Rigidbody& b) { b.transform().SetPosition(Vector3(0, 3, 0)); }},
        Waker{"Gravity",
              [](Rigidbody& b) {
                  // Going through off and on again is the point of this case: it is the call that
                  // switches gravity back on that has to wake the crate.
                  b.SetUseGravity(false);
                  b.SetVelocity(Vector3(0, 0, 0));  // already still: changes nothing
                  // Gravity points up, because under the usual one a woken crate would just lie on
                  // the table. If speed is updated before position, five steps lift it 9.81 *
                  // 0.0004 * 15 = 0.059, just over the 0.05 asked for.
                  b.scene().GetSystem<PhysicsWorld>().SetGravity(Vector3(0, 9.81f, 0));
                  b.SetUseGravity(true);
              }},
        Waker{"WakeUpAndGravity",
              [](Rigidbody& b) {
                  // Set before waking, so the crate rises from its first steps; with normal
                  // gravity it would be awake but would not move.
                  b.scene().GetSystem<PhysicsWorld>().SetGravity(Vector3(0, 9.81f, 0));
                  b.WakeUp();
              }}),
    testing::CaseName());

TEST_F(SleepTest, AKinematicPusherWakesAndShovesASleepingCrate) {
    Table();
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    Rigidbody& pusher = Capsule("Pusher", Vector3(-3, 1, 0));
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(4, 0, 0);
    RunSeconds(1.5f);
    EXPECT_FALSE(crate.IsSleeping());
    // The pusher ends at x = 3. Its radius and the crate's half width put the middles 1 apart when
    // they touch, and 0.9 leaves a little room for overlap.
    EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
}

TEST_F(SleepTest, ABodyHittingASleepingCrateWakesIt) {
    Table();
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    // It starts 0.05 above the table and 3 units from the crate's side, which at 8 units/s it
    // covers in under 0.4 s of the 0.5 s run.
    Rigidbody& ball = Capsule("Ball", Vector3(-4, 1.05f, 0), 5);
    ball.SetConstraints(RigidbodyConstraints::FreezeRotation);
    ball.SetVelocity(Vector3(8, 0, 0));
    RunSeconds(0.5f);
    EXPECT_GT(crate.transform().position().x, 0.3f);
}

TEST_F(SleepTest, ACrateOnASleepingCrateFallsWhenTheOneBelowIsTeleportedAway) {
    Table();
    Rigidbody& below = RestingCrate("Below");
    // Dropped from 0.1 above the lower crate, whose top is at 1, it comes to rest at 1.5.
    Rigidbody& above = Crate("Above", Vector3(0, 1.6f, 0));
    RunSeconds(4);
    ASSERT_TRUE(above.IsSleeping());
    ASSERT_TRUE(below.IsSleeping());
    // The upper crate is not touched by this call: it has to wake because its support is gone. The
    // fall of 1 unit takes about 0.45 s.
    below.SetPosition(Vector3(10, 0.5f, 0));
    RunSeconds(1);
    EXPECT_NEAR(above.transform().position().y, 0.5f, 0.05f);
}

// A frozen crate (kinematic and asleep where it lies) comes back to life when
// something moving reaches it, and a steady mover shoves it on. (A thrown
// body meets it frozen for one step and bounces off as from a wall.)
struct Thawer {
    const char* name;
    bool kinematic;  // moved by code at `velocity`
    bool steady;     // moved at `velocity` every step; otherwise thrown at it
    Vector3 from;
    Vector3 velocity;
};
void PrintTo(const Thawer& t, std::ostream* os) {
    *os << t.name;
}

class ThawTest : public SleepTest, public ::testing::WithParamInterface<Thawer> {};

TEST_P(ThawTest, AFrozenCrateThawsWhenSomethingMovingReachesIt) {
    Table();
    Rigidbody& crate = RestingCrate();
    crate.Freeze();
    RunSeconds(0.5f);
    // Freezing shows from outside as kinematic and asleep; thawing has to clear both this flag and
    // isFrozen.
    ASSERT_TRUE(crate.isKinematic());
    ASSERT_TRUE(crate.IsSleeping());
    const Vector3 at = crate.transform().position();
    const Thawer& t = GetParam();
    Rigidbody& mover = Capsule(t.name, t.from, 5);
    // A kinematic mover is carried by its velocity alone, while the other two are dynamic with
    // mass 5 and have to push by contact.
    mover.SetIsKinematic(t.kinematic);
    mover.SetConstraints(RigidbodyConstraints::FreezeRotation);
    if (t.steady) {
        mover.gameObject().AddComponent<testing::SteadyMove>().velocity = t.velocity;
    } else {
        mover.SetVelocity(t.velocity);
    }
    RunSeconds(1.5f);
    EXPECT_FALSE(crate.isKinematic());
    EXPECT_FALSE(crate.isFrozen());
    // The thrown body may bounce off while the crate is still frozen, so for that case thawing is
    // all that is asked.
    if (t.steady) {
        EXPECT_GT(crate.transform().position().x, at.x + 0.3f) << "shoved";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Movers, ThawTest,
    ::testing::Values(Thawer{"KinematicPusher", true, true, Vector3(-3, 1, 0), Vector3(4, 0, 0)},
                      Thawer{"PushedBody", false, true, Vector3(-3, 1.05f, 0), Vector3(4, 0, 0)},
                      Thawer{"ThrownBody", false, false, Vector3(-4, 1.05f, 0), Vector3(8, 0, 0)}),
    testing::CaseName());

// A frozen crate stays frozen beside a pusher that never reaches it, and
// under a crate settling on it without pushing.
TEST_F(SleepTest, AFrozenCrateStaysFrozenWhenNothingMovingReachesIt) {
    Table();
    Rigidbody& crate = RestingCrate();
    crate.Freeze();
    // It passes along x at z = 5, and even at its nearest its surface is 4 units from the crate's.
    Rigidbody& pusher = Capsule("Pusher", Vector3(-3, 1, 5));
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(2, 0, 0);
    // Resting on the crate would put it at 1.5, so it drops 0.005 and lands at about 0.3 units/s.
    // Such a light landing must not count as something moving into the crate.
    Crate("Above", Vector3(0, 1.505f, 0));
    const Vector3 at = crate.transform().position();
    RunSeconds(3);
    EXPECT_TRUE(crate.isFrozen());
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_EQ(crate.transform().position(), at);
}

// Frozen crates stacked two high: a low pusher shoves the lower one away and
// the upper one does not stay floating where it was.
TEST_F(SleepTest, AFrozenCrateFallsWhenTheFrozenOneBelowIsShovedAway) {
    Table();
    Rigidbody& below = RestingCrate("Below");
    Rigidbody& above = Crate("Above", Vector3(0, 1.6f, 0));
    RunSeconds(4);
    below.Freeze();
    above.Freeze();
    RunSeconds(0.5f);
    ASSERT_TRUE(above.IsSleeping());
    const float aboveAt = above.transform().position().y;
    // The box covers heights 0.05 to 0.55, below the upper crate's lower face at 1, so it pushes
    // the lower crate alone.
    Rigidbody& pusher = Box("Pusher", Vector3(-3, 0.3f, 0), Vector3(1, 0.5f, 3))
                            .gameObject()
                            .AddComponent<Rigidbody>();
    pusher.SetIsKinematic(true);
    pusher.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(6, 0, 0);
    RunSeconds(1.5f);
    EXPECT_GT(below.transform().position().x, 2) << "shoved away";
    // The pusher does not reach the upper crate, so its thaw has to come from losing its support.
    EXPECT_FALSE(above.isKinematic());
    EXPECT_LT(above.transform().position().y, aboveAt - 0.3f) << "fell";
}

class TableGoneTest : public SleepTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TableGoneTest, ACrateFallsWhenItsTableIsRemovedOrMovedAway) {
    // Its top is at y = 0 like the table's, but it is the sole support, so the crate has nothing
    // to land on once it is gone.
    BoxCollider& table = Box("Shelf", Vector3(0, -0.5f, 0), Vector3(4, 1, 4));
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    // True switches the collider off, false moves the shelf 10 units away; both have to wake the
    // crate resting on it.
    if (GetParam()) {
        table.SetEnabled(false);
    } else {
        table.transform().SetPosition(Vector3(0, -0.5f, 10));
    }
    RunSeconds(1);
    // Free fall for 1 s is about 4.9 units, from 0.5 to well below this mark.
    EXPECT_LT(crate.transform().position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Removed, TableGoneTest, ::testing::Bool());

TEST_F(SleepTest, WakingOnTheSameTableBringsNoNewCollisionEnter) {
    BoxCollider& table = Table();
    auto& tableLog = table.gameObject().AddComponent<ContactLog>();
    Rigidbody& crate = RestingCrate();
    // Added after the landing, so this log starts empty and would show a second enter, while the
    // table's log has the first one.
    auto& log = crate.gameObject().AddComponent<ContactLog>();
    ASSERT_TRUE(crate.IsSleeping());
    ASSERT_EQ(tableLog.Count("hit:Crate"), 1);
    // The crate goes through sliding, an explicit wake, an explicit sleep and another push, and
    // throughout it is one unbroken contact with the table.
    crate.SetVelocity(Vector3(2, 0, 0));  // slides along the table
    RunSeconds(0.5f);
    crate.WakeUp();
    RunSeconds(0.5f);
    crate.Sleep();
    RunSeconds(0.5f);
    crate.AddForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
    RunSeconds(4);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(tableLog.Count("hit:Crate"), 1);
    EXPECT_EQ(world.touchingPairCount(), 1);
}

TEST_F(SleepTest, ASleepingBodyInATriggerStaysInsideUntilItLeaves) {
    Table();
    BoxCollider& zone = Box("Zone", Vector3(0, 1, 0), Vector3(4, 2, 4), 0, true);
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    Rigidbody& crate = RestingCrate();
    // Added once the crate is inside, so this log has no enter for the zone and later expects the
    // exit alone.
    auto& log = crate.gameObject().AddComponent<ContactLog>();
    ASSERT_TRUE(crate.IsSleeping());
    EXPECT_EQ(zoneLog.events, std::vector<std::string>{"enter:Crate"});
    RunSeconds(2);
    // Waking and falling asleep again inside the zone must bring neither an exit nor a second
    // enter.
    crate.WakeUp();
    RunSeconds(3);  // awake, still inside, asleep again
    ASSERT_TRUE(crate.IsSleeping());
    EXPECT_EQ(zoneLog.events, std::vector<std::string>{"enter:Crate"});
    EXPECT_TRUE(log.events.empty());

    crate.SetVelocity(Vector3(6, 0, 0));  // slides out
    RunSeconds(4);
    // The zone ends at x = 2 and the crate is 0.5 wide to each side, so it is fully out from 2.5
    // on.
    EXPECT_GT(crate.transform().position().x, 3.0f);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));
    EXPECT_EQ(log.events, std::vector<std::string>{"exit:Zone"});
}

TEST_F(SleepTest, ATriggerAppearingAroundASleepingCrateIsEntered) {
    Table();
    Rigidbody& crate = RestingCrate();
    ASSERT_TRUE(crate.IsSleeping());
    // Created around a body that is not moving, so the overlap has to be found without the crate
    // doing anything.
    BoxCollider& zone = Box("Zone", Vector3(0, 1, 0), Vector3(4, 2, 4), 0, true);
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    auto& log = crate.gameObject().AddComponent<ContactLog>();
    engine.RunFrames(3);
    EXPECT_EQ(zoneLog.events, std::vector<std::string>{"enter:Crate"});
    zone.SetEnabled(false);
    // No frame runs after the zone is disabled: the exit has to be reported at once.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(SleepTest, TheVolumeOfASleepingBodyStillSeesWhatComesIn) {
    Table();
    auto [body, log] = HeldBlockWithVolume();
    RunSeconds(3);
    ASSERT_TRUE(body.IsSleeping());
    ASSERT_TRUE(log.events.empty());

    Rigidbody& visitor = Capsule("Visitor", Vector3(-6, 1.5f, 0));
    visitor.SetIsKinematic(true);
    // At x = -2 the capsule covers -2.5 to -1.5: inside the volume's edge at 2.5, and 1 clear of
    // the block.
    visitor.MovePosition(Vector3(-2, 1.5f, 0));  // into the volume, clear of the block
    engine.RunFrames(3);
    EXPECT_EQ(log.events, std::vector<std::string>{"enter:Visitor"});
    visitor.MovePosition(Vector3(-6, 1.5f, 0));
    engine.RunFrames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Visitor", "exit:Visitor"}));

    RunSeconds(3);
    ASSERT_TRUE(body.IsSleeping());
    // A static collider this time, not a body: something that merely appears in the volume has to
    // be reported to the sleeper as well.
    Box("Post", Vector3(2, 1.5f, 0), Vector3(0.5f, 3, 0.5f));  // in the volume only
    engine.RunFrames(3);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"enter:Visitor", "exit:Visitor", "enter:Post"}));
}

// One sleeper wakes and drifts away, another falls asleep after it (as many
// sleep as before): the new sleeper's volume still sees what appears in it.
TEST_F(SleepTest, AVolumeAsleepInTheWokenSleepersPlaceStillSeesWhatComesIn) {
    Table();
    Rigidbody& drifter = RestingCrate("Drifter", -10);
    ASSERT_TRUE(drifter.IsSleeping());
    // It touches nothing, being 5 units from the drifter, but adding it gets the sleepers tested
    // while the drifter is the one asleep.
    Box("Far", Vector3(-15, 1.5f, 0), Vector3(0.5f, 3, 0.5f));  // looks at the sleepers
    drifter.SetUseGravity(false);
    // Without gravity it keeps rising slowly, so it stays awake while the held block falls asleep.
    // The number of sleepers is then the same as before, though the sleeper is a different one.
    drifter.SetVelocity(Vector3(0, 0.5f, 0));  // away, and awake for good
    auto [body, log] = HeldBlockWithVolume();
    RunSeconds(3);
    ASSERT_TRUE(body.IsSleeping());
    ASSERT_FALSE(drifter.IsSleeping());
    // If the world still went by the earlier set of sleepers, the block's volume would miss this
    // post.
    Box("Post", Vector3(2, 1.5f, 0), Vector3(0.5f, 3, 0.5f));  // in the volume only
    engine.RunFrames(3);
    EXPECT_EQ(log.events, std::vector<std::string>{"enter:Post"});
}

}  // namespace
}  // namespace kivo
