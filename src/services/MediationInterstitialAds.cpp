/*
 * Keeps interstitials coming by reloading on close: Init sets up that listener but loads nothing
 * itself, so the first load, which Show depends on, needs a separate RequestAds call.
 */
#include "services/MediationInterstitialAds.h"

#include "platform/devices/AdMediation.h"

namespace kivo {

void MediationInterstitialAds::Init(const std::string& id) {
    adId = id;
    AdMediation::events().interstitialClosed.Add([this] { RequestAds(); }, liveness());
}

void MediationInterstitialAds::RequestAds() {
    AdMediation::LoadInterstitial();
}

bool MediationInterstitialAds::Show(bool) {
    if (!IsReady()) {
        return false;
    }
    AdMediation::ShowInterstitial(settings.placement);
    return true;
}

bool MediationInterstitialAds::IsReady() {
    return AdMediation::IsInterstitialReady();
}

}  // namespace kivo
