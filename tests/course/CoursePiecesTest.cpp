/*
 * Builds one block with a piece of every kind inside a launched game scene and checks what the
 * pieces do when racers meet them. SetUp parses the block, launches the scene and only then
 * instantiates the block, and tests look a piece up by the name it has in kPieces. Racers are put
 * into a piece, or fall, run or get pushed, while the scene steps. The outcome is read from
 * recorded events, coins, respawn state and particle effects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharacterVFX.h"
#include "characters/RunnerFixture.h"
#include "course/BlockPieces.h"
#include "course/Checkpoint.h"
#include "course/CourseCatalogue.h"
#include "course/CourseFixture.h"
#include "course/DeathBox.h"
#include "course/FinishingTable.h"
#include "course/Jewel.h"
#include "course/JewelEvent.h"
#include "course/ObstacleAnimator.h"
#include "course/Sponge.h"
#include "platform/base/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "support/EventRecorder.h"

namespace kivo {
namespace {

using testing::EventRecorder;

// One block holding a piece of every kind, laid around the player's start.
constexpr const char* kPieces = R"({"block": {"difficulty": 0}, "template": {
    "size": [40, 6, 100],
    "pieces": [
      {"type": "table", "name": "Table", "position": [0, -0.5, 0], "size": [40, 1, 100]},
      {"type": "jewel", "name": "Gem", "position": [6, 1, 10]},
      {"type": "finishingTable", "name": "Finish", "position": [0, 3, 40], "size": [40, 6, 2]},
      {"type": "deathBox", "name": "Lava", "position": [-15, 0.5, 0], "size": [4, 1, 4],
       "deathType": "Fire"},
      {"type": "sponge", "name": "Cushion", "position": [10, 1, -20], "size": [2, 2, 2],
       "shouldPlayEffectOnExit": true},
      {"type": "checkpoint", "name": "Gate", "position": [0, 2, 30], "size": [40, 4, 1],
       "safeDistance": 3},
      {"type": "obstacle", "name": "Sweeper", "position": [-8, 0, 20], "chanceToStopCharacter": 0.4,
       "shapes": [{"kind": "box", "size": [6, 1, 1], "center": [0, 1, 0]}],
       "motion": {"kind": "rotate", "axis": [0, 1, 0], "speed": 90}},
      {"type": "obstacle", "name": "Pusher", "position": [18, 0, -35],
       "shapes": [{"kind": "box", "size": [2, 2, 2], "center": [0, 1, 0]}],
       "motion": {"kind": "push", "offset": [-8, 0, 0], "period": 2, "hold": 0.5}},
      {"type": "obstacle", "name": "Post", "position": [0, 0, -45], "isDeadlyForPlayer": true,
       "shapes": [{"kind": "capsule", "radius": 0.5, "height": 2, "center": [0, 1, 0]}]},
      {"type": "obstacle", "name": "Disc", "position": [-10, 3, -40], "blocksMovement": false,
       "shapes": [{"kind": "cylinder", "radius": 4, "height": 1, "center": [0, 0, 0]}],
       "motion": {"kind": "rotate", "axis": [0, 1, 0], "speed": 30}}]}})";

class CoursePiecesTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        CourseCatalogue::Files files = testing::FixtureFiles(testing::CatalogueJson({{"hard_a"}}));
        // The block is in no group of the catalogue; FindBlock still finds it as "pieces", the
        // file name without folder and extension.
        files["blocks/pieces.json"] = kPieces;
        catalogue = CourseCatalogue::Parse(files);
        Launch();
        // The hook does nothing but begin an input frame, so a test that needs a finger on the
        // screen injects the touch itself.
        engine().onInput = [] { input::BeginFrame(); };
        // The block is left where it is created, so the positions in kPieces double as world
        // positions. The tests rely on that when they place bots and the crate by plain
        // coordinates.
        block = &scene().Instantiate(*catalogue->FindBlock("pieces")->block.blockTemplate);
        Steps(1);
    }
    // The name must be one from kPieces, because the result of Find is used without a check.
    GameObject& Piece(const char* name) { return block->transform().Find(name)->gameObject(); }
    template <typename T>
    T& PieceComponent(const char* name) {
        return *Piece(name).GetComponent<T>();
    }
    // Puts a floating racer where its capsule overlaps `point`.
    void Into(Character& racer, const Vector3& point) {
        Float(racer);
        // The body goes one unit below the point, which puts the point inside the upright capsule
        // and not at its foot. For the jewel at (6, 1, 10) the body is set to (6, 0, 10).
        BodyOf(racer).SetPosition(point - Vector3(0, 1, 0));
        // The trigger handlers run during the steps, so a caller can read their effects as soon as
        // this returns.
        Steps(2);
    }

    // Kept for the whole test, since blocks refer to their templates by pointer.
    std::shared_ptr<const CourseCatalogue> catalogue;
    GameObject* block = nullptr;
};

TEST_F(CoursePiecesTest, PiecesAreBuiltOnTheirLayersWithTheirVolumes) {
    GameObject& table = Piece("Table");
    EXPECT_EQ(table.layer(), Character::TABLE_LAYER);
    ASSERT_TRUE(table.GetComponent<BoxCollider>());
    EXPECT_FALSE(table.GetComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(table.GetComponent<BoxCollider>()->size(), Vector3(40, 1, 100));

    GameObject& sweeper = Piece("Sweeper");
    // The disc test casts its rays against this same layer number, so the two must change
    // together.
    EXPECT_EQ(sweeper.layer(), 10);
    EXPECT_FLOAT_EQ(sweeper.GetComponent<Obstacle>()->ChanceToStopCharacter(), 0.4f);
    EXPECT_TRUE(sweeper.GetComponent<Obstacle>()->BlocksMovement());
    // The sweeper has a motion, so it gets a body, and a kinematic one: it is moved by its
    // animator and not by forces.
    EXPECT_TRUE(sweeper.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(sweeper.GetComponent<Obstacle>()->GetAnimator(),
              sweeper.GetComponent<ObstacleAnimator>());
    EXPECT_TRUE(Piece("Post").GetComponent<Obstacle>()->isDeadlyForPlayer);
    EXPECT_EQ(Piece("Post").GetComponent<Rigidbody>(), nullptr) << "a still obstacle is static";

    // These volumes must let racers in and report them, where the table has to hold them up.
    for (const char* name : {"Finish", "Lava", "Gate"}) {
        ASSERT_TRUE(Piece(name).GetComponent<BoxCollider>()) << name;
        EXPECT_TRUE(Piece(name).GetComponent<BoxCollider>()->isTrigger()) << name;
    }
    EXPECT_EQ(PieceComponent<DeathBox>("Lava").type, DeathType::Fire);
    EXPECT_FLOAT_EQ(PieceComponent<Checkpoint>("Gate").SafeDistance(), 3);
    Jewel& gem = PieceComponent<Jewel>("Gem");
    ASSERT_TRUE(gem.view);
    // The trigger sits on the view and not on the jewel's root, so hiding the view also takes the
    // volume away.
    ASSERT_TRUE(gem.view->GetComponent<BoxCollider>());
    EXPECT_TRUE(gem.view->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_TRUE(gem.baseEffect->isPlaying());
}

TEST_F(CoursePiecesTest, AStillObstacleHasNoAnimatorAndAnAssignedOneWins) {
    Obstacle& post = PieceComponent<Obstacle>("Post");
    EXPECT_EQ(post.GetAnimator(), nullptr);
    // The post has no animator of its own, so the one returned below can only come from this
    // field.
    post.animator = Piece("Sweeper").GetComponent<ObstacleAnimator>();
    EXPECT_EQ(post.GetAnimator(), Piece("Sweeper").GetComponent<ObstacleAnimator>());
}

TEST_F(CoursePiecesTest, ThePlayerCollectsAJewelForFiveCoins) {
    EventRecorder<JewelEvent, int> collected;
    collected.Listen(JewelEvent::Collected);
    // Coins are compared with the amount before the pickup, so the test does not depend on what
    // the player starts with.
    const int coins = manager().Coins();
    Jewel& gem = PieceComponent<Jewel>("Gem");
    Into(player(), Piece("Gem").transform().position());
    // The event carries a count of one jewel; turning it into five coins happens elsewhere, which
    // is why both are checked.
    EXPECT_EQ(collected.seen, std::vector<int>{1});
    EXPECT_EQ(manager().Coins(), coins + 5);
    EXPECT_FALSE(gem.view->activeSelf());
    EXPECT_TRUE(gem.collectJewelEffect->isPlaying());
    EXPECT_FALSE(gem.baseEffect->isPlaying());
    // Its volume went with the view: leaving and coming back pays nothing.
    Into(player(), {0, 1, -10});
    Into(player(), Piece("Gem").transform().position());
    EXPECT_EQ(collected.seen, std::vector<int>{1});
}

TEST_F(CoursePiecesTest, ACollectedJewelBurstsWhereItStandsAndItsGlitterGoesWithItsView) {
    Jewel& gem = PieceComponent<Jewel>("Gem");
    // Both effects are fetched while the jewel is whole, and the references are used again after
    // the view has been hidden.
    ParticleSystem& burst = *gem.collectJewelEffect;
    ParticleSystem& glitter = *gem.baseEffect;
    ASSERT_TRUE(glitter.isActiveAndEnabled());
    ASSERT_FALSE(burst.isPlaying());
    const Vector3 at = Piece("Gem").transform().position();
    Into(player(), at);
    ASSERT_FALSE(gem.view->activeInHierarchy());
    // The glitter is hidden with the view and neither drawn nor simulated; the
    // burst stays where it is drawn, and its particles start at the jewel.
    EXPECT_FALSE(glitter.isActiveAndEnabled());
    EXPECT_FALSE(glitter.isPlaying());
    ASSERT_TRUE(burst.isActiveAndEnabled());
    ASSERT_TRUE(burst.isPlaying());
    // Advancing the burst by hand for a hundredth of a second lets its particles come out while
    // they are still close to where they started.
    burst.Simulate(0.01f);
    ASSERT_EQ(burst.particleCount(), 16);
    for (const Particle& p : burst.particles()) {
        // The particles start within 0.3 of the jewel; the small extra allows for rounding.
        EXPECT_LE(glm::length(burst.WorldPosition(p) - at), 0.3f + 1e-4f);
    }
}

TEST_F(CoursePiecesTest, ABotInAJewelPaysNothingAndTheJewelStays) {
    EventRecorder<JewelEvent, int> collected;
    collected.Listen(JewelEvent::Collected);
    const int coins = manager().Coins();
    // The bot is created ten units short of the jewel in z and above it, so the entry happens in
    // Into, after the recorder is listening.
    Character& bot = Bot({6, 5, 0});
    Into(bot, Piece("Gem").transform().position());
    EXPECT_TRUE(collected.seen.empty());
    EXPECT_EQ(manager().Coins(), coins);
    EXPECT_TRUE(PieceComponent<Jewel>("Gem").view->activeSelf());
}

TEST_F(CoursePiecesTest, ThePlayerAtTheFinishingTableCompletesTheLevel) {
    EventRecorder<LevelSystemEvent, Character*> events;
    // One recorder listens to both events, so the single entry expected below also proves that the
    // player is not reported as a bot as well.
    events.Listen(LevelSystemEvent::LevelCompleted).Listen(LevelSystemEvent::BotLevelCompleted);
    // The game has to be running first for the change to Finished to mean anything.
    manager().StartGame();
    Into(player(), Piece("Finish").transform().position());
    EXPECT_EQ(events.seen, std::vector<Character*>{&player()});
    EXPECT_EQ(manager().GetGameState(), GameState::Finished);
    FinishingTable& finish = PieceComponent<FinishingTable>("Finish");
    EXPECT_TRUE(finish.finishingEffect1->isPlaying());
    EXPECT_TRUE(finish.finishingEffec2->isPlaying());
}

TEST_F(CoursePiecesTest, OtherRacersAtTheFinishingTableReportThatTheyCrossed) {
    EventRecorder<LevelSystemEvent, Character*> completed;
    completed.Listen(LevelSystemEvent::LevelCompleted);
    EventRecorder<LevelSystemEvent, Character*> crossed;
    crossed.Listen(LevelSystemEvent::BotLevelCompleted);
    Character& bot = Bot({0, 5, 0});
    Character& other = Bot({8, 5, 0}, CharacterType::Milk);
    Into(bot, Piece("Finish").transform().position());
    EXPECT_EQ(crossed.seen, std::vector<Character*>{&bot});
    // Crossing the line switches off respawning for the racer that crossed, and the second bot
    // shows that the others keep theirs.
    EXPECT_FALSE(bot.GetRespawnable()->RespawnEnabled());
    EXPECT_TRUE(other.GetRespawnable()->RespawnEnabled());

    GameObject& crate = scene().CreateGameObject("Crate");
    // The finish volume spans x -20 to 20, y 0 to 6 and z 39 to 41, so the crate appears inside
    // it. Without gravity it stays there during the steps.
    crate.transform().SetPosition({-10, 3, 40});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>().SetUseGravity(false);
    Steps(2);
    // Something that is not a character is reported too, with a null character, so listeners have
    // to accept null.
    EXPECT_EQ(crossed.seen, (std::vector<Character*>{&bot, nullptr}));
    EXPECT_TRUE(completed.seen.empty());
    EXPECT_TRUE(other.GetRespawnable()->RespawnEnabled());
    // The effects are kept for the player: neither the bot nor the crate sets them off.
    EXPECT_FALSE(PieceComponent<FinishingTable>("Finish").finishingEffect1->isPlaying());
}

TEST_F(CoursePiecesTest, ADeathBoxKillsWithBothDeathTypes) {
    EventRecorder<GameLoopEvent, Character*> deaths;
    deaths.Listen(GameLoopEvent::EndGame);
    // The box reaches up to y = 1 (centre 0.5, height 1), so the bot starts above it and drops in
    // during the second that follows.
    Character& bot = Bot({-15, 3, 0});
    Seconds(1);
    ASSERT_FALSE(bot.IsActive()) << "it fell into the box";
    // The one entry reaches both handlers: the racer's own and the box's.
    EXPECT_EQ(deaths.seen, (std::vector<Character*>{&bot, &bot}));
    // Fire is the type given to the box in kPieces. The Fall effect belongs to the other death, so
    // one entry leaves one effect in each pool.
    EXPECT_EQ(bot.characterVfx->pools.at(DeathType::Fire).SpawnedCount(), 1);
    EXPECT_EQ(bot.characterVfx->pools.at(DeathType::Fall).SpawnedCount(), 1);
}

TEST_F(CoursePiecesTest, ASpongeWithBothFlagsPlaysOnEntryAndExit) {
    Sponge& sponge = PieceComponent<Sponge>("Cushion");
    ParticleSystem& effect = *sponge.interactionEffect;
    EXPECT_FALSE(effect.isPlaying());
    // The handlers are called directly, without physics, so that entry and exit can be looked at
    // one at a time. The entry flag is not set in kPieces and is on by default.
    sponge.OnTriggerEnter(*player().characterCollider);
    EXPECT_TRUE(effect.isPlaying());
    // Without this stop the effect started on entry would still be playing, and the check after
    // the exit would prove nothing.
    effect.Stop(true);
    sponge.OnTriggerExit(*player().characterCollider);
    EXPECT_TRUE(effect.isPlaying());
    effect.Stop(true);
    sponge.shouldPlayEffectOnEnter = false;
    sponge.OnTriggerEnter(*player().characterCollider);
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(CoursePiecesTest, ARunnerShovesASpongeAside) {
    GameObject& cushion = Piece("Cushion");
    const Vector3 rest = cushion.transform().position();
    // The cushion's near face is at z = -21, so the player has three units to run before touching
    // it.
    player().transform().SetPosition({10, 0, -24});
    manager().StartGame();
    input::InjectTouch(0, {360, 640}, TouchPhase::Began);
    ParticleSystem& puff = *PieceComponent<Sponge>("Cushion").interactionEffect;
    bool puffed = false;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // The effect is looked at after each step, because it may have ended by the time the loop
        // is over.
        puffed = puffed || puff.isPlaying();
    }
    EXPECT_TRUE(puffed);
    EXPECT_GT(cushion.transform().position().z, rest.z + 1);
    EXPECT_NEAR(cushion.transform().position().y, rest.y, 1e-3f) << "it stays on its level";
}

TEST_F(CoursePiecesTest, AMovingObstacleTurnsWhileItsAnimatorIsEnabled) {
    GameObject& sweeper = Piece("Sweeper");
    auto yaw = [&] { return sweeper.transform().eulerAngles().y; };
    const float start = yaw();
    Seconds(0.5f);
    // The sweeper turns 90 degrees a second, so half a second gives 45. Adding 360 before fmod
    // keeps the difference positive across the wrap: from 350 to 35 it is -315 + 360 = 45.
    EXPECT_NEAR(std::fmod(yaw() - start + 360, 360), 45, 2);
    sweeper.GetComponent<Obstacle>()->GetAnimator()->SetEnabled(false);
    const float stopped = yaw();
    Seconds(1);
    EXPECT_NEAR(yaw(), stopped, 1e-3f);
    sweeper.GetComponent<Obstacle>()->GetAnimator()->SetEnabled(true);
    Seconds(0.5f);
    // The total is 90 and not 180: the second spent disabled does not count towards the motion.
    EXPECT_NEAR(std::fmod(yaw() - start + 360, 360), 90, 2) << "carries on where it stopped";
}

TEST_F(CoursePiecesTest, APusherShovesARunnerInItsWay) {
    // The pusher's box rests at x 17 to 19 and travels eight units towards lower x, so a bot at 14
    // stands in its path.
    Character& bot = Bot({14, 0, -35});  // dormant: the player is far behind
    Seconds(0.5f);
    // A bot that ran by itself could leave the spot unaided, so the push is measured only once it
    // is known to be standing.
    ASSERT_FALSE(DriverOf(bot).isRunEnabled);
    const float x = bot.transform().position().x;
    Seconds(1.5f);
    EXPECT_LT(bot.transform().position().x, x - 2);
}

TEST_F(CoursePiecesTest, ADiscIsCoveredByItsSlices) {
    const Vector3 centre = Piece("Disc").transform().position();
    auto hits = [&](float radius, float degrees) {
        Vector3 from = centre + Vector3(radius * std::sin(degrees * math::kDeg2Rad), 5,
                                        radius * std::cos(degrees * math::kDeg2Rad));
        RaycastHit hit;
        // The ray runs from 5 above the disc's centre to 5 below it, which would reach the table
        // too. The layer mask keeps the table out. No step runs between rays, so the turning disc
        // holds still while it is probed.
        return Physics::Raycast(from, {0, -1, 0}, 10, 1 << 10, &hit) &&
               hit.collider->gameObject().GetComponent<Obstacle>();
    };
    // Steps of 7 degrees do not divide the circle evenly, so the rays do not keep landing on the
    // same spot of each slice.
    for (float degrees = 0; degrees < 360; degrees += 7) {
        // The radius is 4, and the slices only approximate the circle: the rim must be solid at
        // 3.9 and open at 4.4.
        EXPECT_TRUE(hits(3.9f, degrees)) << degrees;
        EXPECT_FALSE(hits(4.4f, degrees)) << degrees;
    }
}

}  // namespace
}  // namespace kivo
