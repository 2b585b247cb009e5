#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "results/IResultScreen.h"

namespace kivo {

class CollectionEmiter;
class IClaimCharacterView;
class ICollectRewardView;
class IGameProgressView;
class IGiftView;
class INewCharacterView;
class ParticleSystem;
namespace ui {
class Button;
class Text;
}  // namespace ui

// ResultScreen's tuning values.
struct ResultScreenSettings {
    float DelayForFrameToHide = 0.25f;
    float delayAfterCollectClicked = 1.25f;

    template <typename Fields>
    void Describe(Fields& field) {
        field("DelayForFrameToHide", DelayForFrameToHide);
        field("delayAfterCollectClicked", delayAfterCollectClicked);
    }
};

// The end of a won level: pays the level's coins (multiplied after a
// rewarded ad), offers the gift box on gift levels, shows the progress toward
// the next character with the offer to speed it up, and offers a reached
// character to claim or decline; then hands back to the next level.
class ResultScreen : public Component, public IResultScreen {
  public:
    Ref<ui::Text> levelCompletedLabel;
    Ref<ui::Text> rewardLabel;
    Ref<ui::Button> collectRewardButton;
    Ref<ui::Button> noThanksRewardButton;
    Ref<GameObject> progressViewRef;
    Ref<GameObject> claimCharacterViewRef;
    Ref<GameObject> collectRewardViewRef;
    Ref<GameObject> giftViewRef;  // optional for non-gift levels
    Ref<GameObject> newCharacterViewRef;
    ResultScreenSettings settings;
    Ref<ParticleSystem> newCharacterParticleSystem;
    Ref<CollectionEmiter> collectionEmiter;

    void Setup(const ResultScreenSetupData& setupData) override;
    void SubscribeOnCollectReward(Listener listener) override;
    void SubscribeOnNextLevel(Listener listener) override { nextLevelListener_ = listener; }
    void OnCollectGift() override;

    const ResultScreenSetupData& setupData() const { return setupData_; }
    // Ends the screen: calls the next-level listener, if any.
    void NextLevel();

    void OnCollectClicked();
    void OnNoThanksClicked();
    void OnOpenGift();
    void OnCollectGiftDeclined();
    void OnCharacterAnimationEnd();
    void OnClaimClicked(CharacterType type);
    void OnDeclineCharacterClicked(CharacterType type);

    void Awake() override;

  private:
    void StartEmitter(bool play);
    void HideEmitter();
    Routine Collect(bool shouldApplyMultiplier);
    void CollectGift(bool collect);
    Routine CollectGiftRoutine(bool openGift);
    void ContinueToCharacterProgress();
    void OnSpeedUp();
    Routine RevealNewCharacter();

    IGameProgressView* gameProgressView_ = nullptr;
    ICollectRewardView* collectRewardView_ = nullptr;
    IClaimCharacterView* claimCharacterView_ = nullptr;
    IGiftView* giftView_ = nullptr;
    INewCharacterView* newCharacterView_ = nullptr;
    ResultScreenSetupData setupData_;
    Listener nextLevelListener_;
};

}  // namespace kivo
