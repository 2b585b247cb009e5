#pragma once

#include <string>

#include "services/AdsProvider.h"

namespace kivo {

// MediationBannerAds's settings; a scene reads them from its tuning file's "MediationBannerAds"
// section.
struct MediationBannerAdsSettings {
    // The placement given to the SDK for the banner.
    std::string placement = "DefaultBanner";

    template <typename Fields>
    void Describe(Fields& field) {
        field("placement", placement);
    }
};

// The banner at the bottom of the screen, placement "DefaultBanner", in the
// SDK's adaptive size. Init loads and displays it.
class MediationBannerAds : public AdsProvider {
  public:
    MediationBannerAdsSettings settings;

    using AdsProvider::Init;
    void Init(const std::string& id) override;
    void RequestAds() override;
    // Displays (true) or hides (false) the banner; always true.
    bool Show(bool show) override;
    void Destroy() override;
};

}  // namespace kivo
