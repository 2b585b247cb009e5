#pragma once

#include "services/AdsProvider.h"

namespace kivo {

// The full-screen interstitial, placement "DefaultInterstitial". A closed
// interstitial asks for the next one at once.
class MediationInterstitialAds : public AdsProvider {
  public:
    static constexpr const char* kPlacement = "DefaultInterstitial";

    using AdsProvider::Init;
    void Init(const std::string& id) override;
    void RequestAds() override;
    // Shows a loaded interstitial (the argument is not consulted); false when
    // none is loaded.
    bool Show(bool show) override;
    bool IsReady() override;
};

}  // namespace kivo
