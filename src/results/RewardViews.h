#pragma once

#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "results/IRewardViews.h"

namespace kivo {

class Animator;
class CharacterSkinController;
class ICharacterView;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// The amount on a collect button, with its multiplier beside it.
class CustomCollectRewardButton : public Component {
  public:
    Ref<ui::Text> countLabel;
    Ref<ui::Text> multiplierLabel;  // optional
    std::string prefix;

    // A multiplier of 2 or more multiplies the amount; 0 or less shows no
    // multiplier text.
    void Setup(int rewardCoinsCount, int multiplier);
};

// The coin reward offer: collect through an ad, or no thanks after a delay.
class CollectRewardView : public Component, public ICollectRewardView {
  public:
    Ref<CustomCollectRewardButton> collectButton;
    Ref<ui::Button> noThanksButton;
    std::vector<Ref<GameObject>> collectButtonRelatedElements;

    void Setup(int rewardCoinsCount, int multiplier) override;
    void OnCollect() override;

  private:
    Routine ShowNoThanks();
};

// The gift box: open through an ad, or leave it after a delay.
class GiftView : public Component, public IGiftView {
  public:
    static constexpr const char* kIdleState = "Gift_Idle";
    static constexpr const char* kOpenedState = "Gift_Opened";
    static constexpr const char* kShouldOpen = "ShouldOpen";

    Ref<ui::Button> openButton;
    Ref<ui::Button> declineButton;
    Ref<ui::Button> nextButton;
    Ref<ui::Text> coinsCountLabel;
    Ref<Animator> giftAnimator;
    float closePopupAferOpennedEventDelay = 2.5f;

    void Setup(int coinsCount) override;
    void SubscribeOnDeclineUniquely(Callback onDecline) override;
    void SubscribeOnCompeted(Callback onCompleted) override {
        onCompleted_ = std::move(onCompleted);
    }
    void SubscribeOnOpen(Callback open) override;
    void OnCollectResult(bool collect) override;
    void OpenGift() override;

    void Start() override;

  private:
    void OnGiftAnimationEnd(bool);
    Routine ShowDecline();
    Routine Complete(float delay);

    Callback onCompleted_;
    Callback onOpen_;
    Callback onDecline_;
};

// The progress toward the next character that opens by levels, with the
// offer to speed it up through an ad.
class ClaimCharacterView : public Component, public IClaimCharacterView {
  public:
    Ref<ui::Button> nextButton;
    Ref<ui::Button> speedUpProgressButton;
    Ref<ui::Button> continueAfterAdsButton;
    Ref<ui::Text> countText;
    float animationDuration = 1;
    Ref<GameObject> characterViewobject;
    std::string adsButtonText = "Add";

    void Setup(CharacterType characterType, const std::string& characterSprite,
               float previousProgressValue, float currentCharacterProrgess, int progressForAds,
               Callback onCharacterAnimationEnd, Callback onShowAds, bool usedAds) override;
    void SubscribeOnNextClicked(Callback onClicked) override;

    void OnSpeedUpProgressClicked();
    void SpeedUpReceived();
    void OnNextLevelClicked();
    void OnClaimClicked() {}

    ICharacterView* CharacterView();
    void Awake() override;

  private:
    Routine AnimateProgress(float previous, float current, float duration, bool usedAds);
    Routine ShowNext();
    void EndAnimation(float current, bool usedAds);

    ICharacterView* _characterView = nullptr;
    Callback _onCharacterAnimationEnd;
    Callback _onShowAds;
    Callback onNextClicked_;
};

// The reveal of a newly reached character: claim through an ad or decline.
class NewCharacterView : public Component, public INewCharacterView {
  public:
    Ref<CharacterSkinController> skinController;
    // Optional: the character's icon, shown where no 3D skin is staged.
    Ref<ui::Image> characterImage;
    Ref<ui::Button> claimButton;
    Ref<ui::Button> noThanksButton;

    void Setup(CharacterType characterType, Callback onClaimClicked,
               Callback onDeclineClicked) override;
    CharacterType type() const { return type_; }

    void Awake() override;

  private:
    Routine ShowNoThanks();

    Callback onClaimClicked_;
    Callback onDeclineClicked_;
    CharacterType type_ = CharacterType::NONE;
};

}  // namespace kivo
