#pragma once

namespace kivo {

class AdsProvider;

// The component that creates the ad units, on the ads controller's object.
// The getters return null before Init and for a unit it does not have.
class IAdsHolder {
  public:
    virtual ~IAdsHolder() = default;
    virtual void Init() = 0;
    virtual AdsProvider* GetRewarded() = 0;
    virtual AdsProvider* GetInterstitial() = 0;
    virtual AdsProvider* GetBanner() = 0;
};

}  // namespace kivo
