#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "services/IAdsHolder.h"

namespace kivo {

class MediationBannerAds;
class MediationInterstitialAds;
class MediationRewardedVideoAds;

// The ad units of the ad-mediation SDK, found on this object at Init. Init
// starts the SDK with the application key, then initialises the banner,
// interstitial and rewarded units with their identifiers. The application's
// pause and resume go to the SDK.
class MediationAdsHolder : public Component, public IAdsHolder {
  public:
    Ref<MediationInterstitialAds> interstitial;
    Ref<MediationBannerAds> banner;
    Ref<MediationRewardedVideoAds> rewarded;
    // Settings of the scene. The application key comes with the deployment's
    // tuning; the SDK keeps it to itself and it is never logged.
    std::string ANDROID_APP_ID;
    std::string ANDROID_BANNER_ID;
    std::string ANDROID_INTERSTITIAL_ID;
    std::string ANDROID_REWARDED_ID;
    // Not used on this platform.
    std::string IOS_APP_ID;
    std::string IOS_BANNER_ID;
    std::string IOS_INTERSTITIAL_ID;
    std::string IOS_REWARDED_ID;

    void Init() override;
    AdsProvider* GetRewarded() override;
    AdsProvider* GetInterstitial() override;
    AdsProvider* GetBanner() override;

    void OnApplicationPause(bool paused) override;

  private:
    void InitMobileSDK();
    void InitBannerAds();
    void InitInterstitial();
    void InitRewardedVideo();
};

}  // namespace kivo
