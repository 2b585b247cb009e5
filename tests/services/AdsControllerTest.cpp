/*
 * Runs the ads controller in a small scene against fake ad units and checks the calls, the
 * blocking of interstitials and the callbacks that follow. Launch puts a holder, its units and the
 * controller on one object and runs a frame; a test then calls the controller, raises ad events on
 * the bus in a unit's name, and reads the units' counters and the fixture's outcomes. Table tests
 * call Restart before each Launch, which gives every case a new engine and an empty outcomes list.
 * The configure hook runs inside Launch, so it must be assigned before it.
 */
#include "services/AdsController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "services/AdsEvent.h"
#include "services/AdsProvider.h"
#include "services/AdsSceneFixture.h"
#include "services/IAdsHolder.h"

namespace kivo::testing {
namespace {

using AdsBus = GameEventsSystem<AdsEvent, AdsProvider*>;

// An ad unit that shows what it is told when it has an ad and counts the calls.
struct FakeUnit : AdsProvider {
    bool ready = true;
    int requests = 0;
    int shows = 0;
    // Holds the argument of refused calls too, while shows counts accepted calls only, an accepted
    // Show(false) included.
    std::vector<bool> showArguments;

    void RequestAds() override { ++requests; }
    bool Show(bool show) override {
        showArguments.push_back(show);
        if (!ready) {
            return false;
        }
        ++shows;
        return true;
    }
    bool IsReady() override { return ready; }
};

// The unit pointers stay null when Launch is told to supply no units, and the getters then hand
// that null to the controller.
struct FakeHolder : Component, IAdsHolder {
    FakeUnit* banner = nullptr;
    FakeUnit* interstitial = nullptr;
    FakeUnit* rewarded = nullptr;
    int inits = 0;
    void Init() override { ++inits; }
    AdsProvider* GetRewarded() override { return rewarded; }
    AdsProvider* GetInterstitial() override { return interstitial; }
    AdsProvider* GetBanner() override { return banner; }
};

// A holder of fake units and the controller on the game manager's object.
class AdsControllerTest : public AdsSceneTest {
  protected:
    // `withUnits` false: the holder supplies no units at all.
    AdsController& Launch(int level, bool withUnits = true) {
        return AdsSceneTest::Launch(level, [&](GameObject& object) {
            holder = &object.AddComponent<FakeHolder>();
            if (withUnits) {
                holder->banner = &object.AddComponent<FakeUnit>();
                holder->interstitial = &object.AddComponent<FakeUnit>();
                holder->rewarded = &object.AddComponent<FakeUnit>();
            }
            // The hook runs before the first frame, so settings changed in it are in place when
            // the controller starts up.
            configure(object.AddComponent<AdsController>());
        });
    }
    // These three dereference the holder's pointers, so they may be used only after a Launch with
    // units.
    FakeUnit& interstitial() { return *holder->interstitial; }
    FakeUnit& rewarded() { return *holder->rewarded; }
    FakeUnit& banner() { return *holder->banner; }

    // What the rewarded unit raises while its video plays and when it closes.
    void Raise(AdsEvent event, AdsProvider* unit) { AdsBus::Instance().Raise(event, unit); }

    // Restart does not reset this hook; a table test assigns it anew for each case, or the
    // settings of the previous case would carry over.
    std::function<void(AdsController&)> configure = [](AdsController&) {};
    // Set again by each Launch. It points into the engine's scene, so it must not be used between
    // Restart and the next Launch.
    FakeHolder* holder = nullptr;
};

TEST_F(AdsControllerTest, StartUpInitialisesTheHolderAndAsksEachUnitForAnAd) {
    AdsController& c = Launch(1);
    EXPECT_EQ(holder->inits, 1);
    EXPECT_TRUE(c.isActive());
    EXPECT_EQ(c.bannerAds(), holder->banner);
    EXPECT_EQ(c.interstitialAds(), holder->interstitial);
    EXPECT_EQ(c.rewardedAds(), holder->rewarded);
    // This one request per unit is the baseline that the request counts in the later tests build
    // on.
    EXPECT_EQ(banner().requests, 1);
    EXPECT_EQ(interstitial().requests, 1);
    EXPECT_EQ(rewarded().requests, 1);
}

TEST_F(AdsControllerTest, TheBannerFollowsBannerEnabledAndStaysHiddenAfterRemoveAds) {
    struct Case {
        bool bannerEnabled;
        bool shown;
    };
    for (Case k : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(k.bannerEnabled);
        Restart();
        configure = [k](AdsController& c) { c.settings.bannerEnabled = k.bannerEnabled; };
        AdsController& c = Launch(1);
        EXPECT_EQ(banner().showArguments, std::vector<bool>{k.shown});
        c.RemoveAds();
        EXPECT_FALSE(c.isActive());
        c.ShowBanner(true);
        // RemoveAds and the ShowBanner(true) after it add a single entry between them, and it is
        // false: with the banner enabled the list goes from {true} to {true, false}.
        EXPECT_EQ(banner().showArguments, (std::vector<bool>{k.shown, false}));
    }
}

TEST_F(AdsControllerTest, TheInterstitialGateByLevelSwitchAndReadiness) {
    struct Case {
        const char* name;
        int level;
        bool suppressed;  // interstitialEnabled, which suppresses when true
        bool ready;
        int shows;
        int requests;  // after the one of start-up
    };
    const Case cases[] = {
        {"below the enable level: not even a load", 9, false, true, 0, 0},
        {"at the enable level", 10, false, true, 1, 1},
        {"above it", 11, false, true, 1, 1},
        {"suppressed by interstitialEnabled", 10, true, true, 0, 0},
        {"nothing loaded: a load only", 10, false, false, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        configure = [k](AdsController& c) { c.settings.interstitialEnabled = k.suppressed; };
        AdsController& c = Launch(k.level);
        // The unit exists only once Launch has built it, so readiness is set here, after the
        // start-up request and before the call under test.
        interstitial().ready = k.ready;
        c.ShowInterstitial();
        EXPECT_EQ(interstitial().shows, k.shows);
        // A show is followed by a load of the next ad: at level 10 with an ad ready the count is 1
        // + 1 = 2, while at level 9 it stays at 1.
        EXPECT_EQ(interstitial().requests, 1 + k.requests);
        EXPECT_EQ(c.isinterstitialAdsBlocked(), k.shows == 1);
    }
}

TEST_F(AdsControllerTest, ASecondInterstitialInsideTheIntervalShowsNothingButStillLoads) {
    AdsController& c = Launch(10);
    c.ShowInterstitial();
    RunFor(10);
    c.ShowInterstitial();
    EXPECT_EQ(interstitial().shows, 1);
    // One request from start-up and one from each of the two ShowInterstitial calls, the refused
    // one included.
    EXPECT_EQ(interstitial().requests, 3);
    // This brings the time since the first show to 10 + 20.1 = 30.1 seconds. The block is over by
    // then, so the refused attempt at 10 seconds did not start the interval again.
    RunFor(20.1f);
    EXPECT_FALSE(c.isinterstitialAdsBlocked());
    c.ShowInterstitial();
    EXPECT_EQ(interstitial().shows, 2);
}

TEST_F(AdsControllerTest, ARewardedVideoBlocksInterstitialsForTheInterval) {
    // Level 12 is past the enable level, so only the interval can hold the interstitial back.
    AdsController& c = Launch(12);
    c.ShowRewardedVideo(Completed(), Skipped());
    // The video is never closed in this test, so the interval counts from the show. The two checks
    // fall at 29.9 and 30.1 seconds, on either side of its end; RunFor advances in whole frames
    // and may overshoot slightly.
    RunFor(29.9f);
    c.ShowInterstitial();
    EXPECT_EQ(interstitial().shows, 0);
    RunFor(0.2f);
    c.ShowInterstitial();
    EXPECT_EQ(interstitial().shows, 1);
}

TEST_F(AdsControllerTest, TheRewardedFlowEndsInTheCallbackOfWhatTheUnitSignalled) {
    struct Case {
        const char* name;
        std::vector<AdsEvent> signals;  // raised by the rewarded unit before it closes
        std::vector<std::string> outcomes;
    };
    const Case cases[] = {
        {"rewarded, then closed", {AdsEvent::OnAdRewarded}, {"completed"}},
        {"opened, started and ended",
         {AdsEvent::OnAdRewarded, AdsEvent::OnAdRewarded, AdsEvent::OnAdRewarded},
         {"completed"}},
        {"left the application", {AdsEvent::OnAdLeavingApplication}, {"completed"}},
        {"closed without a reward (another unit's reward does not count)", {}, {"skipped"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        AdsController& c = Launch(1);
        c.ShowRewardedVideo(Completed(), Skipped());
        EXPECT_EQ(rewarded().shows, 1);
        EXPECT_TRUE(c.isinterstitialAdsBlocked());
        // This matters most for the case without signals: if the controller did not compare the
        // sender with its own unit, that case would end in "completed" instead of "skipped".
        Raise(AdsEvent::OnAdRewarded, holder->interstitial);
        // Several reward signals before one close still give one "completed", because a signal is
        // only remembered and the close picks the callback.
        for (AdsEvent e : k.signals) {
            Raise(e, holder->rewarded);
        }
        EXPECT_TRUE(outcomes.empty()) << "nothing runs before the close";
        Raise(AdsEvent::OnAdClosed, holder->interstitial);
        EXPECT_TRUE(outcomes.empty()) << "another unit's close is not ours";
        Raise(AdsEvent::OnAdClosed, holder->rewarded);
        EXPECT_EQ(outcomes, k.outcomes);
        // The callbacks are spent: a further close runs nothing.
        Raise(AdsEvent::OnAdClosed, holder->rewarded);
        EXPECT_EQ(outcomes, k.outcomes);
    }
}

TEST_F(AdsControllerTest, NoRewardedVideoLeavesTheCallerWithoutACallback) {
    LogCapture log;
    AdsController& c = Launch(1);
    rewarded().ready = false;
    c.ShowRewardedVideo(Completed(), Skipped());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No rewarded ads"));
    // The refused show asks for another ad, on top of the start-up request.
    EXPECT_EQ(rewarded().requests, 2);
    // A show that the unit refused does not start the interval.
    EXPECT_FALSE(c.isinterstitialAdsBlocked());
    RunFor(1);
    EXPECT_TRUE(outcomes.empty());
    // The stored callbacks wait for the next close of the rewarded unit.
    Raise(AdsEvent::OnAdClosed, holder->rewarded);
    // No reward was raised, so this close ends in the skipped callback.
    EXPECT_EQ(outcomes, std::vector<std::string>{"skipped"});
}

TEST_F(AdsControllerTest, WithoutARewardedUnitNoCallbackRunsButInterstitialsAreBlocked) {
    LogCapture log;
    AdsController& c = Launch(1, false);
    c.ShowRewardedVideo(Completed(), Skipped());
    EXPECT_TRUE(c.isinterstitialAdsBlocked());
    // The message belongs to a unit that refuses to show; a missing unit is passed over without
    // it.
    EXPECT_FALSE(log.Contains(LogLevel::Info, "No rewarded ads"));
    EXPECT_FALSE(c.CanShowRewardedVideo());
    c.ShowInterstitial();  // no unit: nothing to call
    c.ShowBanner(true);
    RunFor(1);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(AdsControllerTest, TheDebugFlowCompletesBeforeShowRewardedVideoReturns) {
    AdsController& c = Launch(1);
    // The flag is set after Launch because the game manager is created there.
    GameManager::Instance()->SetDebugRewardedAds(true);
    c.ShowRewardedVideo(Completed(), Skipped());
    EXPECT_EQ(outcomes, std::vector<std::string>{"completed"});
    // The debug flow bypasses the unit, so no ad event is needed to finish it and no interval
    // begins.
    EXPECT_EQ(rewarded().shows, 0);
    EXPECT_FALSE(c.isinterstitialAdsBlocked());
}

TEST_F(AdsControllerTest, ManyShowsNeverDoubleAHandler) {
    AdsController& c = Launch(1);
    for (int i = 0; i < 25; ++i) {
        c.ShowRewardedVideo(Completed(), Skipped());
    }
    // The bus's own no-op handler and ours.
    EXPECT_EQ(AdsBus::Instance().ChainLength(AdsEvent::OnAdRewarded), 2u);
    EXPECT_EQ(AdsBus::Instance().ChainLength(AdsEvent::OnAdLeavingApplication), 2u);
    EXPECT_EQ(AdsBus::Instance().ChainLength(AdsEvent::OnAdClosed), 2u);
    Raise(AdsEvent::OnAdRewarded, holder->rewarded);
    Raise(AdsEvent::OnAdClosed, holder->rewarded);
    // The callbacks of a later show replace the stored ones, so 25 shows and one close leave a
    // single outcome.
    EXPECT_EQ(outcomes, std::vector<std::string>{"completed"});
}

TEST_F(AdsControllerTest, ACallbackMayStartTheNextRewardedVideo) {
    AdsController& c = Launch(1);
    c.ShowRewardedVideo(
        [&] {
            outcomes.push_back("first");
            // This call happens while the controller is still handling the close. The stored
            // callbacks must therefore be taken out before one is run; clearing them afterwards
            // would wipe the pair stored here.
            c.ShowRewardedVideo(Completed(), Skipped());
        },
        Skipped());
    Raise(AdsEvent::OnAdRewarded, holder->rewarded);
    Raise(AdsEvent::OnAdClosed, holder->rewarded);
    EXPECT_EQ(outcomes, std::vector<std::string>{"first"});
    // A reward flag left over from the first video would make the second count as completed even
    // if it were closed early.
    EXPECT_FALSE(c.didObtainReward());
    // The second video's callbacks survived the first one's close.
    Raise(AdsEvent::OnAdRewarded, holder->rewarded);
    Raise(AdsEvent::OnAdClosed, holder->rewarded);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first", "completed"}));
}

TEST_F(AdsControllerTest, ShowRewardedAndCanShowFollowTheUnit) {
    AdsController& c = Launch(1);
    EXPECT_TRUE(c.CanShowRewardedVideo());
    c.ShowRewarded();
    EXPECT_EQ(rewarded().shows, 1);
    Raise(AdsEvent::OnAdRewarded, holder->rewarded);
    Raise(AdsEvent::OnAdClosed, holder->rewarded);  // empty callbacks run quietly
    // Readiness is asked of the unit at the time of the call, so a change after start-up shows at
    // once.
    rewarded().ready = false;
    EXPECT_FALSE(c.CanShowRewardedVideo());
}

}  // namespace
}  // namespace kivo::testing
