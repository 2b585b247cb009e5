#include "platform/devices/AdMediation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/time/Time.h"

namespace kivo::testing {
namespace {

// The SDK stand-in under a bare engine; every callback it delivers is
// written down by name.
class AdMediationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.loadLatency = 1;
        settings.interstitialSeconds = 5;
        settings.rewardedVideoSeconds = 15;
    }
    // The handlers added in Start capture this fixture, so the mediation is reset before the
    // fixture is destroyed.
    void TearDown() override { AdMediation::Configure({}); }

    void Start(bool init = true) {
        AdMediation::Configure(settings);
        AdMediationEvents& e = AdMediation::events();
        auto note = [this](const char* name) { return [this, name] { seen.push_back(name); }; };
        auto noteText = [this](const char* name) {
            return [this, name](const std::string& text) {
                seen.push_back(std::string(name) + ": " + text);
            };
        };
        e.bannerLoaded.Add(note("bannerLoaded"));
        e.bannerLoadFailed.Add(noteText("bannerLoadFailed"));
        e.interstitialReady.Add(note("interstitialReady"));
        e.interstitialLoadFailed.Add(noteText("interstitialLoadFailed"));
        e.interstitialOpened.Add(note("interstitialOpened"));
        e.interstitialClosed.Add(note("interstitialClosed"));
        e.interstitialShowFailed.Add(noteText("interstitialShowFailed"));
        e.rewardedVideoAvailabilityChanged.Add(
            [this](bool available) { seen.push_back(available ? "available" : "unavailable"); });
        e.rewardedVideoOpened.Add(note("rewardedOpened"));
        e.rewardedVideoStarted.Add(note("rewardedStarted"));
        e.rewardedVideoEnded.Add(note("rewardedEnded"));
        e.rewardedVideoRewarded.Add(noteText("rewarded"));
        e.rewardedVideoClosed.Add(note("rewardedClosed"));
        e.rewardedVideoShowFailed.Add(noteText("rewardedShowFailed"));
        // Comes after the handlers so that no callback is missed. Init also starts loading a
        // rewarded video, whose answer shows up in tests that never asked for one.
        if (init) {
            AdMediation::Init("0123abcd");
        }
    }
    void RunFor(float seconds) {
        double end = Time::timeAsDouble() + seconds;
        // The margin keeps rounding in the summed frame times from adding an extra frame at the
        // end.
        while (Time::timeAsDouble() < end - 1e-6) {
            engine.Frame(Engine::kHeadlessFrameTime);
        }
    }
    // What was seen since the last call.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }

    Engine engine;
    AdMediationSettings settings;
    std::vector<std::string> seen;
};

TEST_F(AdMediationTest, LoadsBeforeInitFailOnALaterFrame) {
    Start(false);
    AdMediation::LoadInterstitial();
    AdMediation::LoadBanner(AdBannerSize::Adaptive, AdBannerPosition::Bottom, "B");
    // Even a refusal that needs no waiting is not delivered inside the call.
    EXPECT_TRUE(Take().empty());
    RunFor(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"interstitialLoadFailed: SDK not initialised",
                                                "bannerLoadFailed: SDK not initialised"}));
}

TEST_F(AdMediationTest, AnAnswerComesAfterTheLatencyAndNotBefore) {
    Start();
    AdMediation::LoadInterstitial();
    AdMediation::LoadInterstitial();  // one in flight: no second request
    RunFor(0.95f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(AdMediation::IsInterstitialReady());
    RunFor(0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"available", "interstitialReady"}));
    EXPECT_TRUE(AdMediation::IsInterstitialReady());
    // One load is Init's rewarded video, which began first and so answered first; the other is the
    // single interstitial request.
    EXPECT_EQ(AdMediation::stats().loads, 2);
}

TEST_F(AdMediationTest, ScriptedFillsComeFirstThenTheFillRate) {
    settings.fills = {false, true};
    settings.fillRate = 0;
    Start();  // the rewarded video takes the first answer
    AdMediation::LoadInterstitial();
    RunFor(1.05f);
    // The false went to the video, whose failed load adds no entry here; the true fills this load.
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitialReady"});
    AdMediation::ShowInterstitial("P");
    // The interstitial lasts 5 s, so after 6 s it has closed and another can be loaded.
    RunFor(6);
    Take();
    AdMediation::LoadInterstitial();
    RunFor(1.05f);
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitialLoadFailed: No fill"});
}

TEST_F(AdMediationTest, TheFillRateHoldsOverManyLoads) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        settings.fillRate = 0.6f;
        settings.seed = seed;
        Start(true);
        int filled = 0;
        for (int i = 0; i < 400; ++i) {
            AdMediation::LoadInterstitial();
            RunFor(1.05f);
            if (AdMediation::IsInterstitialReady()) {
                ++filled;
                AdMediation::ShowInterstitial("P");
                RunFor(5.1f);
            }
        }
        // 400 loads at 0.6 give 240 on average, with a standard deviation of about 10, so 40
        // allows four of them. Each round outlasts the 1 s latency and, when filled, the 5 s ad.
        EXPECT_NEAR(filled, 240, 40) << "seed " << seed;
    }
}

TEST_F(AdMediationTest, ARewardedVideoWatchedToTheEnd) {
    Start();
    RunFor(1.05f);
    EXPECT_EQ(Take(), std::vector<std::string>{"available"});
    AdMediation::ShowRewardedVideo("R");
    EXPECT_TRUE(Take().empty());
    RunFor(0.02f);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"unavailable", "rewardedOpened", "rewardedStarted"}));
    EXPECT_NEAR(AdMediation::FullScreenRemaining(), 15, 0.05f);
    RunFor(15);
    EXPECT_EQ(Take(), (std::vector<std::string>{"rewardedEnded", "rewarded: R", "rewardedClosed"}));
    EXPECT_FALSE(AdMediation::fullScreen());
    // The next load starts when the video closes, not when it opens: after 15 s its answer would
    // otherwise be among the entries above.
    RunFor(1.05f);
    EXPECT_EQ(Take(), std::vector<std::string>{"available"}) << "the SDK loads the next one";
}

TEST_F(AdMediationTest, TheViewerDecidesHowAFullScreenAdEnds) {
    struct Case {
        AdViewer viewer;
        float after;
        bool open;  // still on the screen after `after` seconds
        int closedEarly;
    };
    // 4.9 s and 5.1 s lie on either side of the 5 s an interstitial lasts. Under Player it does
    // not end by itself, even after 60 s.
    for (Case k :
         {Case{AdViewer::CloseAtOnce, 0.05f, false, 1}, Case{AdViewer::WatchToEnd, 4.9f, true, 0},
          Case{AdViewer::WatchToEnd, 5.1f, false, 0}, Case{AdViewer::Player, 60, true, 0}}) {
        SCOPED_TRACE(static_cast<int>(k.viewer));
        settings.viewer = k.viewer;
        // Start configures afresh for each case: the early close counted in the first is gone in
        // the second, which expects 0.
        Start();
        AdMediation::LoadInterstitial();
        RunFor(1.05f);
        AdMediation::ShowInterstitial("I");
        RunFor(k.after);
        EXPECT_EQ(AdMediation::fullScreen().has_value(), k.open);
        EXPECT_EQ(AdMediation::stats().closedEarly, k.closedEarly);
    }
}

TEST_F(AdMediationTest, OneFullScreenAdAtATime) {
    settings.viewer = AdViewer::Player;
    Start();
    AdMediation::LoadInterstitial();
    RunFor(1.05f);
    Take();
    AdMediation::ShowInterstitial("I");
    // The video has loaded by now, so the refusal comes from the open interstitial alone.
    AdMediation::ShowRewardedVideo("R");
    RunFor(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"interstitialOpened",
                                                "rewardedShowFailed: another ad is showing"}));
    AdMediation::CloseFullScreen();
    AdMediation::CloseFullScreen();
    RunFor(0.02f);
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitialClosed"});
    // Showing used up the loaded interstitial, and no new load was asked for.
    AdMediation::ShowInterstitial("I");
    RunFor(0.02f);
    EXPECT_EQ(Take(), std::vector<std::string>{"interstitialShowFailed: no interstitial loaded"});
}

TEST_F(AdMediationTest, ConfigureDropsWhatWasPending) {
    Start();
    AdMediation::LoadInterstitial();
    // Drops the interstitial request and Init's video load, and undoes Init itself. The 2 s run
    // below is twice the latency, so a surviving answer would show.
    AdMediation::Configure(settings);
    RunFor(2);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(AdMediation::initialised());
    EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
}

TEST_F(AdMediationTest, HandlersOfADestroyedOwnerAreSkipped) {
    Start();
    int calls = 0;
    auto owner = std::make_shared<Liveness>();
    AdMediation::events().rewardedVideoAvailabilityChanged.Add([&](bool) { ++calls; }, owner);
    // The shared pointer stays valid here; the flag alone makes the handler be skipped, while the
    // fixture's own handler still runs.
    owner->alive = false;
    RunFor(1.05f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Take(), std::vector<std::string>{"available"});
}

}  // namespace
}  // namespace kivo::testing
