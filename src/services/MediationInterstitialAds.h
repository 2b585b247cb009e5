#pragma once

#include <string>

#include "services/AdsProvider.h"

namespace kivo {

// MediationInterstitialAds's settings; a scene reads them from its tuning file's
// "MediationInterstitialAds" section.
struct MediationInterstitialAdsSettings {
    // The placement given to the SDK for the interstitial.
    std::string placement = "DefaultInterstitial";

    template <typename Fields>
    void Describe(Fields& field) {
        field("placement", placement);
    }
};

// The full-screen interstitial, placement "DefaultInterstitial". A closed
// interstitial asks for the next one at once.
class MediationInterstitialAds : public AdsProvider {
  public:
    MediationInterstitialAdsSettings settings;

    using AdsProvider::Init;
    void Init(const std::string& id) override;
    void RequestAds() override;
    // Shows a loaded interstitial (the argument is not consulted); false when
    // none is loaded.
    bool Show(bool show) override;
    bool IsReady() override;
};

}  // namespace kivo
