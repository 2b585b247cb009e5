/*
 * Supplies the default behaviour of an ad unit and turns network callbacks into AdsEvent messages
 * on the shared bus. The handlers pass the unit itself as payload, which lets listeners such as
 * AdsController tell units apart. Sender and arguments are not forwarded; the failure text goes
 * only to the debug log.
 */
#include "services/AdsProvider.h"

#include "core/GameEventsSystem.h"
#include "platform/base/Log.h"
#include "services/AdsEvent.h"

namespace kivo {

namespace {
void RaiseAdsEvent(AdsEvent event, AdsProvider* provider) {
    GameEventsSystem<AdsEvent, AdsProvider*>::Instance().Raise(event, provider);
}
}  // namespace

// False tells the caller that nothing was shown; AdsController then logs the miss and requests an
// ad.
bool AdsProvider::Show(bool) {
    return false;
}

void AdsProvider::HandleOnAdLoaded(const void*, std::string_view) {
    if (IsDebugEnabled()) {
        Log::Info("HandleAdLoaded event received");
    }
    RaiseAdsEvent(AdsEvent::OnAdLoaded, this);
}

void AdsProvider::HandleOnAdFailedToLoad(const void*, std::string_view args) {
    if (IsDebugEnabled()) {
        Log::Info("HandleFailedToReceiveAd event received with message: " + std::string(args));
    }
    RaiseAdsEvent(AdsEvent::OnAdFailedToLoad, this);
}

void AdsProvider::HandleOnAdOpened(const void*, std::string_view) {
    if (IsDebugEnabled()) {
        Log::Info("HandleAdOpened event received");
    }
    RaiseAdsEvent(AdsEvent::OnAdOpening, this);
}

void AdsProvider::HandleOnAdClosed(const void*, std::string_view) {
    if (IsDebugEnabled()) {
        Log::Info("HandleAdClosed event received");
    }
    // The request precedes the event, so a replacement is already asked for when listeners react
    // to the close. A unit that has an ad ready keeps it.
    if (!IsReady()) {
        RequestAds();
    }
    RaiseAdsEvent(AdsEvent::OnAdClosed, this);
}

void AdsProvider::HandleOnAdLeftApplication(const void*, std::string_view) {
    if (IsDebugEnabled()) {
        Log::Info("HandleAdLeftApplication event received");
    }
    RaiseAdsEvent(AdsEvent::OnAdLeavingApplication, this);
}

}  // namespace kivo
