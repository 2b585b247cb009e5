#pragma once

#include <string>
#include <string_view>

#include "platform/object/Component.h"

namespace kivo {

// One ad unit (banner, interstitial or rewarded video). The base does nothing
// and is never ready; a unit built on an ad network overrides the operations
// and calls the Handle... operations from its network callbacks, which raise
// the matching AdsEvent with the unit as payload.
class AdsProvider : public Component {
  public:
    // The unit's identifier, set by Init.
    std::string adId;

    virtual void Init(const std::string& id) { adId = id; }
    virtual void Init() {}
    virtual void RequestAds() {}
    // Shows (true) or hides (false) the unit; true when the unit did so.
    virtual bool Show(bool show);
    virtual void Destroy() {}
    virtual bool IsReady() { return false; }

    virtual void HandleOnAdLoaded(const void* sender, std::string_view args);
    virtual void HandleOnAdFailedToLoad(const void* sender, std::string_view args);
    virtual void HandleOnAdOpened(const void* sender, std::string_view args);
    // Asks for a new ad when none is ready, then raises OnAdClosed.
    virtual void HandleOnAdClosed(const void* sender, std::string_view args);
    virtual void HandleOnAdLeftApplication(const void* sender, std::string_view args);

    // Logs the handlers' messages when true.
    bool IsDebugEnabled() const { return isDebugEnabled_; }
    void SetIsDebugEnabled(bool value) { isDebugEnabled_ = value; }

  private:
    bool isDebugEnabled_ = false;
};

}  // namespace kivo
