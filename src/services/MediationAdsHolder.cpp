/*
 * Connects the mediation SDK with the ad units that sit as components on the same object. Init
 * starts the SDK and then hands the units their identifiers from the settings; the getters expose
 * them as plain AdsProvider pointers. It requests no ads itself, which AdsController does after
 * Init has returned.
 */
#include "services/MediationAdsHolder.h"

#include "platform/devices/AdMediation.h"
#include "platform/object/GameObject.h"
#include "services/MediationBannerAds.h"
#include "services/MediationInterstitialAds.h"
#include "services/MediationRewardedVideoAds.h"

namespace kivo {

// The SDK is started before a unit receives its identifier, so the units can rely on it in their
// own Init.
void MediationAdsHolder::Init() {
    InitMobileSDK();
    InitBannerAds();
    InitInterstitial();
    InitRewardedVideo();
}

void MediationAdsHolder::InitMobileSDK() {
    AdMediation::ValidateIntegration();
    AdMediation::Init(settings.ANDROID_APP_ID);
}

void MediationAdsHolder::InitBannerAds() {
    banner = GetComponent<MediationBannerAds>();
    // A missing component leaves the reference empty, GetBanner then returns null and
    // AdsController skips the unit. The other two units are treated alike.
    if (MediationBannerAds* unit = banner.get()) {
        unit->Init(settings.ANDROID_BANNER_ID);
    }
}

void MediationAdsHolder::InitInterstitial() {
    interstitial = GetComponent<MediationInterstitialAds>();
    if (MediationInterstitialAds* unit = interstitial.get()) {
        unit->Init(settings.ANDROID_INTERSTITIAL_ID);
    }
}

void MediationAdsHolder::InitRewardedVideo() {
    rewarded = GetComponent<MediationRewardedVideoAds>();
    if (MediationRewardedVideoAds* unit = rewarded.get()) {
        unit->Init(settings.ANDROID_REWARDED_ID);
    }
}

AdsProvider* MediationAdsHolder::GetRewarded() {
    return rewarded.get();
}

AdsProvider* MediationAdsHolder::GetInterstitial() {
    return interstitial.get();
}

AdsProvider* MediationAdsHolder::GetBanner() {
    return banner.get();
}

// Passes on both pausing and resuming, so the SDK can follow the application's state.
void MediationAdsHolder::OnApplicationPause(bool paused) {
    AdMediation::OnApplicationPause(paused);
}

}  // namespace kivo
