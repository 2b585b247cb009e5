/*
 * Checks when the prompt to rate the game appears, what it grants and what each answer stores. A
 * test launches the game, finishes levels one by one and looks at whether the prompt is up after
 * each step. Two things decide that: the target level, worked out from the stored preferences at
 * launch, and whether the prompt was already shown in this session. Preferences carry an answer
 * over to a later launch, while a session event raised by hand stands for a new session.
 */
#include "screens/RateController.h"

#include <gtest/gtest.h>

#include "core/SessionController.h"
#include "match/GameManager.h"
#include "match/GameSceneFixture.h"
#include "match/LevelSystem.h"
#include "platform/devices/Links.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/RateEvent.h"
#include "screens/StarsView.h"
#include "screens/UIController.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

class RateControllerTest : public GameSceneTest {
  protected:
    // Looked up anew on each call, so the result belongs to the current scene even after a test
    // launches a second time.
    RateController& rate() { return *scene().FindObjectOfType<RateController>(true); }
    UIController& ui() { return *scene().FindObjectOfType<UIController>(true); }
    // The player finishes the level being played and goes on to the next.
    void NextLevel() {
        // Progress is saved before moving on, in the order a finished level goes through.
        manager().levelSystem->SaveCurrentLevelProgress();
        manager().ContinueToNextLevel();
    }
    // A frame later, as a player's finger would (the prompt starts when first shown).
    void Press(const char* button) {
        engine().RunFrames(1);
        Transform* t = Find("RateScreen").transform().FindDeep(button);
        // An ASSERT in a helper leaves only the helper; the calling test is marked as failed but
        // runs on.
        ASSERT_NE(t, nullptr) << button;
        ASSERT_TRUE(ui::Click(*t->gameObject().GetComponent<ui::Button>())) << button;
    }
    bool CharacterShown() {
        return Find("Avatar").transform().FindDeep("Character")->gameObject().activeSelf();
    }
};

// One start of the game and the level from which the prompt is then expected. The name becomes the
// suffix of the test's name.
struct Schedule {
    const char* name;
    int levelAtStart;
    int remindedAt;  // stored lastTimeShowedOnLevel; 0 for none
    // A start at level 1 or 2 gives 2, a start at 3 gives 10, and a reminder at 12 gives 12 + 10 =
    // 22.
    int targetLevel;
};

class RateScheduleTest : public RateControllerTest,
                         public ::testing::WithParamInterface<Schedule> {};

TEST_P(RateScheduleTest, ThePromptIsDueFromItsTargetLevel) {
    const Schedule& s = GetParam();
    Preferences::SetInt("CurrentLevel", s.levelAtStart);
    // With 0 the key is left unset, as on a device where the prompt has not been answered.
    if (s.remindedAt > 0) {
        Preferences::SetInt("lastTimeShowedOnLevel", s.remindedAt);
    }
    Launch();
    EXPECT_EQ(rate().targetLevel, s.targetLevel);
    // Levels below the target pass without a prompt; the target brings it.
    while (manager().GetCurrentLevel() + 1 < s.targetLevel) {
        NextLevel();
        ASSERT_FALSE(ui().IsRateScreenVisible()) << "level " << manager().GetCurrentLevel();
    }
    NextLevel();
    EXPECT_TRUE(ui().IsRateScreenVisible()) << "level " << manager().GetCurrentLevel();
}

INSTANTIATE_TEST_SUITE_P(Levels, RateScheduleTest,
                         ::testing::Values(Schedule{"FreshInstall", 1, 0, 2},
                                           Schedule{"StartedAtTwo", 2, 0, 2},
                                           Schedule{"StartedAtThree", 3, 0, 10},
                                           Schedule{"RemindedAtTwelve", 13, 12, 22}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RateControllerTest, ThePromptGrantsItsRewardAndLaterWaitsForTheNextSession) {
    EventRecorder<RateEvent, bool> opened, answered;
    // The recorders listen before Launch, so no event of the new game is missed.
    opened.Listen(RateEvent::OpenRatePopup);
    answered.Listen(RateEvent::RateAction);
    Launch();
    // The balance before the prompt; the reward is checked as a difference, so the starting amount
    // does not matter.
    const int coins = manager().Coins();
    NextLevel();
    ASSERT_TRUE(ui().IsRateScreenVisible());
    EXPECT_EQ(manager().Coins(), coins + 100);
    EXPECT_EQ(Find("RewardText").GetComponent<ui::Text>()->text, "+100");
    EXPECT_EQ(opened.seen, std::vector<bool>{true});
    // The character is hidden as long as the prompt is up and comes back once it is answered.
    EXPECT_FALSE(CharacterShown());
    engine().RunFrames(1);
    EXPECT_EQ(scene().FindObjectOfType<StarsView>(true)->SelectedCount(), 5);

    Press("LaterButton");
    EXPECT_FALSE(ui().IsRateScreenVisible());
    EXPECT_EQ(answered.seen, std::vector<bool>{false});
    // The level reached when the prompt was answered: the game began at 1 and moved on once.
    EXPECT_EQ(Preferences::GetInt("lastTimeShowedOnLevel", -1), 2);
    EXPECT_TRUE(CharacterShown());
    // Once a session: not again at the next level, but after a new session.
    NextLevel();
    EXPECT_FALSE(ui().IsRateScreenVisible());
    GameEventsSystem<SessionEvent, int>::Instance().Raise(SessionEvent::SessionStarted, 2);
    NextLevel();
    EXPECT_TRUE(ui().IsRateScreenVisible());
    // The reward is granted each time the prompt comes up here, so two showings make 200.
    EXPECT_EQ(manager().Coins(), coins + 200);
}

TEST_F(RateControllerTest, RatingOpensTheStorePageOnceAndForAll) {
    Launch();
    NextLevel();
    ASSERT_TRUE(ui().IsRateScreenVisible());
    // Has to exist before the button is pressed, in order to record the link that opens.
    LinkCapture links;
    Press("Star");  // one star: the rating is not used
    Press("RateButton");
    EXPECT_FALSE(ui().IsRateScreenVisible());
    EXPECT_EQ(links.links(), std::vector<std::string>{"market://details?id=com.quillfen.kivo"});
    EXPECT_EQ(Preferences::GetInt("alreadyRated", -1), 1);
    // A new session lifts the once-a-session limit, so only the stored rating can keep the prompt
    // away at the next level.
    GameEventsSystem<SessionEvent, int>::Instance().Raise(SessionEvent::SessionStarted, 2);
    NextLevel();
    EXPECT_FALSE(ui().IsRateScreenVisible());
    // Nor on a later start of the game.
    Launch();
    // Raised again after the relaunch for the same reason: the stored answer alone must hold the
    // prompt back.
    GameEventsSystem<SessionEvent, int>::Instance().Raise(SessionEvent::SessionStarted, 3);
    NextLevel();
    EXPECT_FALSE(ui().IsRateScreenVisible());
}

TEST_F(RateControllerTest, ClosingThePromptAnswersItAsLater) {
    Launch();
    NextLevel();
    Press("CloseButton");
    EXPECT_FALSE(ui().IsRateScreenVisible());
    // The same value LaterButton stores at this level, so closing also puts the prompt off.
    EXPECT_EQ(Preferences::GetInt("lastTimeShowedOnLevel", -1), 2);
}

}  // namespace
}  // namespace kivo::testing
