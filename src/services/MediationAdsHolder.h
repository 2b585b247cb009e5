#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "services/IAdsHolder.h"

namespace kivo {

class MediationBannerAds;
class MediationInterstitialAds;
class MediationRewardedVideoAds;

// MediationAdsHolder's settings; a scene reads them from its tuning file's
// "MediationAdsHolder" section. The application key is the deployment's
// (8 lowercase hexadecimal characters); the SDK keeps it to itself and it is
// never logged. The unit identifiers are only stored by the units.
struct MediationAdsHolderSettings {
    std::string ANDROID_APP_ID;
    std::string ANDROID_BANNER_ID;
    std::string ANDROID_INTERSTITIAL_ID;
    std::string ANDROID_REWARDED_ID;
    // Not used on this platform.
    std::string IOS_APP_ID;
    std::string IOS_BANNER_ID;
    std::string IOS_INTERSTITIAL_ID;
    std::string IOS_REWARDED_ID;

    template <typename Fields>
    void Describe(Fields& field) {
        field("ANDROID_APP_ID", ANDROID_APP_ID);
        field("ANDROID_BANNER_ID", ANDROID_BANNER_ID);
        field("ANDROID_INTERSTITIAL_ID", ANDROID_INTERSTITIAL_ID);
        field("ANDROID_REWARDED_ID", ANDROID_REWARDED_ID);
        field("IOS_APP_ID", IOS_APP_ID);
        field("IOS_BANNER_ID", IOS_BANNER_ID);
        field("IOS_INTERSTITIAL_ID", IOS_INTERSTITIAL_ID);
        field("IOS_REWARDED_ID", IOS_REWARDED_ID);
    }
};

// The ad units of the ad-mediation SDK, found on this object at Init. Init
// starts the SDK with the application key, then initialises the banner,
// interstitial and rewarded units with their identifiers. The application's
// pause and resume go to the SDK.
class MediationAdsHolder : public Component, public IAdsHolder {
  public:
    Ref<MediationInterstitialAds> interstitial;
    Ref<MediationBannerAds> banner;
    Ref<MediationRewardedVideoAds> rewarded;
    MediationAdsHolderSettings settings;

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
