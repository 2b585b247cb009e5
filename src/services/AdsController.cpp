/*
 * Runs the advertisement policy on top of three units obtained from an IAdsHolder. Start fetches
 * the units, asks them for ads and then applies the banner setting. Rewarded videos are driven by
 * events: ShowRewardedVideo stores the callbacks and subscribes, OnReward notes the reward, and
 * OnAdClosed picks the callback to run. The event bus is shared by the units, so the handlers
 * compare the payload with the rewarded unit. A missing unit is tolerated throughout.
 */
#include "services/AdsController.h"

#include <utility>

#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "platform/base/Log.h"
#include "services/AdsEvent.h"
#include "services/AdsProvider.h"
#include "services/IAdsHolder.h"

namespace kivo {

namespace {
using AdsBus = GameEventsSystem<AdsEvent, AdsProvider*>;
}

// The order is fixed: InitAds needs the holder, and ShowBanner returns early until InitAds has set
// isActive_.
void AdsController::Start() {
    adsHolder_ = GetComponent<IAdsHolder>();
    InitAds();
    ShowBanner(true);
}

void AdsController::InitAds() {
    if (adsHolder_) {
        // Init comes before the getters because the holder returns null units until then. Without
        // a holder the units stay empty, yet the controller still becomes active.
        adsHolder_->Init();
        bannerAds_ = adsHolder_->GetBanner();
        interstitialAds_ = adsHolder_->GetInterstitial();
        rewardedAds_ = adsHolder_->GetRewarded();
    }
    isActive_ = true;
    for (const Ref<AdsProvider>& unit : {bannerAds_, interstitialAds_, rewardedAds_}) {
        if (AdsProvider* u = unit.get()) {
            u->RequestAds();
        }
    }
}

void AdsController::ShowBanner(bool shouldShow) {
    if (!isActive_) {
        return;
    }
    if (AdsProvider* banner = bannerAds_.get()) {
        banner->Show(settings.bannerEnabled && shouldShow);
    }
}

// Clearing isActive_ makes later ShowBanner calls return at once, so the banner is hidden here
// directly.
void AdsController::RemoveAds() {
    isActive_ = false;
    if (AdsProvider* banner = bannerAds_.get()) {
        banner->Show(false);
    }
}

void AdsController::ShowInterstitial() {
    GameManager* manager = GameManager::Instance();
    // Without a manager the level counts as 1, which is below the default threshold of 10. The
    // threshold itself passes: at level 10 the test 10 > 10 is false.
    const float level = static_cast<float>(manager ? manager->GetCurrentLevel() : 1);
    if (settings.interstitialEnableLevel > level) {
        return;
    }
    if (settings.interstitialEnabled) {
        return;
    }
    AdsProvider* interstitial = interstitialAds_.get();
    if (!interstitial) {
        return;
    }
    if (interstitial->IsReady() && !isinterstitialAdsBlocked_) {
        interstitial->Show(true);
        StartCoroutine(BlockAds(settings.interstitialAdsInterval));
    }
    // Reached also when the unit was not ready or the block was on, so an ad can be loaded for a
    // later call.
    interstitial->RequestAds();
}

// Suspends for the interval instead of blocking the game loop, so it has to be run through
// StartCoroutine.
Routine AdsController::BlockAds(float seconds) {
    isinterstitialAdsBlocked_ = true;
    co_await WaitForSeconds{seconds};
    isinterstitialAdsBlocked_ = false;
}

void AdsController::ShowRewardedVideo(Callback onCompletedCallback, Callback onSkippedCallback) {
    didObtainReward_ = false;
    AdsBus& bus = AdsBus::Instance();
    // Removed before they are added, so a handler never runs twice per event.
    const AdsBus::Handler onReward{this, &AdsController::OnReward};
    const AdsBus::Handler onClosed{this, &AdsController::OnAdClosed};
    bus.UnSubscribe(AdsEvent::OnAdRewarded, onReward);
    bus.Subscribe(AdsEvent::OnAdRewarded, onReward);
    // Leaving the application from the rewarded unit goes to the same handler as a reward and so
    // counts as one.
    bus.UnSubscribe(AdsEvent::OnAdLeavingApplication, onReward);
    bus.Subscribe(AdsEvent::OnAdLeavingApplication, onReward);
    bus.UnSubscribe(AdsEvent::OnAdClosed, onClosed);
    bus.Subscribe(AdsEvent::OnAdClosed, onClosed);

    // Stored before the debug branch raises its events, because OnAdClosed takes the callbacks
    // from these fields.
    callbackCompletedRewardedVideo_ = std::move(onCompletedCallback);
    callbackSkippedVideo_ = std::move(onSkippedCallback);

    GameManager* manager = GameManager::Instance();
    if (manager && manager->DebugRewardedAds()) {
        // Simulates a watched video: the reward must precede the close, since OnAdClosed reads the
        // flag that OnReward sets. With no rewarded unit the payload is null, which still equals
        // rewardedAds_.get() in both handlers.
        bus.Raise(AdsEvent::OnAdRewarded, rewardedAds_.get());
        bus.Raise(AdsEvent::OnAdClosed, rewardedAds_.get());
        return;
    }
    AdsProvider* rewarded = rewardedAds_.get();
    if (!rewarded) {
        StartCoroutine(BlockAds(settings.interstitialAdsInterval));
        return;
    }
    if (rewarded->Show(true)) {
        // A rewarded video holds interstitials back too.
        StartCoroutine(BlockAds(settings.interstitialAdsInterval));
        return;
    }
    Log::Info("No rewarded ads");
    rewarded->RequestAds();
}

void AdsController::ShowRewarded() {
    ShowRewardedVideo([] {}, [] {});
}

bool AdsController::CanShowRewardedVideo() {
    AdsProvider* rewarded = rewardedAds_.get();
    return rewarded && rewarded->IsReady();
}

// Only records the reward. The completed callback waits for the close event, so the game resumes
// its flow once the video is gone.
void AdsController::OnReward(AdsProvider* provider) {
    if (provider == rewardedAds_.get()) {
        didObtainReward_ = true;
    }
}

void AdsController::OnAdClosed(AdsProvider* provider) {
    if (provider != rewardedAds_.get()) {
        return;
    }
    // The callbacks leave the controller before either runs: a callback may
    // start the next rewarded video and store callbacks of its own.
    Callback completed = std::exchange(callbackCompletedRewardedVideo_, nullptr);
    Callback skipped = std::exchange(callbackSkippedVideo_, nullptr);
    if (didObtainReward_) {
        // Reset before the callback, which may start another video that uses the same flag.
        didObtainReward_ = false;
        if (completed) {
            completed();
        }
    } else if (skipped) {
        skipped();
    }
}

}  // namespace kivo
