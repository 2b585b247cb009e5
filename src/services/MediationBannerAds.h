#pragma once

#include "services/AdsProvider.h"

namespace kivo {

// The banner at the bottom of the screen, placement "DefaultBanner", in the
// SDK's adaptive size. Init loads and displays it.
class MediationBannerAds : public AdsProvider {
  public:
    static constexpr const char* kPlacement = "DefaultBanner";

    using AdsProvider::Init;
    void Init(const std::string& id) override;
    void RequestAds() override;
    // Displays (true) or hides (false) the banner; always true.
    bool Show(bool show) override;
    void Destroy() override;
};

}  // namespace kivo
