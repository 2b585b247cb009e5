/*
 * Brings up the banner in one call: Init keeps the identifier, loads the banner with the
 * configured placement and then displays it, after which Show switches its visibility and Destroy
 * passes its removal on.
 */
#include "services/MediationBannerAds.h"

#include "platform/devices/AdMediation.h"

namespace kivo {

void MediationBannerAds::Init(const std::string& id) {
    adId = id;
    AdMediation::events().bannerLoaded.Add([] {}, liveness());
    RequestAds();
    Show(true);
}

void MediationBannerAds::RequestAds() {
    AdMediation::LoadBanner(AdBannerSize::Adaptive, AdBannerPosition::Bottom, settings.placement);
}

bool MediationBannerAds::Show(bool show) {
    if (show) {
        AdMediation::DisplayBanner();
    } else {
        AdMediation::HideBanner();
    }
    return true;
}

void MediationBannerAds::Destroy() {
    AdMediation::DestroyBanner();
}

}  // namespace kivo
