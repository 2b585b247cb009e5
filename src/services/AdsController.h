#pragma once

#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class AdsProvider;
class IAdsHolder;

// AdsController's tuning values; a scene reads them from its tuning file's
// "AdsController" section.
struct AdsControllerSettings {
    // Seconds interstitials stay blocked after a full-screen ad.
    float interstitialAdsInterval = 30;
    // The first level number at which interstitials may appear.
    float interstitialEnableLevel = 10;
    // True suppresses interstitials (the opposite sense of bannerEnabled).
    bool interstitialEnabled = false;
    // False keeps the banner hidden.
    bool bannerEnabled = false;

    template <typename Fields>
    void Describe(Fields& field) {
        field("interstitialAdsInterval", interstitialAdsInterval);
        field("interstitialEnableLevel", interstitialEnableLevel);
        field("interstitialEnabled", interstitialEnabled);
        field("bannerEnabled", bannerEnabled);
    }
};

// The game's advertisement policy, on the game manager's object. It owns the
// banner, interstitial and rewarded-video units that the IAdsHolder on the
// same object supplies, decides when an interstitial may appear (from
// interstitialEnableLevel on, not while interstitials are blocked) and runs
// the rewarded-video flow: the completed or the skipped callback runs when the
// rewarded unit closes, after a reward was signalled or without one. Every
// full-screen ad blocks interstitials for interstitialAdsInterval seconds.
class AdsController : public Component {
  public:
    using Callback = std::function<void()>;

    AdsControllerSettings settings;

    // When active: shows the banner when bannerEnabled and shouldShow, else hides it.
    void ShowBanner(bool shouldShow);
    // Ends the banner for good (interstitials and rewarded videos go on).
    void RemoveAds();
    // Shows a ready interstitial when the level and the block allow, and asks
    // the unit for the next one.
    void ShowInterstitial();
    // Shows a rewarded video. When it closes, onCompleted runs if a reward was
    // signalled, else onSkipped. When no video can be shown no callback runs
    // ("No rewarded ads" is logged and a load requested); the callers keep
    // their own state.
    void ShowRewardedVideo(Callback onCompletedCallback, Callback onSkippedCallback);
    void ShowRewarded();
    bool CanShowRewardedVideo();

    bool isActive() const { return isActive_; }
    bool isinterstitialAdsBlocked() const { return isinterstitialAdsBlocked_; }
    bool didObtainReward() const { return didObtainReward_; }
    AdsProvider* bannerAds() const { return bannerAds_.get(); }
    AdsProvider* interstitialAds() const { return interstitialAds_.get(); }
    AdsProvider* rewardedAds() const { return rewardedAds_.get(); }

    void Start() override;

  private:
    void InitAds();
    Routine BlockAds(float seconds);
    void OnReward(AdsProvider* provider);
    void OnAdClosed(AdsProvider* provider);

    Ref<AdsProvider> bannerAds_;
    Ref<AdsProvider> interstitialAds_;
    Ref<AdsProvider> rewardedAds_;
    IAdsHolder* adsHolder_ = nullptr;
    Callback callbackCompletedRewardedVideo_;
    Callback callbackSkippedVideo_;
    bool didObtainReward_ = false;
    bool isinterstitialAdsBlocked_ = false;
    bool isActive_ = false;
};

}  // namespace kivo
