/*
 * Checks a racer's life from start to finish: progress, pushes, deaths, ragdoll, respawn, win and
 * haptics. Most contact tests build a Collision by hand and call OnCollisionEnter() directly, so
 * that the outcome does not hang on how physics makes bodies meet; the falls, the sweeper and the
 * ragdolls use real stepping. Deaths are read from the EndGame events that the fixture records.
 * The ragdoll tests follow one path: a death or a contact after the finish switches the bodies on,
 * they settle, sleep and freeze, and a shove or a respawn takes them out of that again.
 */
#include "characters/Character.h"
#include "characters/CharacterVFX.h"

#include <gtest/gtest.h>

#include <cmath>

#include "characters/RunnerFixture.h"
#include "course/DeathBox.h"
#include "course/ObstacleAnimator.h"
#include "platform/base/Enum.h"
#include "platform/base/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "services/VibroController.h"
#include "support/CaseName.h"
#include "support/EventRecorder.h"

namespace kivo {
namespace {

using testing::EventRecorder;

class CharacterTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        // Listens from before the scene is launched, so deaths during the first steps are recorded
        // too; tests that want later ones clear the list.
        deaths.Listen(GameLoopEvent::EndGame);
    }
    // What `target` receives from `pusher` running into it.
    static Collision Contact(Character& target) {
        // The collision names `target` as the thing that was hit, so it is passed to the other
        // racer's OnCollisionEnter().
        Collision c;
        c.gameObject = &target.gameObject();
        c.rigidbody = &BodyOf(target);
        c.collider = target.GetComponent<CapsuleCollider>();
        return c;
    }
    static bool RagdollOn(Character& c) {
        // The hips stand for the whole ragdoll. Both conditions count, because a body at rest is
        // kinematic and has its collisions off.
        return !c.hipsRigidBody->isKinematic() && c.hipsRigidBody->detectCollisions();
    }
    static std::vector<Rigidbody*> BodiesOf(Character& c) {
        // Tests pair bodies with stored positions by index, so they rely on this order staying the
        // same from call to call.
        return c.ragdoll->GetComponentsInChildren<Rigidbody>();
    }
    // Expects every ragdoll body of `racers` asleep; their positions, in turn.
    static std::vector<Vector3> LyingAsleep(const std::vector<Character*>& racers) {
        std::vector<Vector3> lying;
        for (Character* racer : racers) {
            for (Rigidbody* body : BodiesOf(*racer)) {
                // EXPECT rather than ASSERT, so that the list is complete and each body still
                // awake is named.
                EXPECT_TRUE(body->IsSleeping())
                    << EnumName(racer->GetCharacterType()) << " " << body->gameObject().name;
                lying.push_back(body->position());
            }
        }
        return lying;
    }
    EventRecorder<GameLoopEvent, Character*> deaths;
};

TEST_F(CharacterTest, TemplateRacerStartsActiveWithItsRagdollAtRest) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 5});
    Steps(2);
    EXPECT_TRUE(bot.isBot);
    EXPECT_FALSE(player().isBot);
    EXPECT_TRUE(bot.IsActive());
    ASSERT_TRUE(bot.hipsRigidBody);
    EXPECT_EQ(bot.hipsRigidBody->gameObject().name, "Hips");
    EXPECT_FALSE(RagdollOn(bot));
    // Beyond being kinematic, the resting ragdoll is left out of the simulation.
    EXPECT_FALSE(bot.hipsRigidBody->isSimulated());
    EXPECT_TRUE(bot.GetRespawnable()->RespawnEnabled());
}

TEST_F(CharacterTest, SkinWithoutHipsStopsTheStartWithAnError) {
    LaunchOnTable();
    LogCapture log;
    Character& bot = Bot({4, 0, 5});
    // Renamed before the first step, because the start looks the hips up by name.
    bot.animator->transform().Find("Hips")->gameObject().name = "Pelvis";
    Steps(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No hips found!"));
    // The start breaks off at the missing hips, before respawning is enabled.
    EXPECT_FALSE(bot.GetRespawnable()->RespawnEnabled());
}

struct HeightCase {
    const char* name;
    float y;
    bool dies;
};
void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.name;
}

class DeathHeightTest : public CharacterTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(DeathHeightTest, BelowTheDeathHeightARacerDiesOnce) {
    LaunchOnTable();
    Character& bot = Bot({30, GetParam().y, 5});
    // Without floating the bot would fall, and the cases just above the limit would cross it.
    Float(bot);
    Steps(10);
    EXPECT_EQ(bot.IsActive(), !GetParam().dies);
    // Ten steps below the limit still give a single event: a racer already dead is not reported
    // again.
    EXPECT_EQ(deaths.seen.size(), GetParam().dies ? 1u : 0u);
}

// The limit itself is survivable: -5.0 lives and -5.01 dies.
INSTANTIATE_TEST_SUITE_P(Heights, DeathHeightTest,
                         ::testing::Values(HeightCase{"JustAbove", -4.9f, false},
                                           HeightCase{"AtTheHeight", -5.0f, false},
                                           HeightCase{"JustBelow", -5.01f, true},
                                           HeightCase{"FarBelow", -40, true}),
                         testing::CaseName());

struct ProgressCase {
    const char* name;
    float z;
    float progress;
};
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressTest : public CharacterTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, ProgressIsZOverTheCourseLengthClamped) {
    LaunchOnTable();
    // Pins the divisor for the table below, where z 50 has to give 50 / 100 = 0.5.
    ASSERT_FLOAT_EQ(manager().distanceToFinish, 100);
    Character& bot = Bot({30, 2, GetParam().z});
    Float(bot);
    Steps(1);
    const auto& standings = manager().standings();
    // Searched by character, since the standings hold the player as well and their order depends
    // on progress.
    auto entry = std::find_if(standings.begin(), standings.end(),
                              [&](const auto& d) { return d.character == &bot; });
    ASSERT_NE(entry, standings.end());
    EXPECT_FLOAT_EQ(entry->distance, GetParam().progress);
}

// The ratio is limited to 0 and 1: z -10 would give -0.1 and z 180 would give 1.8.
INSTANTIATE_TEST_SUITE_P(Positions, ProgressTest,
                         ::testing::Values(ProgressCase{"BehindTheStart", -10, 0},
                                           ProgressCase{"AtTheStart", 0, 0},
                                           ProgressCase{"Halfway", 50, 0.5f},
                                           ProgressCase{"AtTheFinish", 100, 1},
                                           ProgressCase{"PastTheFinish", 180, 1}),
                         testing::CaseName());

TEST_F(CharacterTest, DeadRacersKeepReporting) {
    LaunchOnTable();
    Character& bot = Bot({30, 2, 40});
    Float(bot);
    Steps(1);
    bot.Die(DeathType::Water);
    // Moved while dead: the progress must follow to 60 / 100. That also makes the bot the leader,
    // which is why front() finds it.
    bot.transform().SetPosition({30, 2, 60});
    Steps(1);
    EXPECT_FLOAT_EQ(manager().standings().front().distance, 0.6f);
}

// A pusher (a bot) hits a racer ahead of it; the target floats in the air so
// only the impulse changes its velocity.
struct PushCase {
    const char* name;
    float angle;      // degrees from straight ahead at which the target lies
    float targetYaw;  // the target's own turn about the vertical
    bool targetIsPlayer;
    float impulse;  // expected magnitude, 0 for none
};
void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class PushTest : public CharacterTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, RacerAheadIsPushedAlongTheLineBetweenThem) {
    const PushCase& p = GetParam();
    LaunchOnTable();
    Character& pusher = Bot({0, 5, 20});
    Float(pusher);
    Character& target = p.targetIsPlayer ? player() : Bot({0, 5, 0}, CharacterType::Milk);
    Float(target);
    // Two different strengths, so that the size of the push tells which of the two was applied.
    pusher.settings.forceValueOnCharacterCollision = 3;
    pusher.settings.angleForceValueOnCharacterCollision = 7;
    manager().StartGame();
    Steps(2);
    // Read after the steps, so the target is placed relative to where the pusher really is.
    const Vector3 from = BodyOf(pusher).position();
    // Angle 0 points along +z, the running direction, and 90 along +x.
    const Vector3 direction(std::sin(p.angle * math::kDeg2Rad), 0,
                            std::cos(p.angle * math::kDeg2Rad));
    BodyOf(target).SetPosition(from + direction * 1.2f);
    BodyOf(target).SetRotation(math::Euler(0, p.targetYaw, 0));
    // Cleared so that the velocity read afterwards is the push alone; no physics step comes
    // between.
    BodyOf(target).SetVelocity({0, 0, 0});

    pusher.OnCollisionEnter(Contact(target));

    Vector3 v = BodyOf(target).velocity();
    EXPECT_NEAR(glm::length(v), p.impulse, 1e-3f);
    if (p.impulse > 0) {
        // Two unit vectors have a dot product of 1 when they point the same way, so the push must
        // follow the line between the racers, not the pusher's heading.
        EXPECT_NEAR(glm::dot(glm::normalize(v), direction), 1, 1e-4f);
    }
}

// Up to 30 degrees the plain strength applies (29 gives 3), beyond that the angled one (31 gives
// 7), and from 90 on there is no push. The yaw rows show that the target's own turn counts for the
// player, in both directions, but not for a bot: turned by 70 the player is spared and the bot is
// pushed.
INSTANTIATE_TEST_SUITE_P(
    Angles, PushTest,
    ::testing::Values(PushCase{"HeadOn", 0, 0, false, 3}, PushCase{"Within30", 29, 0, false, 3},
                      PushCase{"Past30", 31, 0, false, 7}, PushCase{"Wide", 80, 0, false, 7},
                      PushCase{"Beside", 90, 0, false, 0}, PushCase{"Behind", 150, 0, false, 0},
                      PushCase{"PlayerTurned10", 0, 10, true, 3},
                      PushCase{"PlayerTurnedMinus10", 0, -10, true, 3},
                      PushCase{"PlayerTurned70", 0, 70, true, 0},
                      PushCase{"PlayerTurnedMinus70", 0, -70, true, 0},
                      PushCase{"BotTurned70", 0, 70, false, 3}),
    testing::CaseName());

TEST_F(CharacterTest, RunningIntoALooseBodyShovesIt) {
    LaunchOnTable();
    Character& bot = Bot({0, 5, 20});
    Float(bot);
    GameObject& crate = scene().CreateGameObject("Crate");
    crate.transform().SetPosition({0, 5, 22});
    crate.AddComponent<BoxCollider>();
    auto& body = crate.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2);
    // An impulse of 4 on a mass of 2 gives a velocity of 2, so the mass is taken into account.
    bot.settings.forceValueOnCollision = 4;
    Steps(1);
    Collision c;
    c.gameObject = &crate;
    c.rigidbody = &body;
    bot.OnCollisionEnter(c);
    EXPECT_NEAR(body.velocity().z, 2, 1e-4f);
}

TEST_F(CharacterTest, AfterThePlayerWonRacersThatTouchCollapse) {
    LaunchOnTable();
    Character& a = Bot({-3, 0, 10});
    Character& b = Bot({3, 0, 10}, CharacterType::Milk);
    Steps(2);
    a.Die(DeathType::Fall);  // already inactive: it still collapses
    // The finished state changes what a contact does: racers collapse instead of pushing each
    // other.
    manager().SetGameState(GameState::Finished);
    // One contact concerns both racers, so both handlers are called, as physics would do.
    a.OnCollisionEnter(Contact(b));
    b.OnCollisionEnter(Contact(a));
    for (Character* c : {&a, &b}) {
        EXPECT_TRUE(RagdollOn(*c));
        EXPECT_FALSE(c->animator->enabled());
    }
}

TEST_F(CharacterTest, InactiveRacerIgnoresContactsDuringTheRace) {
    LaunchOnTable();
    Character& bot = Bot({0, 5, 20});
    Float(bot);
    Character& target = Bot({0, 5, 21.2f}, CharacterType::Milk);
    Float(target);
    Steps(2);
    // A dead racer no longer hands on pushes, so the target ahead must keep its zero velocity.
    bot.Die(DeathType::Fall);
    bot.OnCollisionEnter(Contact(target));
    EXPECT_NEAR(glm::length(BodyOf(target).velocity()), 0, 1e-4f);
}

struct DeadlyCase {
    const char* name;
    bool isPlayer;
    bool stopsAnimation;
};
void PrintTo(const DeadlyCase& c, std::ostream* os) {
    *os << c.name;
}

class DeadlyObstacleTest : public CharacterTest,
                           public ::testing::WithParamInterface<DeadlyCase> {};

TEST_P(DeadlyObstacleTest, TouchingADeadlyObstacleKillsAnyRacer) {
    LaunchOnTable();
    Character& racer = GetParam().isPlayer ? player() : Bot({6, 0, 10});
    racer.settings.shouldStopObstacleAnimationOnCollision = GetParam().stopsAnimation;
    // Placed well away from the racers, so the hand-made collision is the one contact they have
    // with it.
    Obstacle& spikes = ObstacleAt("Spikes", {-6, 1, 10}, {1, 2, 1}, true, 0, true);
    auto& animator = spikes.gameObject().AddComponent<ObstacleAnimator>();
    Steps(1);
    Collision c;
    c.gameObject = &spikes.gameObject();
    racer.OnCollisionEnter(c);
    EXPECT_FALSE(racer.IsActive());
    EXPECT_EQ(deaths.seen, std::vector<Character*>{&racer});
    // The obstacle's animation goes on unless the racer's setting says to stop it.
    EXPECT_EQ(animator.enabled(), !GetParam().stopsAnimation);
}

INSTANTIATE_TEST_SUITE_P(Racers, DeadlyObstacleTest,
                         ::testing::Values(DeadlyCase{"Player", true, false},
                                           DeadlyCase{"Bot", false, false},
                                           DeadlyCase{"BotStoppingTheAnimation", false, true}),
                         testing::CaseName());

TEST_F(CharacterTest, DyingFreezesTheRunnerAndDropsItsRagdoll) {
    LaunchOnTable();
    Character& bot = Bot({6, 0, 10});
    Steps(5);
    bot.Die(DeathType::Fire);
    EXPECT_FALSE(bot.IsActive());
    EXPECT_FALSE(MovementOf(bot).GetIsEnabled());
    EXPECT_FALSE(bot.animator->enabled());
    EXPECT_FALSE(bot.characterCollider->enabled());
    EXPECT_FALSE(BodyOf(bot).useGravity());
    EXPECT_TRUE(RagdollOn(bot));
    // The pooled flames play where the racer died.
    const auto& flames = bot.characterVfx->pools.at(DeathType::Fire).spawnedObjects();
    // One object taken from the pool for one death.
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->transform().position(), bot.transform().position());
    EXPECT_EQ(deaths.seen, std::vector<Character*>{&bot});
    const float rootY = bot.transform().position().y;
    Seconds(1);
    // The root has lost gravity and its collider, so it hangs where it was while the ragdoll
    // bodies fall on their own.
    EXPECT_NEAR(bot.transform().position().y, rootY, 1e-4f) << "the root stays where it died";
    EXPECT_LT(bot.hipsRigidBody->position().y, rootY - 0.1f) << "the ragdoll falls";
}

// Every skin's ragdoll, dropped on the table apart from the others, lies
// still and asleep within a few seconds, and stays so while nothing touches it.
TEST_F(CharacterTest, DroppedRagdollsComeToRestAndSleep) {
    LaunchOnTable();
    std::vector<Character*> bots;
    for (const CharacterTemplate* t : Templates().Bots()) {
        const float i = static_cast<float>(bots.size());
        // A grid of nine to a row, 4 units apart from x -16 to 16, with rows 8 units apart. The
        // tenth bot (i = 9) starts the second row at x -16, z 18.
        bots.push_back(
            &Bot({-16.0f + 4.0f * std::fmod(i, 9.0f), 0, 10.0f + 8.0f * std::floor(i / 9)},
                 t->characterType));
    }
    Steps(5);
    for (Character* bot : bots) {
        bot->Die(DeathType::Fall);
    }
    Seconds(6);
    const std::vector<Vector3> lying = LyingAsleep(bots);
    Seconds(3);
    size_t k = 0;
    for (Character* bot : bots) {
        for (Rigidbody* body : BodiesOf(*bot)) {
            EXPECT_TRUE(body->IsSleeping()) << EnumName(bot->GetCharacterType());
            // Exact equality is meant: a sleeping body does not move at all. The index runs
            // through the bodies in the order in which LyingAsleep() stored them.
            EXPECT_EQ(body->position(), lying[k++]) << EnumName(bot->GetCharacterType());
        }
    }
}

// Bots standing shoulder to shoulder after the finish, knocked over into one
// pile: the pile comes to rest and stays so, and knocking a runner again
// leaves its fallen ragdoll as it lies (it does not stand up to fall anew).
TEST_F(CharacterTest, AFinishPileComesToRestAndStaysSo) {
    LaunchOnTable();
    std::vector<Character*> pile;
    for (const CharacterTemplate* t : Templates().Bots()) {
        if (pile.size() == 6) {
            break;
        }
        const float i = static_cast<float>(pile.size());
        // The bots stand 0.8 apart from x -2 to 2, every second one 0.3 further on, close enough
        // for their ragdolls to fall over each other.
        pile.push_back(
            &Bot({-2.0f + 0.8f * i, 0, 20.0f + 0.3f * std::fmod(i, 2.0f)}, t->characterType));
    }
    Steps(5);
    manager().SetGameState(GameState::Finished);
    for (size_t i = 0; i < pile.size(); ++i) {
        // Each bot is knocked by its neighbour, and the last one by the first through the
        // remainder.
        pile[i]->OnCollisionEnter(Contact(*pile[(i + 1) % pile.size()]));
        EXPECT_TRUE(RagdollOn(*pile[i]));
    }
    Seconds(8);
    const std::vector<Vector3> lying = LyingAsleep(pile);
    for (Character* bot : pile) {
        // The ragdolls are already down. If a second knock placed them upright again, they would
        // wake and leave their stored positions.
        bot->OnCollisionEnter(Contact(*pile.front()));
    }
    // Looked at after each of the 150 steps, 3 s in all, so that a body which wakes briefly and
    // settles again is noticed.
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        size_t k = 0;
        for (Character* bot : pile) {
            for (Rigidbody* body : BodiesOf(*bot)) {
                ASSERT_TRUE(body->IsSleeping())
                    << "step " << step << " " << EnumName(bot->GetCharacterType()) << " "
                    << body->gameObject().name;
                ASSERT_LT(glm::length(body->position() - lying[k++]), 1e-4f)
                    << "step " << step << " " << EnumName(bot->GetCharacterType());
            }
        }
    }
}

// Knocked over after the finish, a runner keeps its course: its ragdoll, once
// at rest, stays where it fell while the runner it hangs under moves on.
TEST_F(CharacterTest, ARagdollAtRestStaysWhereItFellAsItsRunnerRunsOn) {
    LaunchOnTable();
    Character& a = Bot({-3, 0, 10});
    Character& b = Bot({3, 0, 10}, CharacterType::Milk);
    Steps(5);
    manager().SetGameState(GameState::Finished);
    a.OnCollisionEnter(Contact(b));
    ASSERT_TRUE(RagdollOn(a));
    Seconds(6);
    const std::vector<Rigidbody*> bodies = BodiesOf(a);
    const std::vector<Vector3> lying = LyingAsleep({&a});
    const Vector3 from = a.transform().position();
    for (int step = 0; step < 100; ++step) {
        // Set again before each step so that the runner keeps its pace; 100 steps at 4 units a
        // second make about 8 units, above the 5 asked for.
        BodyOf(a).SetVelocity({0, 0, 4});
        Steps(1);
    }
    EXPECT_GT(a.transform().position().z - from.z, 5) << "the runner runs on";
    for (size_t k = 0; k < bodies.size(); ++k) {
        // The bodies hang under the runner in the scene, so they would be carried along if they
        // still followed their parent's transform.
        EXPECT_LT(glm::length(bodies[k]->position() - lying[k]), 1e-4f)
            << bodies[k]->gameObject().name;
        EXPECT_TRUE(bodies[k]->IsSleeping()) << bodies[k]->gameObject().name;
    }
}

// A dead runner's ragdoll at rest, and an obstacle moved by animation (a
// sweeper) running into it.
class FrozenRagdollTest : public CharacterTest {
  protected:
    Character& DeadAtRest(const Vector3& at, CharacterType type) {
        Character& bot = Bot(at, type);
        Float(bot);
        Steps(5);
        // Has to come before the six seconds below, during which the racer must not be brought
        // back.
        bot.GetRespawnable()->SetRespawnEnabled(false);  // it lies where it fell
        bot.Die(DeathType::Fall);
        Seconds(6);
        return bot;
    }
    // Sweeps a kinematic box `height` tall across the table along x through `at`.
    void Sweep(const Vector3& at, float height) {
        // The box starts 3 units to the left of the point, resting on the table, and moves 0.1 a
        // step for 60 steps, so it ends 3 units to the right. Being 4 deep, it reaches 2 units
        // either way along z.
        Rigidbody& sweeper =
            StaticBox("Sweeper", {at.x - 3, height / 2, at.z}, {1, height, 4}, kObstacleLayer)
                .gameObject()
                .AddComponent<Rigidbody>();
        sweeper.SetIsKinematic(true);
        for (int step = 0; step < 60; ++step) {
            // Moved through the physics body rather than the transform, so that it pushes what it
            // meets instead of appearing inside it.
            sweeper.MovePosition(sweeper.position() + Vector3(0.1f, 0, 0));
            Steps(1);
        }
    }
};

// The frozen ragdoll is shoved as a whole, not passed through, and once
// still again it freezes again.
TEST_F(FrozenRagdollTest, ASweeperShovesAFrozenRagdollWhichSettlesAgain) {
    LaunchOnTable();
    Character& bot = DeadAtRest({0, 1, 20}, CharacterType::Banana);
    for (Rigidbody* body : BodiesOf(bot)) {
        // Asleep is not enough here: the sweep has to meet a ragdoll that is really frozen, or the
        // test would show nothing about waking it.
        ASSERT_TRUE(body->isFrozen()) << body->gameObject().name;
    }
    const Vector3 lying = bot.hipsRigidBody->position();
    Sweep(lying, 1);
    EXPECT_GT(bot.hipsRigidBody->position().x, lying.x + 1) << "shoved";
    for (Rigidbody* body : BodiesOf(bot)) {
        // The contact has to give all bodies back to the simulation, not just the one that was
        // touched.
        EXPECT_FALSE(body->isKinematic()) << body->gameObject().name;
    }
    Seconds(6);
    for (Rigidbody* body : BodiesOf(bot)) {
        EXPECT_TRUE(body->isFrozen()) << "settled again: " << body->gameObject().name;
    }
}

// A finished runner knocked over runs on away from its frozen ragdoll: what
// reaches the ragdoll still shoves it where it lies, and a respawn brings it
// back with the runner.
TEST_F(FrozenRagdollTest, ARagdollLeftBehindIsShovedWhereItLiesAndComesBackOnRespawn) {
    LaunchOnTable();
    Character& a = Bot({-3, 0, 10});
    Character& b = Bot({3, 0, 10}, CharacterType::Milk);
    // This bot stands at z 4, outside the strip that the sweep around the first one covers, and
    // serves as the untouched comparison.
    Character& c = Bot({0, 0, 4}, CharacterType::Banana);
    Steps(5);
    manager().SetGameState(GameState::Finished);
    a.OnCollisionEnter(Contact(b));
    c.OnCollisionEnter(Contact(b));
    Seconds(6);
    for (Character* bot : {&a, &c}) {
        for (Rigidbody* body : BodiesOf(*bot)) {
            ASSERT_TRUE(body->isFrozen()) << body->gameObject().name;
        }
    }
    const Vector3 lyingA = a.hipsRigidBody->position();
    const Vector3 lyingC = c.hipsRigidBody->position();
    for (int step = 0; step < 100; ++step) {
        BodyOf(a).SetVelocity({0, 0, 4});
        BodyOf(c).SetVelocity({0, 0, 4});
        Steps(1);
    }
    ASSERT_GT(a.transform().position().z - lyingA.z, 5) << "the runner runs on";
    // Body and transform are both compared, since either could be dragged along by the runner
    // while the other stays.
    EXPECT_EQ(a.hipsRigidBody->position(), lyingA);
    EXPECT_EQ(a.hipsRigidBody->transform().position(), lyingA);
    Sweep(lyingA, 1);
    EXPECT_GT(a.hipsRigidBody->position().x, lyingA.x + 1) << "shoved where it lay";
    EXPECT_EQ(c.hipsRigidBody->position(), lyingC) << "out of the sweep";
    c.GetRespawnable()->SetRespawnEnabled(true);
    c.GetRespawnable()->Respawn(Vector3(2, 3, 30));
    EXPECT_FALSE(RagdollOn(c));
    EXPECT_EQ(c.hipsRigidBody->position(), Vector3(2, 3, 30));
    for (Rigidbody* body : BodiesOf(c)) {
        EXPECT_FALSE(body->isFrozen()) << body->gameObject().name;
        // Checked for each body, because the hips alone could return while the limbs stay where
        // they lay.
        EXPECT_LT(glm::length(body->position() - Vector3(2, 3, 30)), 1.5f)
            << body->gameObject().name;
    }
}

TEST_F(CharacterTest, EnteringADeathBoxDiesOnceForEachHandlerWithItsType) {
    LaunchOnTable();
    auto& box = StaticBox("Pool", {10, 0.5f, 10}, {4, 1, 4}, 0, true);
    box.gameObject().AddComponent<DeathBox>().type = DeathType::Water;
    Character& bot = Bot({10, 0.5f, 10});
    Float(bot);
    Steps(1);
    // The bot was built inside the box, so the step above may already have reported deaths. For
    // the same reason the pool counts below are compared with values taken now.
    deaths.seen.clear();
    auto& pools = bot.characterVfx->pools;
    const int splashes = pools.at(DeathType::Water).SpawnedCount();
    const int puffs = pools.at(DeathType::Fall).SpawnedCount();
    // Both sides of the one entry: the box's handler and the racer's own.
    box.gameObject().GetComponent<DeathBox>()->OnTriggerEnter(*bot.characterCollider);
    bot.OnTriggerEnter(box);
    // Two events for one entry, as each handler reports its own death: the box's with Water, the
    // racer's with Fall. One splash and one puff follow from that.
    EXPECT_EQ(deaths.seen, (std::vector<Character*>{&bot, &bot}));
    EXPECT_EQ(pools.at(DeathType::Water).SpawnedCount(), splashes + 1);
    EXPECT_EQ(pools.at(DeathType::Fall).SpawnedCount(), puffs + 1);
    EXPECT_FALSE(bot.IsActive());
}

TEST_F(CharacterTest, FallingIntoADeathBoxDiesForBothHandlers) {
    LaunchOnTable();
    auto& box = StaticBox("Pool", {10, 0.5f, 10}, {4, 1, 4}, 0, true);
    box.gameObject().AddComponent<DeathBox>().type = DeathType::Water;
    // Two units above the pool's upper face at y 1, a drop that fits into the one second stepped
    // below. Here physics calls both handlers.
    Character& bot = Bot({10, 3, 10});
    Seconds(1);
    EXPECT_FALSE(bot.IsActive());
    EXPECT_EQ(deaths.seen, (std::vector<Character*>{&bot, &bot}));
    auto& pools = bot.characterVfx->pools;
    EXPECT_EQ(pools.at(DeathType::Water).SpawnedCount(), 1) << "the box's handler";
    EXPECT_EQ(pools.at(DeathType::Fall).SpawnedCount(), 1) << "the racer's own handler";
}

TEST_F(CharacterTest, WinningPosesAndStopsTheRunnerOnce) {
    LaunchOnTable();
    Steps(2);
    player().OnWin();
    EXPECT_TRUE(player().IsActive());
    EXPECT_TRUE(player().animator->GetBool(Character::Win()));
    // Unlike a death, a win leaves the animator running, because the pose is an animation.
    EXPECT_TRUE(player().animator->enabled());
    EXPECT_FALSE(MovementOf(player()).GetIsEnabled());
    EXPECT_FALSE(player().characterCollider->enabled());
    EXPECT_FALSE(BodyOf(player()).useGravity());

    manager().SetGameState(GameState::Finished);
    // Cleared by hand so that a second OnWin() taking effect would show.
    player().animator->SetBool(Character::Win(), false);
    player().OnWin();
    EXPECT_FALSE(player().animator->GetBool(Character::Win())) << "nothing more once finished";
}

TEST_F(CharacterTest, RespawnRestoresTheRunner) {
    LaunchOnTable();
    Character& bot = Bot({6, 0, 10});
    Steps(5);
    bot.Die(DeathType::Fall);
    Seconds(1);
    // Three units above the table, so the landing checked at the end also proves that gravity and
    // the collider are back.
    bot.GetRespawnable()->Respawn(Vector3(2, 3, 30));
    EXPECT_TRUE(bot.IsActive());
    EXPECT_TRUE(MovementOf(bot).GetIsEnabled());
    EXPECT_TRUE(bot.animator->enabled());
    EXPECT_FALSE(bot.animator->GetBool(Character::Win()));
    EXPECT_TRUE(bot.characterCollider->enabled());
    EXPECT_FALSE(RagdollOn(bot));
    // Read before any physics step: the ragdoll must have moved during the call itself.
    EXPECT_EQ(bot.hipsRigidBody->position(), Vector3(2, 3, 30));
    EXPECT_EQ(bot.ragdoll->transform().position(), Vector3(2, 3, 30));
    EXPECT_TRUE(BodyOf(bot).useGravity());
    Seconds(1);
    EXPECT_NEAR(bot.transform().position().y, 0, 0.05f) << "lands on the table";
}

TEST_F(CharacterTest, FinishedBotIsNoLongerRespawnable) {
    LaunchOnTable();
    Character& bot = Bot({6, 0, 10});
    Character& other = Bot({-6, 0, 10}, CharacterType::Milk);
    Steps(2);
    // Every racer hears this event, and it carries the one that finished. The second bot shows
    // that the others do not take it as their own.
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
        LevelSystemEvent::BotLevelCompleted, &bot);
    EXPECT_FALSE(bot.GetRespawnable()->RespawnEnabled());
    EXPECT_TRUE(other.GetRespawnable()->RespawnEnabled());
}

TEST_F(CharacterTest, GameStartRecordsTheStartPositionUntilThePreDestroyCall) {
    LaunchOnTable();
    Character& bot = Bot({6, 0, 10});
    Float(bot);
    Steps(1);
    manager().GenerateLevel();
    EXPECT_FLOAT_EQ(bot.characterStartPosition, 10);
    bot.transform().SetPosition({6, 0, 20});
    // After this call the bot no longer reacts to a new level. It was moved to z 20 first, so a
    // reaction would have changed the recorded 10.
    bot.OnPreDestroy();
    manager().GenerateLevel();
    EXPECT_FLOAT_EQ(bot.characterStartPosition, 10);
}

// What the runner meets, and the pulses the player feels.
enum class Meets { Table, Wall, Racer, Death };

// The expected list is compared whole, so both the kind of pulse and the number of them count.
struct HapticCase {
    const char* name;
    bool isPlayer;
    Meets meets;
    std::vector<HapticPulse> pulses;
};
void PrintTo(const HapticCase& c, std::ostream* os) {
    *os << c.name;
}

class HapticsTest : public CharacterTest, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(HapticsTest, OnlyThePlayerFeelsWhatItMeetsAndTheCourseSurfaceIsSilent) {
    const HapticCase& c = GetParam();
    LaunchOnTable();
    Character& racer = c.isPlayer ? player() : Bot({6, 0, 10});
    Character& other = Bot({-6, 0, 10}, CharacterType::Milk);
    // The floor and the wall stand apart from the racers, so no contact arises except the one
    // passed in by hand.
    BoxCollider& table = StaticBox("Floor", {0, -5, 0}, {4, 1, 4}, kTableLayer);
    BoxCollider& wall = StaticBox("Wall", {0, 5, 30}, {4, 1, 4}, kObstacleLayer);
    Steps(1);
    // Created after the first step, so pulses from the start are not captured.
    HapticsCapture haptics;
    Collision hit;
    switch (c.meets) {
        case Meets::Table:
            hit.gameObject = &table.gameObject();
            racer.OnCollisionEnter(hit);
            break;
        case Meets::Wall:
            hit.gameObject = &wall.gameObject();
            racer.OnCollisionEnter(hit);
            break;
        case Meets::Racer:
            racer.OnCollisionEnter(Contact(other));
            break;
        case Meets::Death:
            racer.Die(DeathType::Normal);
            break;
    }
    EXPECT_EQ(haptics.pulses(), c.pulses);
}

// For the player a wall gives a short pulse, another racer or a death a long one, and the course's
// surface none. The bot rows repeat the same events and expect silence.
INSTANTIATE_TEST_SUITE_P(
    Contacts, HapticsTest,
    ::testing::Values(HapticCase{"PlayerOnTable", true, Meets::Table, {}},
                      HapticCase{"PlayerIntoWall", true, Meets::Wall, {HapticPulse::Short}},
                      HapticCase{"PlayerIntoRacer", true, Meets::Racer, {HapticPulse::Long}},
                      HapticCase{"PlayerDies", true, Meets::Death, {HapticPulse::Long}},
                      HapticCase{"BotIntoWall", false, Meets::Wall, {}},
                      HapticCase{"BotIntoRacer", false, Meets::Racer, {}},
                      HapticCase{"BotDies", false, Meets::Death, {}}),
    testing::CaseName());

TEST_F(CharacterTest, SwitchedOffHapticsPlayNothing) {
    LaunchOnTable();
    Steps(1);
    // The same death gives a long pulse in PlayerDies above, so the empty list comes from this
    // switch.
    manager().GetVibroController()->SetVibroEnabled(false);
    HapticsCapture haptics;
    player().Die(DeathType::Normal);
    EXPECT_TRUE(haptics.pulses().empty());
}

}  // namespace
}  // namespace kivo
