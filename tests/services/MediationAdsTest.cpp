/*
 * Drives the ads controller, the mediation holder and its three units against a simulated ad SDK
 * and checks what comes back to the game. Launch() hands the `sdk` settings to AdMediation and
 * builds the components on one object; the tests then move time on with RunFor(), which is when
 * loads, closes and rewards are delivered. `sdk`, `appKey` and `bannerEnabled` are read during
 * Launch(), so a test sets them before that call. Results are read from AdMediation's static state
 * and from `outcomes`, the inherited list of rewarded results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "platform/base/Log.h"
#include "platform/devices/AdMediation.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "services/AdsController.h"
#include "services/AdsEvent.h"
#include "services/AdsSceneFixture.h"
#include "services/MediationAdsHolder.h"
#include "services/MediationBannerAds.h"
#include "services/MediationInterstitialAds.h"
#include "services/MediationRewardedVideoAds.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

// The last test searches the log for this text, so it has to be a string that would not turn up in
// a message by chance.
constexpr const char* kKey = "7d3e91ab";

// The mediation holder, its three units and the ads controller on the game
// manager's object, over the SDK stand-in (answers after 1 s).
class MediationAdsTest : public AdsSceneTest {
  protected:
    void SetUp() override {
        AdsSceneTest::SetUp();
        // The waits in the tests follow from these three times in seconds: RunFor(1.1f) is just
        // past a load, RunFor(5.1f) past an interstitial and RunFor(16) past a rewarded video.
        sdk.loadLatency = 1;
        sdk.interstitialSeconds = 5;
        sdk.rewardedVideoSeconds = 15;
    }
    void TearDown() override {
        AdsSceneTest::TearDown();
        // AdMediation keeps its settings in static state, so they are put back to the defaults
        // here, after the scene has gone; otherwise the next test would start with this one's.
        AdMediation::Configure({});
    }

    AdsController& Launch(int level = 1) {
        // Has to come before the scene is built: the holder initialises the SDK during the launch,
        // and it is already initialised when Launch() returns.
        AdMediation::Configure(sdk);
        return AdsSceneTest::Launch(level, [&](GameObject& object) {
            holder = &object.AddComponent<MediationAdsHolder>();
            holder->settings.ANDROID_APP_ID = appKey;
            holder->settings.ANDROID_BANNER_ID = "banner-id";
            holder->settings.ANDROID_INTERSTITIAL_ID = "interstitial-id";
            holder->settings.ANDROID_REWARDED_ID = "rewarded-id";
            // The units go on the holder's own object, where it finds them. Without them its
            // getters return null.
            object.AddComponent<MediationBannerAds>();
            object.AddComponent<MediationInterstitialAds>();
            object.AddComponent<MediationRewardedVideoAds>();
            object.AddComponent<AdsController>().settings.bannerEnabled = bannerEnabled;
        });
    }
    void ShowRewarded() { ads->ShowRewardedVideo(Completed(), Skipped()); }

    AdMediationSettings sdk;
    std::string appKey = kKey;
    bool bannerEnabled = true;
    // Null until Launch(). The component belongs to the scene, so the pointer is only good for as
    // long as that scene lives.
    MediationAdsHolder* holder = nullptr;
};

TEST_F(MediationAdsTest, TheHolderInitialisesTheSdkAndEachUnitWithItsIdentifier) {
    AdsController& c = Launch();
    EXPECT_TRUE(AdMediation::initialised());
    // The same pointer, not just an equal identifier: the controller works with the unit the
    // holder gives out.
    EXPECT_EQ(c.bannerAds(), holder->GetBanner());
    EXPECT_EQ(holder->GetBanner()->adId, "banner-id");
    EXPECT_EQ(holder->GetInterstitial()->adId, "interstitial-id");
    EXPECT_EQ(holder->GetRewarded()->adId, "rewarded-id");
}

TEST_F(MediationAdsTest, WithoutAUnitComponentTheHolderHasNone) {
    Scene& scene = engine->scene();
    Scene::ConstructionScope scope(scene);
    auto& h = scene.CreateGameObject("Holder").AddComponent<MediationAdsHolder>();
    // Asked before Init() and again after it. The getters answer null both times, so a caller has
    // to be ready for a holder without units.
    EXPECT_EQ(h.GetBanner(), nullptr);
    h.Init();
    EXPECT_EQ(h.GetBanner(), nullptr);
    EXPECT_EQ(h.GetInterstitial(), nullptr);
    EXPECT_EQ(h.GetRewarded(), nullptr);
}

TEST_F(MediationAdsTest, TheBannerIsShownAtTheBottomOnlyWhenBannerEnabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // A new scene for each round, because `bannerEnabled` is only read while Launch() builds
        // the controller.
        Restart();
        bannerEnabled = enabled;
        Launch();
        EXPECT_FALSE(AdMediation::banner().visible) << "not loaded yet";
        RunFor(1.1f);
        AdBannerView banner = AdMediation::banner();
        // Only the visibility depends on the setting; position and placement are the same for a
        // banner that is switched off.
        EXPECT_EQ(banner.visible, enabled);
        EXPECT_EQ(banner.position, AdBannerPosition::Bottom);
        EXPECT_EQ(banner.placement, "DefaultBanner");
    }
}

TEST_F(MediationAdsTest, AnInterstitialOnlyShowsOnceLoadedAndItsCloseLoadsTheNext) {
    AdsController& c = Launch(10);
    c.ShowInterstitial();
    EXPECT_EQ(AdMediation::stats().interstitialsShown, 0) << "nothing loaded: no SDK show";
    RunFor(1.1f);
    ASSERT_TRUE(holder->GetInterstitial()->IsReady());
    c.ShowInterstitial();
    ASSERT_TRUE(AdMediation::fullScreen());
    EXPECT_EQ(AdMediation::fullScreen()->format, AdFormat::Interstitial);
    EXPECT_EQ(AdMediation::fullScreen()->placement, "DefaultInterstitial");
    EXPECT_FALSE(AdMediation::banner().visible) << "the ad covers the banner";
    // Counted while the ad is still up, so the one extra load can only come from the close. The ad
    // ends after 5 s and the next answer takes 1 s more, about 6 s in all, within the 6.2 s run
    // below.
    const int loads = AdMediation::stats().loads;
    RunFor(5.1f);  // watched to the end and closed
    EXPECT_FALSE(AdMediation::fullScreen());
    EXPECT_TRUE(AdMediation::banner().visible);
    RunFor(1.1f);
    EXPECT_EQ(AdMediation::stats().loads, loads + 1) << "the close asked for the next one";
    EXPECT_TRUE(holder->GetInterstitial()->IsReady());
}

TEST_F(MediationAdsTest, ShowWithNothingLoadedReturnsFalseAndCallsNoSdkShow) {
    // The answers go out by order of request, not by format. If the units asked in another order,
    // the single `true` would fill something other than the banner.
    sdk.fills = {false, true, false};  // answered in order: rewarded, banner, interstitial
    sdk.fillRate = 0;
    Launch();
    RunFor(1.1f);
    EXPECT_FALSE(holder->GetInterstitial()->Show(true));
    EXPECT_FALSE(holder->GetRewarded()->Show(true));
    EXPECT_EQ(AdMediation::stats().interstitialsShown, 0);
    EXPECT_EQ(AdMediation::stats().rewardedVideosShown, 0);
    EXPECT_TRUE(holder->GetBanner()->Show(false));
}

TEST_F(MediationAdsTest, RewardedOutcomesThroughTheSdk) {
    // An empty `outcomes` means that neither callback ran: with no video loaded, the request ends
    // in an info message and nothing else.
    struct Case {
        const char* name;
        AdViewer viewer;
        std::vector<bool> fills;
        std::vector<std::string> outcomes;
        bool noRewardedAds;
    };
    const Case cases[] = {
        {"watched to the end", AdViewer::WatchToEnd, {}, {"completed"}, false},
        // The unit signals the reward when the video opens.
        {"closed at once", AdViewer::CloseAtOnce, {}, {"completed"}, false},
        {"no fill", AdViewer::WatchToEnd, {false}, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        sdk.viewer = k.viewer;
        sdk.fills = k.fills;
        LogCapture log;
        Launch();
        RunFor(1.1f);
        ShowRewarded();
        EXPECT_TRUE(outcomes.empty()) << "never inside the call that asked";
        // One second longer than the 15 s video, so the viewer who watches to the end has closed
        // it too.
        RunFor(16);
        EXPECT_EQ(outcomes, k.outcomes);
        EXPECT_EQ(log.Contains(LogLevel::Info, "No rewarded ads"), k.noRewardedAds);
        EXPECT_FALSE(AdMediation::fullScreen());
    }
}

TEST_F(MediationAdsTest, ThePlayerClosingEarlyStillCountsAndTheSdkLoadsTheNextVideo) {
    // This viewer leaves the closing to the test, which calls CloseFullScreen() itself.
    sdk.viewer = AdViewer::Player;
    Launch();
    RunFor(1.1f);
    ShowRewarded();
    RunFor(3);
    ASSERT_TRUE(AdMediation::fullScreen());
    // 15 s of video less the 3 s just run. The tolerance allows for time moving in whole frames.
    EXPECT_NEAR(AdMediation::FullScreenRemaining(), 12, 0.1f);
    AdMediation::CloseFullScreen();
    // Closing does not run the callback on the spot. It arrives with a later frame, which the 0.1
    // s below provides.
    EXPECT_TRUE(outcomes.empty());
    RunFor(0.1f);
    EXPECT_EQ(outcomes, std::vector<std::string>{"completed"});
    EXPECT_EQ(AdMediation::stats().closedEarly, 1);
    // The close has been delivered, but the next video needs 1 s to load and only 0.1 s has
    // passed, so there is a gap in which no video can be offered.
    EXPECT_FALSE(ads->CanShowRewardedVideo());
    RunFor(1.1f);
    EXPECT_TRUE(ads->CanShowRewardedVideo());
}

TEST_F(MediationAdsTest, ASecondUnitInitDoublesItsEvents) {
    Launch();
    RunFor(1.1f);
    // After a repeated Init() one video raises OnAdClosed twice. The game is still rewarded once,
    // because the first close uses up the callback.
    holder->GetRewarded()->Init("again");
    EventRecorder<AdsEvent, AdsProvider*> closes;
    closes.Listen(AdsEvent::OnAdClosed);
    ShowRewarded();
    RunFor(16);
    EXPECT_EQ(closes.seen.size(), 2u);
    EXPECT_EQ(outcomes, std::vector<std::string>{"completed"})
        << "the second close finds no callback";
}

TEST_F(MediationAdsTest, PauseHoldsTheSdksCallbacksUntilResume) {
    Launch();
    // Paused while the 1 s loads are still pending, so their answers are left for the run after
    // the resume.
    engine->SetApplicationPause(true);
    // In the background game time stands still: however many frames pass,
    // nothing falls due and nothing is delivered.
    engine->RunFrames(240);
    EXPECT_FALSE(ads->CanShowRewardedVideo());
    EXPECT_FALSE(AdMediation::banner().visible);
    engine->SetApplicationPause(false);
    RunFor(1.1f);
    EXPECT_TRUE(ads->CanShowRewardedVideo());
    EXPECT_TRUE(AdMediation::banner().visible);
}

TEST_F(MediationAdsTest, AnInvalidKeyIsRefusedWithoutBeingLoggedAndNoAdLoads) {
    appKey = "NOT-A-KEY-0123";
    LogCapture log;
    Launch(10);
    RunFor(2);
    EXPECT_FALSE(AdMediation::initialised());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "application key is not valid"));
    EXPECT_FALSE(ads->CanShowRewardedVideo());
    EXPECT_FALSE(AdMediation::banner().visible);
    // Looks through all captured records, the error about the key included, since that message is
    // the likeliest place for the rejected text to appear.
    for (const LogRecord& r : log.Records()) {
        EXPECT_EQ(r.text.find(appKey), std::string::npos) << r.text;
    }
}

// Takes an interstitial and a rewarded video through load, show and close with the debug flag set,
// so that the search covers a whole session and not just the start.
TEST_F(MediationAdsTest, TheApplicationKeyIsNeverLogged) {
    LogCapture log;
    sdk.viewer = AdViewer::CloseAtOnce;
    AdsController& c = Launch(10);
    holder->GetRewarded()->SetIsDebugEnabled(true);
    RunFor(1.1f);
    c.ShowInterstitial();
    RunFor(31);
    ShowRewarded();
    RunFor(2);
    // With no records at all the loop below would pass without having checked anything.
    ASSERT_FALSE(log.Records().empty());
    for (const LogRecord& r : log.Records()) {
        EXPECT_EQ(r.text.find(kKey), std::string::npos) << r.text;
    }
}

}  // namespace
}  // namespace kivo::testing
