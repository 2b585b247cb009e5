#pragma once

#include <string>

#include "services/AdsProvider.h"

namespace kivo {

// MediationRewardedVideoAds's settings; a scene reads them from its tuning file's
// "MediationRewardedVideoAds" section.
struct MediationRewardedVideoAdsSettings {
    // The placement given to the SDK for the rewarded video.
    std::string placement = "DefaultRewardedVideo";

    template <typename Fields>
    void Describe(Fields& field) {
        field("placement", placement);
    }
};

// The rewarded video, placement "DefaultRewardedVideo"; the SDK keeps one
// loaded by itself. The unit signals AdsEvent::OnAdRewarded as soon as a
// video opens or starts (and again when it ends), and OnAdClosed when it
// closes, so every video that opened counts as watched when it closes.
class MediationRewardedVideoAds : public AdsProvider {
  public:
    MediationRewardedVideoAdsSettings settings;

    using AdsProvider::Init;
    void Init(const std::string& id) override;
    // Nothing: the SDK loads rewarded videos by itself.
    void RequestAds() override {}
    // Shows an available video (the argument is not consulted); false when
    // none is available.
    bool Show(bool show) override;
    bool IsReady() override;
};

}  // namespace kivo
