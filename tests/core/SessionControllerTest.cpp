/*
 * Checks when a new play session begins: at each start of the scene, and on a return after at
 * least five minutes away. Time is a test clock, and the controller's state lives in Preferences,
 * so it carries over when the engine is rebuilt. Losing the focus or pausing stamps the time, and
 * coming back compares it with the clock and resets the stamp to 0. The recorder collects the
 * numbers of the sessions announced.
 */
#include "core/SessionController.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/SystemTracker.h"
#include "platform/base/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

class SessionControllerTest : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1'700'000'000;

    void SetUp() override {
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
        Clock::SetNowForTests(kStart);
        // Subscribed before a scene is started, otherwise session 1 would be announced unheard.
        sessions.Listen(SessionEvent::SessionStarted);
    }
    void TearDown() override {
        engine.reset();
        SystemTracker::ClearAll();
        Clock::ClearNowForTests();
    }
    // A start of the game scene.
    void StartScene() {
        engine = std::make_unique<Engine>();
        engine->scene().CreateGameObject("Session").AddComponent<SessionController>();
        engine->RunFrames(1);
    }
    // Leaves and comes back after the given time; a negative number sets the clock back while
    // away.
    void Away(int64_t seconds) {
        engine->SetApplicationFocus(false);
        Clock::AdvanceForTests(seconds);
        engine->SetApplicationFocus(true);
    }
    // Gives -1 for a key never written, which tells it apart from a stored 0.
    int Stored(const char* key) { return Preferences::GetInt(key, -1); }

    std::unique_ptr<Engine> engine;
    EventRecorder<SessionEvent, int> sessions;
};

TEST_F(SessionControllerTest, TheFirstStartIsSessionOne) {
    StartScene();
    EXPECT_EQ(sessions.seen, std::vector<int>{1});
    EXPECT_EQ(Stored("CurrentSessionId"), 1);
    EXPECT_EQ(Stored("TimestampSessionStarted"), kStart);
    EXPECT_EQ(Stored("WentBackgroundTimeStamp"), 0);
}

TEST_F(SessionControllerTest, EveryStartOfTheSceneIsANewSession) {
    StartScene();
    // Only the engine goes; the stored number 1 remains and the next start continues with 2.
    engine.reset();
    StartScene();
    EXPECT_EQ(sessions.seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Stored("CurrentSessionId"), 2);
}

TEST_F(SessionControllerTest, ReturningStartsANewSessionFromFiveMinutesAway) {
    struct Case {
        int64_t away;
        bool newSession;
    };
    // The limit itself counts, so 300 starts a session and 299 does not. A clock set back is
    // judged by the size of the jump: -299 is too short and -400 is enough.
    const Case cases[] = {{299, false}, {300, true}, {10, false}, {-299, false}, {-400, true}};
    StartScene();
    std::vector<int> expected{1};
    for (const Case& c : cases) {
        Away(c.away);
        if (c.newSession) {
            expected.push_back(expected.back() + 1);
        }
        EXPECT_EQ(sessions.seen, expected) << "away " << c.away << " s";
        EXPECT_EQ(Stored("WentBackgroundTimeStamp"), 0);
    }
    EXPECT_EQ(Stored("CurrentSessionId"), 3);
    // The last case starts a session too, so its stamp includes all the jumps: 299 + 300 + 10 -
    // 299 - 400 = -90 seconds from the start.
    EXPECT_EQ(Stored("TimestampSessionStarted"), kStart + 299 + 300 + 10 - 299 - 400);
}

TEST_F(SessionControllerTest, TheLaterOfTwoFocusLossesCounts) {
    StartScene();
    engine->SetApplicationFocus(false);
    Clock::AdvanceForTests(200);
    engine->SetApplicationFocus(false);
    EXPECT_EQ(Stored("WentBackgroundTimeStamp"), kStart + 200);
    Clock::AdvanceForTests(200);
    engine->SetApplicationFocus(true);
    // Counted from the first loss the absence would be 400 seconds and start a session; from the
    // second it is 200.
    EXPECT_EQ(sessions.seen, std::vector<int>{1});
}

TEST_F(SessionControllerTest, GoingToTheBackgroundCountsAsLosingTheFocus) {
    StartScene();
    engine->SetApplicationPause(true);
    Clock::AdvanceForTests(300);
    engine->SetApplicationPause(false);
    EXPECT_EQ(sessions.seen, (std::vector<int>{1, 2}));
    // A phone says both: the time away runs from the later of the two.
    engine->SetApplicationFocus(false);
    Clock::AdvanceForTests(200);
    engine->SetApplicationPause(true);
    Clock::AdvanceForTests(200);
    engine->SetApplicationPause(false);
    engine->SetApplicationFocus(true);
    // Each signal is 200 seconds after the one before, 400 in all, but only the 200 since the
    // pause count. The focus gain that follows finds the stamp already reset and does nothing.
    EXPECT_EQ(sessions.seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Stored("WentBackgroundTimeStamp"), 0);
}

TEST_F(SessionControllerTest, AFocusGainWithoutALossStartsNothing) {
    StartScene();
    Clock::AdvanceForTests(3600);
    engine->SetApplicationFocus(true);
    // With no loss recorded the stamp is 0, which has to mean "not away" and not a moment long
    // ago.
    EXPECT_EQ(sessions.seen, std::vector<int>{1});
}

}  // namespace
}  // namespace kivo::testing
