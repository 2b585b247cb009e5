#pragma once

#include <functional>
#include <string>

#include "core/CharacterType.h"

namespace kivo {

// The views the result screen drives, each found on its own scene object.

class ICollectRewardView {
  public:
    virtual ~ICollectRewardView() = default;
    virtual void Setup(int rewardCoinsCount, int multiplier) = 0;
    virtual void OnCollect() = 0;
};

class IGiftView {
  public:
    using Callback = std::function<void()>;
    virtual ~IGiftView() = default;
    virtual void Setup(int coinsCount) = 0;
    // Each keeps one handler; a later call replaces the earlier one.
    virtual void SubscribeOnDeclineUniquely(Callback onDecline) = 0;
    virtual void SubscribeOnCompeted(Callback onCompleted) = 0;
    virtual void SubscribeOnOpen(Callback open) = 0;
    virtual void OnCollectResult(bool collect) = 0;
    virtual void OpenGift() = 0;
};

class IClaimCharacterView {
  public:
    using Callback = std::function<void()>;
    virtual ~IClaimCharacterView() = default;
    virtual void Setup(CharacterType characterType, const std::string& characterSprite,
                       float previousProgressValue, float currentCharacterProrgess,
                       int progressForAds, Callback onCharacterAnimationEnd, Callback onShowAds,
                       bool usedAds) = 0;
    // The handler of both the next and the continue-after-ads buttons.
    virtual void SubscribeOnNextClicked(Callback onClicked) = 0;
};

class INewCharacterView {
  public:
    using Callback = std::function<void(CharacterType)>;
    virtual ~INewCharacterView() = default;
    virtual void Setup(CharacterType type, Callback onClaimClicked, Callback onDeclineClicked) = 0;
};

}  // namespace kivo
