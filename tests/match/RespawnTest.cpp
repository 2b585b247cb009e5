/*
 * Checks what happens between a racer's death and its return: how long it waits, where it comes
 * back and who is told. Racers collect entries as they pass checkpoints, and a respawn picks one
 * of these and puts the racer the entry's safe distance beyond it. Some tests let a death run its
 * full time through the manager, while others call Respawn on the racer directly to look at the
 * place alone. Checkpoints are mostly passed by hand, by moving the racer and calling its trigger
 * handler, so no physics contact is needed.
 */
#include <gtest/gtest.h>

#include <map>

#include "characters/RunnerFixture.h"
#include "course/Checkpoint.h"
#include "match/RespawnablesManager.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"
#include "support/CaseName.h"

namespace kivo {
namespace {

class RespawnTest : public testing::RunnerSceneTest {
  protected:
    void SetUp() override {
        RunnerSceneTest::SetUp();
        // Keeps the time of the latest respawn for each racer; a racer without an entry has not
        // been announced.
        GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
            GameLoopEvent::CharacterRespawned,
            EventHandler<Character*>::Bind(this, "respawned",
                                           [this](Character* c) { respawnedAt[c] = Time::time(); }),
            true);
    }
    // A checkpoint volume somewhere off the course.
    Collider& CheckpointVolume(float safeDistance) {
        // The counter gives each volume a name of its own. The volumes stand at x = -100, so that
        // racers on the course do not run into them by themselves.
        auto& box = StaticBox("Checkpoint" + std::to_string(++checkpoints), {-100, 0, 0}, {1, 1, 1},
                              0, true);
        box.gameObject().AddComponent<Checkpoint>().safeDistance = safeDistance;
        return box;
    }
    // `racer` passes a checkpoint standing at z.
    void Pass(Character& racer, float z, Collider& checkpoint) {
        // The move comes first because the entry records where the racer is when the handler runs,
        // not where the volume stands.
        racer.transform().SetPosition({racer.transform().position().x, 1, z});
        racer.GetRespawnable()->OnTriggerEnter(checkpoint);
    }
    static std::vector<float> EntryZs(Character& racer) {
        std::vector<float> out;
        // The entries run from the oldest to the newest, an order the tests below compare
        // directly.
        for (const auto& e : racer.GetRespawnable()->safeRespawnPositions()) {
            out.push_back(e.position.z);
        }
        return out;
    }

    std::map<Character*, float> respawnedAt;
    int checkpoints = 0;
};

TEST_F(RespawnTest, APlayerComesBackAfterFiveSecondsABotAfterTen) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    Steps(2);
    const float died = Time::time();
    player().Die(DeathType::Fall);
    bot.Die(DeathType::Fall);
    // Eleven seconds outlast the longer of the two waits, so both respawns have been announced by
    // the check below.
    Seconds(11);
    ASSERT_EQ(respawnedAt.size(), 2u);
    EXPECT_NEAR(respawnedAt[&player()] - died, 5, 0.05f);
    EXPECT_NEAR(respawnedAt[&bot] - died, 10, 0.05f);
    EXPECT_TRUE(player().IsActive());
    EXPECT_TRUE(bot.IsActive());
    EXPECT_EQ(manager().GetGameState(), GameState::InProgress);
}

TEST_F(RespawnTest, ARespawnPutsTheRacerAheadOfItsNewestCheckpointAtARandomLane) {
    LaunchOnTable();
    Steps(2);
    Collider& checkpoint = CheckpointVolume(6);
    Pass(player(), 40, checkpoint);
    // Moves the player away from the checkpoint, so that coming back at 40 + 6 = 46 can not be
    // mistaken for staying near 70.
    player().transform().SetPosition({0, 0, 70});
    // The lane is drawn anew each time, so the respawn is repeated to try several draws against
    // the table's width.
    for (int i = 0; i < 20; ++i) {
        player().GetRespawnable()->Respawn(false);
        Vector3 p = player().transform().position();
        EXPECT_NEAR(p.z, 46, 1e-4f);
        EXPECT_NEAR(p.y, 3, 1e-4f) << "the start height raised by 3";
        EXPECT_LE(std::fabs(p.x), player().GetRespawnable()->settings.tableWidth);
    }
}

TEST_F(RespawnTest, PassingACheckpointRecordsWhereTheRacerWas) {
    LaunchOnTable();
    auto& volume = StaticBox("Gate", {0, 2, 20}, {40, 4, 1}, 0, true);
    volume.gameObject().AddComponent<Checkpoint>().safeDistance = 7;
    manager().StartGame();
    input::InjectTouch(0, {360, 640}, TouchPhase::Began);
    Seconds(4);
    // The volume is one deep around z = 20 and ends at 20.5, so the player has to be past it
    // before its entry is looked at.
    ASSERT_GT(player().transform().position().z, 21);
    const auto& entries = player().GetRespawnable()->safeRespawnPositions();
    // The first entry is the racer's start, the second the gate.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NEAR(entries[1].position.z, 19.5f - 0.5f, 0.5f) << "where its capsule met the volume";
    EXPECT_FLOAT_EQ(entries[1].safeDistance, 7);
    EXPECT_EQ(entries[1].collider.get(), &volume);
}

TEST_F(RespawnTest, FourCheckpointsKeepTheNewestThreeAndACheckpointCountsOnce) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    Steps(2);
    EXPECT_EQ(EntryZs(bot), std::vector<float>{10});
    Collider& a = CheckpointVolume(1);
    Collider& b = CheckpointVolume(1);
    Collider& c = CheckpointVolume(1);
    Collider& d = CheckpointVolume(1);
    Pass(bot, 20, a);
    // The same volume again, one further on: the entry keeps the 20 of the first pass.
    Pass(bot, 21, a);
    EXPECT_EQ(EntryZs(bot), (std::vector<float>{10, 20}));
    Pass(bot, 30, b);
    Pass(bot, 40, c);
    // The start counts towards the three, so the list goes from 10, 20, 30 to 20, 30, 40.
    EXPECT_EQ(EntryZs(bot), (std::vector<float>{20, 30, 40})) << "the start entry goes first";
    Pass(bot, 50, d);
    EXPECT_EQ(EntryZs(bot), (std::vector<float>{30, 40, 50}));
}

// botNewest is the z at which the bot passes its last checkpoint; expectedZ is the z of the chosen
// entry plus that entry's safe distance.
struct CatchUpCase {
    const char* name;
    float botNewest;
    float expectedZ;
};
void PrintTo(const CatchUpCase& c, std::ostream* os) {
    *os << c.name;
}

class CatchUpTest : public RespawnTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUpTest, ABotBehindThePlayerIsBroughtUpToThePlayersCheckpoints) {
    LaunchOnTable();
    // A bot in front of the player puts the player in second place and the tested bot in third,
    // which the place check below relies on.
    Character& ahead = Bot({6, 0, 90}, CharacterType::Milk);
    Character& bot = Bot({4, 0, 10});
    for (Character* c : {&player(), &ahead, &bot}) {
        Float(*c);
    }
    Steps(2);
    // With its start entry pushed out, the player keeps 20, 40 and 55, with safe distances of 4, 5
    // and 6.
    Pass(player(), 20, CheckpointVolume(4));
    Pass(player(), 40, CheckpointVolume(5));
    Pass(player(), 55, CheckpointVolume(6));
    Pass(bot, GetParam().botNewest, CheckpointVolume(2));
    // Passing checkpoints moved the racers, so their places are set afterwards, and one step lets
    // the manager take them in.
    player().transform().SetPosition({0, 1, 60});
    bot.transform().SetPosition({4, 1, 30});
    Steps(1);
    ASSERT_TRUE(manager().IsBehindPlayer(&bot));
    ASSERT_EQ(manager().GetCharacterRunPosition(&bot), manager().GetCharacterRunPosition() + 1);
    bot.GetRespawnable()->Respawn(false);
    EXPECT_NEAR(bot.transform().position().z, GetParam().expectedZ, 1e-4f);
    EXPECT_NEAR(bot.transform().position().y, 3, 1e-4f);
}

// The player's newest entry is 55. A bot at 45 is ten short of it and gets the player's oldest, 20
// + 4 = 24. Those at 52 and 58 are three away on either side and keep their own, coming back at 54
// and 60.
INSTANTIATE_TEST_SUITE_P(Checkpoints, CatchUpTest,
                         ::testing::Values(CatchUpCase{"FarBehindGoesToThePlayersOldest", 45,
                                                       20 + 4},
                                           CatchUpCase{"WithinThreeKeepsItsOwn", 52, 52 + 2},
                                           CatchUpCase{"ExactlyThreeKeepsItsOwn", 58, 58 + 2}),
                         testing::CaseName());

TEST_F(RespawnTest, ABotAheadOfThePlayerKeepsItsOwnCheckpoint) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    Float(bot);
    Float(player());
    Steps(2);
    Pass(player(), 20, CheckpointVolume(4));
    Pass(bot, 80, CheckpointVolume(2));
    // The bot is in front here, so its own 80 + 2 = 82 is used, although the player's newest entry
    // at 20 is far from it.
    bot.transform().SetPosition({4, 1, 90});
    Steps(1);
    bot.GetRespawnable()->Respawn(false);
    EXPECT_NEAR(bot.transform().position().z, 82, 1e-4f);
}

TEST_F(RespawnTest, AFinishedBotIsNotMovedButItsDriverIsResetAndTheRespawnAnnounced) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    manager().StartGame();
    Seconds(1);
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
        LevelSystemEvent::BotLevelCompleted, &bot);
    bot.Die(DeathType::Fall);
    const Vector3 where = bot.transform().position();
    // Cleared by hand, so that finding it set again after the wait proves the reset.
    DriverOf(bot).isPressed = false;
    LogCapture log;
    // Just over the ten seconds a bot waits, so the refused respawn has taken place.
    Seconds(10.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Respawn is not allowed"));
    EXPECT_EQ(bot.transform().position(), where);
    EXPECT_FALSE(bot.IsActive());
    EXPECT_TRUE(DriverOf(bot).isPressed) << "the driver was reset";
    EXPECT_EQ(respawnedAt.count(&bot), 1u);
}

TEST_F(RespawnTest, ARacerDestroyedBeforeItsRespawnIsForgotten) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    Steps(2);
    bot.Die(DeathType::Fall);
    // The bot goes while its ten seconds are still running; when they are up, no respawn may be
    // announced for it.
    scene().Destroy(&bot.gameObject());
    Seconds(11);
    EXPECT_TRUE(respawnedAt.empty());
}

TEST_F(RespawnTest, ContinuingTheGameForgetsTheCheckpointsAndAllowsRespawns) {
    LaunchOnTable();
    Character& bot = Bot({4, 0, 10});
    Steps(2);
    Pass(bot, 30, CheckpointVolume(1));
    // Switched off first, so the check below shows that the event switches it on again.
    bot.GetRespawnable()->SetRespawnEnabled(false);
    GameEventsSystem<GameLoopEvent, bool>::Instance().Raise(GameLoopEvent::ContinueGame, true);
    EXPECT_TRUE(bot.GetRespawnable()->RespawnEnabled());
    // The entry at 30 is gone, and the start entry is there again as the one place to come back
    // to.
    EXPECT_EQ(EntryZs(bot), std::vector<float>{10});
}

TEST_F(RespawnTest, AnInstantRespawnPutsThePlayerOnItsStartRaisedByThree) {
    LaunchOnTable();
    Steps(2);
    // No death comes before this and no time passes after it: the instant form acts within the
    // call. It also goes back to the start's own x of 0 instead of drawing a lane, which is why
    // the position can be compared exactly.
    player().transform().SetPosition({5, 0, 80});
    manager().GetComponent<RespawnablesManager>()->Respawn(&player(), true);
    EXPECT_EQ(player().transform().position(), Vector3(0, 3, 0));
    EXPECT_EQ(player().transform().rotation(), math::Identity());
    EXPECT_EQ(BodyOf(player()).velocity(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace kivo
