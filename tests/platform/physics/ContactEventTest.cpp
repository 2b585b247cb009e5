/*
 * Checks which collision and trigger callbacks components hear, how often, in what order and on
 * which side, while bodies land, slide, pass through volumes or disappear. Tests build objects
 * with PhysicsScene's helpers, attach a ContactLog, run the engine and compare the recorded
 * strings, such as "hit:Table" or "enter:Runner", where the name is that of the other object.
 * Several handlers change the world from inside a callback by hiding, switching off or destroying
 * a collider. Where a pair should have ended, touchingPairCount must be back at zero, so that no
 * stale pair is left to report later.
 */
#include "PhysicsScene.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/time/CpuClock.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

using testing::ContactLog;

class ContactEventTest : public testing::PhysicsScene {};

TEST_F(ContactEventTest, LandingBodyGetsOneContactEnterOnBothSides) {
    BoxCollider& table = Table();
    auto& tableLog = table.gameObject().AddComponent<ContactLog>();
    Rigidbody& body = Capsule("Runner", Vector3(0, 3, 0));
    auto& log = body.gameObject().AddComponent<ContactLog>();
    RunSeconds(3);  // lands, then rests for more than two seconds

    // One entry after a long rest shows that the enter is not repeated while the contact lasts. It
    // is an assertion because hits[0] is read next.
    ASSERT_EQ(log.events, std::vector<std::string>{"hit:Table"});
    EXPECT_EQ(tableLog.events, std::vector<std::string>{"hit:Runner"});
    const Collision& hit = log.hits[0];
    EXPECT_EQ(hit.collider, &table);
    // The table has no Rigidbody, so the runner's side sees null here, while the table's side sees
    // the runner's body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_GT(hit.relativeVelocity.y, 5.0f) << "the table comes at the falling body from below";
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "points from the table to the body";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    const Collision& seenByTable = tableLog.hits[0];
    EXPECT_EQ(seenByTable.rigidbody, &body);
    // Each side gets the contact from its own point of view: the normal points towards the
    // listener, up for the body and down for the table.
    EXPECT_NEAR(seenByTable.GetContact(0).normal.y, -1.0f, 1e-3f);
}

// A contact hook is the game's code, not the physics: a profiled frame counts
// its CPU time with the hooks.
TEST_F(ContactEventTest, AProfileCountsTheContactHooksWithTheHooks) {
    struct SlowLanding : Component {
        void OnCollisionEnter(const Collision&) override {
            const double start = ThreadCpuSeconds();
            // Spins instead of sleeping: a sleeping thread uses no CPU time, so the profile would
            // have nothing to count.
            while (ThreadCpuSeconds() - start < 0.03) {
            }
        }
    };
    Table();
    // The capsule's bottom starts half a unit above the table, so it lands well within the second
    // that is run.
    Capsule("Runner", Vector3(0, 1.5f, 0)).gameObject().AddComponent<SlowLanding>();
    engine.SetProfiling(true);
    RunSeconds(1);
    EXPECT_GE(engine.profile().hooks, 0.03);
    // The hook burns at least 0.03 s of CPU. If that were charged to the physics step that calls
    // it, this bound would fail.
    EXPECT_LT(engine.profile().physics, 0.03);
}

// Pieces destroyed where they overlap a zone and made again in their place
// (a course taken down and built again) leave it and meet it anew each time,
// whichever side goes; a body that stays in the zone keeps its own pair.
TEST_F(ContactEventTest, PiecesTakenDownAndBuiltAgainMeetAZoneAnewEachTime) {
    // Without gravity a body stays where it is put, so it keeps overlapping the zone until
    // something is destroyed.
    auto floating = [this](const std::string& name, const Vector3& at) -> Rigidbody& {
        Rigidbody& body = Capsule(name, at);
        body.SetUseGravity(false);
        return body;
    };
    // Returns a pointer, since the zone is replaced in round 2 and a reference could not be moved
    // to the new one.
    auto zone = [this] { return &Box("Zone", Vector3(0, 1, 0), Vector3(10, 2, 10), 0, true); };
    BoxCollider* current = zone();
    auto* zoneLog = &current->gameObject().AddComponent<ContactLog>();
    auto& staysLog = floating("Stays", Vector3(3, 1, 0)).gameObject().AddComponent<ContactLog>();
    // Grows only when the zone itself is replaced. Pieces coming and going must add nothing to it,
    // so it holds one enter through rounds 0 and 1 and three entries from round 2 on.
    std::vector<std::string> staysExpected = {"enter:Zone"};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        zoneLog->events.clear();
        GameObject& piece = floating("Piece", Vector3(-3, 1, 0)).gameObject();
        GameObject& other = floating("Other", Vector3(0, 1, 3)).gameObject();
        engine.RunFrames(3);
        if (round == 2) {
            // The zone goes this time, and comes back.
            scene.Destroy(&current->gameObject());
            // Lets the old zone leave before its successor is made in the same place, so the body
            // that stays hears the exit before the new enter.
            engine.RunFrames(1);
            current = zone();
            // The old log went with its zone, so the pointer must be renewed before it is used
            // again. The new log starts empty, which is why the pieces count one enter in this
            // round too.
            zoneLog = &current->gameObject().AddComponent<ContactLog>();
            engine.RunFrames(3);
            staysExpected.insert(staysExpected.end(), {"exit:Zone", "enter:Zone"});
        }
        // Counts by name instead of comparing the whole list, because a log that has just met a
        // new zone's surroundings also holds the enter of the body that stays.
        EXPECT_EQ(zoneLog->Count("enter:Piece"), 1);
        EXPECT_EQ(zoneLog->Count("enter:Other"), 1);
        zoneLog->events.clear();
        scene.Destroy(&piece);
        // The pieces are destroyed some frames apart, which fixes the order of the two exits
        // compared below.
        engine.RunFrames(2);
        scene.Destroy(&other);
        engine.RunFrames(2);
        EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"exit:Piece", "exit:Other"}));
        EXPECT_EQ(staysLog.events, staysExpected);
    }
}

TEST_F(ContactEventTest, SlidingAcrossTablesTouchesEachOnce) {
    // Three tables end to end; the body slides from the first to the last.
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 3; ++i) {
        // The tables are centred at z 0, 10 and 20 and are 10 long, so they form an unbroken floor
        // from -5 to 25 with its top at y 0.
        BoxCollider& t = Box("T" + std::to_string(i), Vector3(0, -0.5f, i * 10.0f),
                             Vector3(10, 1, 10), kTableLayer);
        logs.push_back(&t.gameObject().AddComponent<ContactLog>());
    }
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    // Keeps the capsule upright while it is moved, so it slides over the seams and does not tip.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    body.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 8);
    RunSeconds(2.6f);  // about 20 units
    // At 8 units per second, 2.6 s give 20.8 units, which is on the third table. Checked first, so
    // that a stalled runner is not mistaken for a missing contact.
    ASSERT_GT(body.transform().position().z, 19.0f);
    for (ContactLog* log : logs) {
        EXPECT_EQ(log->Count("hit:Runner"), 1) << log->gameObject().name;
    }
}

// The suite takes its values from EnumValues, so a new enumerator becomes a test case by itself.
// The switch in the test must then set the body moving, or the check on its z position fails.
KIVO_ENUM(Drive, Velocity, MovePosition, KinematicMove)
void PrintTo(Drive d, std::ostream* os) {
    *os << EnumName(d);
}

class TriggerPassTest : public testing::PhysicsScene,
                        public ::testing::WithParamInterface<Drive> {};

TEST_P(TriggerPassTest, EnterAndExitFireOnceEachForABodyPassingThrough) {
    // The volume covers z from 5 to 7, so a runner from z 0 at 5 units per second is at 6, inside,
    // after 1.2 s and at 12, well past it, after 2.4 s.
    BoxCollider& volume = Box("Checkpoint", Vector3(0, 1, 6), Vector3(10, 4, 2), 0, true);
    auto& volumeLog = volume.gameObject().AddComponent<ContactLog>();
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    // There is no floor in this world, so gravity would carry the runner away from its straight
    // path.
    body.SetUseGravity(false);
    auto& log = body.gameObject().AddComponent<ContactLog>();
    switch (GetParam()) {
        case Drive::Velocity:
            body.SetVelocity(Vector3(0, 0, 5));
            body.SetAngularDrag(0);
            break;
        // Differs from MovePosition only in the kinematic flag, then shares its mover.
        case Drive::KinematicMove:
            body.SetIsKinematic(true);
            [[fallthrough]];
        case Drive::MovePosition:
            body.gameObject().AddComponent<testing::SteadyMove>().velocity = Vector3(0, 0, 5);
            break;
    }
    RunSeconds(1.2f);  // 6 units: inside the volume
    EXPECT_EQ(volumeLog.events, std::vector<std::string>{"enter:Runner"});
    RunSeconds(1.2f);  // 12 units: through and out
    // Proves that the runner came out on the far side, so a missing exit below cannot be blamed on
    // a body that stopped.
    ASSERT_GT(body.transform().position().z, 10.0f);
    EXPECT_EQ(volumeLog.events, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Checkpoint", "exit:Checkpoint"}));
    EXPECT_NEAR(body.transform().position().x, 0, 1e-4f) << "a trigger never pushes";
}

INSTANTIATE_TEST_SUITE_P(Drives, TriggerPassTest, ::testing::ValuesIn(EnumValues<Drive>()),
                         testing::EnumCaseName());

TEST_F(ContactEventTest, TriggersDoNotMeetStaticColliders) {
    Table();
    // Overlaps the table, whose top is at y 0, but neither object has a Rigidbody, so no pair is
    // even counted.
    BoxCollider& volume = Box("DeathBox", Vector3(0, 0, 0), Vector3(4, 4, 4), 0, true);
    auto& log = volume.gameObject().AddComponent<ContactLog>();
    RunSeconds(0.5f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(world.touchingPairCount(), 0);
}

// A still volume and a kinematic body placed beside it, `gap` apart at
// their nearest points: surfaces within the contact margin count as overlapping.
struct OverlapCase {
    const char* name;
    bool volumeIsCapsule;  // else a 2 x 2 x 2 box (volume capsules: radius 0.5, height 2)
    Vector3 volumeEuler;
    bool bodyIsCapsule;  // else a 2 x 2 x 2 box
    // Used only when the body is a capsule; box cases pass 0.
    int capsuleDirection;
    Vector3 bodyEuler;
    // Need not be of unit length, as the test normalises it.
    Vector3 direction;  // from the volume's centre towards the body's
    // Distance between the centres at which the surfaces just meet. For a box of half size 1 and
    // the side of a capsule of radius 0.5 it is 1.5.
    float centreDistanceAtContact;
    // Added to the distance above. A negative gap pushes the shapes into each other: 0.2 with -1
    // puts the body's centre 0.8 from the volume's, on the side opposite to direction.
    float gap;
    bool overlaps;
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerOverlapTest : public testing::PhysicsScene,
                           public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TriggerOverlapTest, ShapesWithinTheMarginOverlap) {
    const OverlapCase& c = GetParam();
    GameObject& volume = scene.CreateGameObject("Volume");
    volume.transform().SetEulerAngles(c.volumeEuler);
    if (c.volumeIsCapsule) {
        volume.AddComponent<CapsuleCollider>().SetIsTrigger(true);
    } else {
        auto& box = volume.AddComponent<BoxCollider>();
        box.SetSize(Vector3(2));
        box.SetIsTrigger(true);
    }
    auto& log = volume.AddComponent<ContactLog>();
    GameObject& o = scene.CreateGameObject("Body");
    o.transform().SetPosition(glm::normalize(c.direction) * (c.centreDistanceAtContact + c.gap));
    o.transform().SetEulerAngles(c.bodyEuler);
    // At least one of the two needs a body, as a trigger does not meet static colliders. Being
    // kinematic, it is not moved by gravity, so the gap stays exact.
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    if (c.bodyIsCapsule) {
        o.AddComponent<CapsuleCollider>().SetDirection(c.capsuleDirection);
    } else {
        o.AddComponent<BoxCollider>().SetSize(Vector3(2));
    }
    engine.RunFrames(2);
    // Counting covers both outcomes: one enter when the shapes overlap, none when they are clear.
    EXPECT_EQ(log.Count("enter:Body"), c.overlaps ? 1 : 0);
}

// A box of side 2 turned by 45 degrees reaches sqrt(2) from its centre. Its corner therefore meets
// a flat face at 1 + 1.414 = 2.414, and two crossed edges meet at 2.828. It must be defined above
// the suite, whose cases are computed from it during static initialisation in this order.
const float kRoot2 = std::sqrt(2.0f);
// Apart from the capsule inside the box, the cases come in pairs with gaps of 0.01 and 0.05, which
// lie on either side of the contact margin. The same arrangement must overlap at the first and be
// clear at the second.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerOverlapTest,
    ::testing::Values(
        OverlapCase{"CapsuleBesideABox", false, {}, true, 1, {}, {1, 0, 0}, 1.5f, 0.01f, true},
        OverlapCase{"CapsuleClearOfABox", false, {}, true, 1, {}, {1, 0, 0}, 1.5f, 0.05f, false},
        OverlapCase{"CapsuleCapOnABox", false, {}, true, 1, {}, {0, 1, 0}, 2, 0.01f, true},
        OverlapCase{"CapsuleCapAboveABox", false, {}, true, 1, {}, {0, 1, 0}, 2, 0.05f, false},
        OverlapCase{"LyingCapsuleOnABox", false, {}, true, 0, {}, {0, 1, 0}, 1.5f, 0.01f, true},
        OverlapCase{"CapsuleInsideABox", false, {}, true, 1, {}, {0, 1, 0}, 0.2f, -1, true},
        OverlapCase{"TurnedBoxCornerAtAFace",
                    false,
                    {},
                    false,
                    0,
                    {0, 45, 0},
                    {1, 0, 0},
                    1 + kRoot2,
                    0.01f,
                    true},
        OverlapCase{"TurnedBoxCornerOffAFace",
                    false,
                    {},
                    false,
                    0,
                    {0, 45, 0},
                    {1, 0, 0},
                    1 + kRoot2,
                    0.05f,
                    false},
        // Edges crossing at right angles: only an edge-by-edge axis separates them.
        OverlapCase{"CrossedEdgesTouching",
                    false,
                    {0, 0, 45},
                    false,
                    0,
                    {45, 0, 0},
                    {0, 1, 0},
                    2 * kRoot2,
                    0.01f,
                    true},
        OverlapCase{"CrossedEdgesApart",
                    false,
                    {0, 0, 45},
                    false,
                    0,
                    {45, 0, 0},
                    {0, 1, 0},
                    2 * kRoot2,
                    0.05f,
                    false},
        OverlapCase{"CrossedCapsulesTouching", true, {}, true, 0, {}, {0, 0, 1}, 1, 0.01f, true},
        OverlapCase{"CrossedCapsulesApart", true, {}, true, 0, {}, {0, 0, 1}, 1, 0.05f, false}),
    testing::CaseName());

// How a body inside a trigger volume can leave the world.
KIVO_ENUM(Removal, DestroyObject, HideObject, DisableCollider, DestroyCollider, StopDetecting)
void PrintTo(Removal r, std::ostream* os) {
    *os << EnumName(r);
}

class RemovalTest : public testing::PhysicsScene, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, BodyRemovedInsideATriggerGivesOneExit) {
    BoxCollider& volume = Box("Sponge", Vector3(0, 1, 0), Vector3(6, 6, 6), 0, true);
    auto& volumeLog = volume.gameObject().AddComponent<ContactLog>();
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    // Keeps the runner inside the volume, so that only the removal can end the overlap.
    body.SetUseGravity(false);
    auto& log = body.gameObject().AddComponent<ContactLog>();
    engine.RunFrames(3);
    // The pair must exist before the removal, or an exit would prove nothing.
    ASSERT_EQ(volumeLog.events, std::vector<std::string>{"enter:Runner"});

    GameObject& object = body.gameObject();
    switch (GetParam()) {
        case Removal::DestroyObject:
            scene.Destroy(&object);
            break;
        case Removal::HideObject:
            object.SetActive(false);
            break;
        case Removal::DisableCollider:
            object.GetComponent<CapsuleCollider>()->SetEnabled(false);
            break;
        case Removal::DestroyCollider:
            scene.Destroy(object.GetComponent<CapsuleCollider>());
            break;
        case Removal::StopDetecting:
            // The object, the body and the collider stay as they are; the body just takes no
            // further part in contacts.
            body.SetDetectCollisions(false);
            break;
    }
    engine.RunFrames(3);
    EXPECT_EQ(volumeLog.events, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
    EXPECT_EQ(world.touchingPairCount(), 0);
    // The runner's log is read only in this case. After DestroyObject it has gone with its object,
    // so the reference must not be used there.
    if (GetParam() == Removal::StopDetecting) {
        // Still enabled: it hears the end of the overlap at the next step too.
        EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Sponge", "exit:Sponge"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest, ::testing::ValuesIn(EnumValues<Removal>()),
                         testing::EnumCaseName());

TEST_F(ContactEventTest, ShownAgainInsideTheVolumeItEntersAgain) {
    BoxCollider& volume = Box("Sponge", Vector3(0, 1, 0), Vector3(6, 6, 6), 0, true);
    auto& volumeLog = volume.gameObject().AddComponent<ContactLog>();
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    body.SetUseGravity(false);
    engine.RunFrames(2);
    body.gameObject().SetActive(false);
    // Frames must run between hiding and showing, so that the exit is delivered before a new
    // overlap begins. The body has not moved, so the second enter comes from being shown again.
    engine.RunFrames(2);
    body.gameObject().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(volumeLog.events,
              (std::vector<std::string>{"enter:Runner", "exit:Runner", "enter:Runner"}));
}

// Collects a jewel: hides the entered volume from inside the callback.
struct Collector : Component {
    int collected = 0;
    void OnTriggerEnter(Collider& other) override {
        ++collected;
        // Runs while the enter is still being delivered, so the pair loses one of its colliders
        // before its other listeners may have been told.
        other.gameObject().SetActive(false);
    }
};

TEST_F(ContactEventTest, CallbackHidingTheOtherColliderEndsThePairCleanly) {
    BoxCollider& jewel = Box("Jewel", Vector3(0, 1, 0), Vector3(1, 1, 1), 0, true);
    auto& jewelLog = jewel.gameObject().AddComponent<ContactLog>();
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    body.SetUseGravity(false);
    auto& collector = body.gameObject().AddComponent<Collector>();
    // Sits beside the Collector to show that hiding the jewel in one component's callback does not
    // cost the next component its enter.
    auto& log = body.gameObject().AddComponent<ContactLog>();
    engine.RunFrames(5);
    // The runner stays where the jewel was for several frames, so a pair that survived the hiding
    // would show up here as a second collection.
    EXPECT_EQ(collector.collected, 1);
    // Every component of the runner hears the enter, then the exit when the
    // jewel is hidden; the hidden jewel hears no exit.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:Jewel", "exit:Jewel"}));
    EXPECT_EQ(jewelLog.Count("exit:Runner"), 0);
    // Both 0 and 1 are accepted: the jewel may be hidden before its own side is told of the enter.
    EXPECT_LE(jewelLog.Count("enter:Runner"), 1);
    EXPECT_EQ(world.touchingPairCount(), 0);
}

// Switches the runner's capsule off when its own object or the volume it
// enters hears the enter, the way a racer's collider goes off as it dies.
struct SwitchOffOnEnter : Component {
    CapsuleCollider* capsule = nullptr;  // null: only records
    // Shared by the handlers of both sides, so that it records one common sequence. It must be set
    // before a frame runs, as the callbacks use it without a check.
    std::vector<std::string>* order = nullptr;
    void OnTriggerEnter(Collider& other) override {
        order->push_back(gameObject().name + " enter:" + other.gameObject().name);
        if (capsule) {
            // The capsule is always the runner's, whichever side this handler sits on, so the pair
            // loses the same collider in each case.
            capsule->SetEnabled(false);
        }
    }
    void OnTriggerExit(Collider& other) override {
        order->push_back(gameObject().name + " exit:" + other.gameObject().name);
    }
};

struct SwitchOffCase {
    const char* name;
    bool volumeFirst;  // created first, so it is the pair's first side
    bool onVolume;     // the volume's handler switches the capsule off, else the runner's
};
void PrintTo(const SwitchOffCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchOffInEnterTest : public testing::PhysicsScene,
                             public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffInEnterTest, BothSidesHearTheEnterThenTheVolumeHearsTheExit) {
    const SwitchOffCase& c = GetParam();
    BoxCollider* volume = nullptr;
    // Creation order decides which object is the pair's first side, so the volume is made either
    // before or after the runner.
    if (c.volumeFirst) {
        volume = &Box("Box", Vector3(0, 1, 0), Vector3(6, 6, 6), 0, true);
    }
    Rigidbody& body = Capsule("Runner", Vector3(0, 1, 0));
    body.SetUseGravity(false);
    if (!c.volumeFirst) {
        volume = &Box("Box", Vector3(0, 1, 0), Vector3(6, 6, 6), 0, true);
    }
    std::vector<std::string> order;
    for (GameObject* o : {&volume->gameObject(), &body.gameObject()}) {
        auto& handler = o->AddComponent<SwitchOffOnEnter>();
        // Compares two truth values: with onVolume set the volume's handler gets the capsule,
        // otherwise the runner's does. The other handler keeps null and only records.
        if ((o == &volume->gameObject()) == c.onVolume) {
            handler.capsule = body.gameObject().GetComponent<CapsuleCollider>();
        }
        handler.order = &order;
    }
    engine.RunFrames(4);
    // The enter reaches both sides, whichever hears it first; the volume
    // then hears the exit of the switched-off capsule, which itself hears none.
    ASSERT_EQ(order.size(), 3u);
    // Which side hears the enter first differs between the cases, so these two are sorted before
    // the comparison. The size check above makes both this range and order[2] valid.
    std::vector<std::string> enters(order.begin(), order.begin() + 2);
    std::sort(enters.begin(), enters.end());
    EXPECT_EQ(enters, (std::vector<std::string>{"Box enter:Runner", "Runner enter:Box"}));
    // Compared at its own place, outside the sorted part: the exit must come after both enters.
    EXPECT_EQ(order[2], "Box exit:Runner");
    EXPECT_EQ(world.touchingPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, SwitchOffInEnterTest,
                         ::testing::Values(SwitchOffCase{"VolumeFirstVolumeSwitches", true, true},
                                           SwitchOffCase{"VolumeFirstRunnerSwitches", true, false},
                                           SwitchOffCase{"RunnerFirstVolumeSwitches", false, true},
                                           SwitchOffCase{"RunnerFirstRunnerSwitches", false,
                                                         false}),
                         testing::CaseName());

// Destroys what it touches at once: the object is still readable until the frame ends.
struct Destroyer : Component {
    void OnTriggerEnter(Collider& other) override { scene().Destroy(&other.gameObject()); }
};

TEST_F(ContactEventTest, DestroyingTheOtherObjectFromACallbackIsSafe) {
    BoxCollider& box = Box("DeathBox", Vector3(0, 1, 0), Vector3(6, 6, 6), 0, true);
    box.gameObject().AddComponent<Destroyer>();
    auto& boxLog = box.gameObject().AddComponent<ContactLog>();
    // A Ref tests false once its object is destroyed, which a plain pointer could not show.
    std::vector<Ref<GameObject>> runners;
    for (int i = 0; i < 3; ++i) {
        // The runners stand at x -1, 0 and 1, all within the box, so several are destroyed from
        // callbacks in the same run.
        Rigidbody& body = Capsule("Runner", Vector3(i - 1.0f, 1, 0));
        body.SetUseGravity(false);
        runners.emplace_back(&body.gameObject());
    }
    engine.RunFrames(3);
    for (const auto& r : runners) {
        EXPECT_FALSE(r);
    }
    // The three share one name, so the counts are totals: one enter and one exit for each runner,
    // although each was destroyed during its own enter.
    EXPECT_EQ(boxLog.Count("enter:Runner"), 3);
    EXPECT_EQ(boxLog.Count("exit:Runner"), 3);
    EXPECT_EQ(world.touchingPairCount(), 0);
    // No body may remain in the simulation once its object is gone.
    EXPECT_EQ(world.simulatedBodyCount(), 0);
}

TEST_F(ContactEventTest, EventsReachTheBodysObjectFromAChildCollider) {
    Table();
    GameObject& root = scene.CreateGameObject("Runner");
    root.transform().SetPosition(Vector3(0, 2, 0));
    // The body is on the root and the only collider on the child, so an event has to reach two
    // objects.
    Rigidbody& body = root.AddComponent<Rigidbody>();
    auto& rootLog = root.AddComponent<ContactLog>();
    GameObject& feet = root.CreateChild("Feet");
    feet.transform().SetLocalPosition(Vector3(0, -1, 0));
    auto& box = feet.AddComponent<BoxCollider>();
    box.SetSize(Vector3(1, 0.5f, 1));
    auto& feetLog = feet.AddComponent<ContactLog>();
    // The collider finds the body on its parent, without a Rigidbody of its own.
    EXPECT_EQ(box.attachedRigidbody(), &body);
    RunSeconds(1.5f);
    // The root hears the contact through its body and the child through its collider, once each.
    EXPECT_EQ(rootLog.events, std::vector<std::string>{"hit:Table"});
    EXPECT_EQ(feetLog.events, std::vector<std::string>{"hit:Table"});
    // The feet hang 1 below the root and reach another 0.25 down, so the root rests 1.25 above the
    // table.
    EXPECT_NEAR(root.transform().position().y, 1.25f, 0.03f);
}

TEST_F(ContactEventTest, IgnoredLayerPairsNeitherTouchNorReport) {
    Table();
    Rigidbody& body = Capsule("Runner", Vector3(0, 2, 0));
    body.gameObject().SetLayer(5);
    auto& log = body.gameObject().AddComponent<ContactLog>();
    world.IgnoreLayerCollision(5, kTableLayer);
    // Set as (5, table) and read as (table, 5): the order of the layers does not matter.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(kTableLayer, 5));
    RunSeconds(1.5f);
    // At rest the runner would be at 1, so being below -2 means that it fell straight through the
    // table.
    EXPECT_LT(body.transform().position().y, -2.0f);
    EXPECT_TRUE(log.events.empty());

    // Passing false lets the two layers meet again.
    world.IgnoreLayerCollision(5, kTableLayer, false);
    // The runner is far below and falling fast, so both its place and its speed are reset before
    // the second drop.
    body.SetPosition(Vector3(0, 2, 0));
    body.SetVelocity(Vector3(0));
    RunSeconds(1.5f);
    EXPECT_NEAR(body.transform().position().y, 1, 0.03f);
    // The log was empty after the first drop, so this single hit belongs to the second.
    EXPECT_EQ(log.events, std::vector<std::string>{"hit:Table"});
}

struct Throwing : Component {
    void OnCollisionEnter(const Collision&) override { throw std::runtime_error("bad contact"); }
};

TEST_F(ContactEventTest, AnExceptionInAHookIsLoggedAndTheOthersStillHear) {
    // Created before the frames run, so that it is in place when the hook throws.
    LogCapture capture;
    Table();
    Rigidbody& body = Capsule("Runner", Vector3(0, 2, 0));
    body.gameObject().AddComponent<Throwing>();
    // Shares the object with the throwing component, so its entry shows that an exception stops
    // neither the delivery to other components nor the simulation.
    auto& log = body.gameObject().AddComponent<ContactLog>();
    RunSeconds(1.5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad contact"));
    EXPECT_EQ(log.events, std::vector<std::string>{"hit:Table"});
}

}  // namespace
}  // namespace kivo
