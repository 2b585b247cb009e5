/*
 * Translates the SDK's rewarded-video callbacks into AdsEvent values on the shared
 * GameEventsSystem, and shows a video on request. Init has to run before Show, since it adds the
 * listeners that report the video's progress.
 */
#include "services/MediationRewardedVideoAds.h"

#include "core/GameEventsSystem.h"
#include "platform/devices/AdMediation.h"
#include "services/AdsEvent.h"

namespace kivo {

void MediationRewardedVideoAds::Init(const std::string& id) {
    adId = id;
    AdMediationEvents& sdk = AdMediation::events();
    // Copied into each listener below; the captured pointer tells subscribers which ad unit raised
    // the event.
    auto raise = [this](AdsEvent event) {
        GameEventsSystem<AdsEvent, AdsProvider*>::Instance().Raise(event, this);
    };
    sdk.rewardedVideoOpened.Add([raise] { raise(AdsEvent::OnAdRewarded); }, liveness());
    sdk.rewardedVideoStarted.Add([raise] { raise(AdsEvent::OnAdRewarded); }, liveness());
    sdk.rewardedVideoEnded.Add([raise] { raise(AdsEvent::OnAdRewarded); }, liveness());
    sdk.rewardedVideoClosed.Add([raise] { raise(AdsEvent::OnAdClosed); }, liveness());
}

bool MediationRewardedVideoAds::Show(bool) {
    if (!IsReady()) {
        return false;
    }
    AdMediation::ShowRewardedVideo(settings.placement);
    return true;
}

bool MediationRewardedVideoAds::IsReady() {
    return AdMediation::IsRewardedVideoAvailable();
}

}  // namespace kivo
