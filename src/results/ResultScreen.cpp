/*
 * Runs the end of a won level as a chain of callbacks and coroutines. Awake finds the views and
 * wires the two coin buttons, and Setup stores the level's data, which the later steps read. A
 * coin button starts Collect, which pays and moves on to the gift box or straight to the character
 * progress; the gift's own callbacks lead to the same progress step. A progress of exactly 1 then
 * brings up the new character, while the progress view's next button calls the next-level
 * listener.
 */
#include "results/ResultScreen.h"

#include <cmath>
#include <limits>

#include "characters/CollectionEmiter.h"
#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/IGameProgressView.h"
#include "course/JewelEvent.h"
#include "match/GameManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "results/IRewardViews.h"
#include "services/AdsController.h"
#include "services/AnalyticsEvent.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

// An empty holder gives null, so each use of a stored view tests the pointer first and the flow
// goes on without that view.
template <typename T>
T* ViewOn(const Ref<GameObject>& holder) {
    GameObject* o = holder.get();
    return o ? o->GetComponentInChildren<T>(true) : nullptr;
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

void Report(AnalyticsEvent event) {
    GameEventsSystem<AnalyticsEvent, bool>::Instance().Raise(event, true);
}

// No balance is kept here: the amount goes out as an event, and its listeners do the counting.
void Pay(int amount) {
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, amount);
}

// Without an ads controller no ad can be shown, and neither callback runs.
void ShowRewardedVideo(std::function<void()> onCompleted) {
    GameManager* manager = GameManager::Instance();
    if (AdsController* ads = manager ? manager->GetAds() : nullptr) {
        // The second callback does nothing, so a step behind an ad moves on through onCompleted
        // alone.
        ads->ShowRewardedVideo(std::move(onCompleted), [] {});
    }
}

}  // namespace

void ResultScreen::Awake() {
    gameProgressView_ = ViewOn<IGameProgressView>(progressViewRef);
    claimCharacterView_ = ViewOn<IClaimCharacterView>(claimCharacterViewRef);
    if (giftViewRef) {
        giftView_ = ViewOn<IGiftView>(giftViewRef);
    }
    newCharacterView_ = ViewOn<INewCharacterView>(newCharacterViewRef);
    collectRewardView_ = ViewOn<ICollectRewardView>(collectRewardViewRef);
    if (ui::Button* button = collectRewardButton.get()) {
        button->onClick.AddListener([this] { OnCollectClicked(); });
    }
    if (ui::Button* button = noThanksRewardButton.get()) {
        button->onClick.AddListener([this] { OnNoThanksClicked(); });
    }
}

void ResultScreen::SubscribeOnCollectReward(Listener listener) {
    // Listeners add up on the button, next to the one Awake adds, so subscribing twice means two
    // calls per click. An empty listener is dropped.
    if (ui::Button* button = collectRewardButton.get(); button && listener) {
        button->onClick.AddListener(std::move(listener));
    }
}

void ResultScreen::Setup(const ResultScreenSetupData& setupData) {
    Show(collectRewardViewRef, true);
    if (collectRewardView_) {
        collectRewardView_->Setup(setupData.rewardValue, setupData.rewardMultiplier);
    }
    Show(claimCharacterViewRef, false);
    Show(newCharacterViewRef, false);
    if (ui::Text* label = levelCompletedLabel.get()) {
        label->gameObject().SetActive(true);
    }
    // A copy is kept because the coroutines and ad callbacks read it long after this call has
    // returned; OnSpeedUp also changes its progress values.
    setupData_ = setupData;
    if (gameProgressView_) {
        gameProgressView_->Setup(setupData_.itemsData);
    }
    if (ui::Text* label = rewardLabel.get()) {
        label->text = std::to_string(setupData_.rewardValue);
    }
    if (claimCharacterView_) {
        claimCharacterView_->SubscribeOnNextClicked([this] { NextLevel(); });
    }
}

void ResultScreen::NextLevel() {
    if (nextLevelListener_) {
        // Call a copy: the listener may subscribe a new one while it runs, which would otherwise
        // replace the function being executed.
        Listener listener = nextLevelListener_;
        listener();
    }
}

void ResultScreen::StartEmitter(bool play) {
    if (CollectionEmiter* emitter = collectionEmiter.get()) {
        // The object is activated before StartEffect, since HideEmitter leaves it inactive after
        // each use.
        emitter->gameObject().SetActive(true);
        if (play) {
            emitter->StartEffect();
        }
    }
}

void ResultScreen::HideEmitter() {
    if (CollectionEmiter* emitter = collectionEmiter.get()) {
        emitter->gameObject().SetActive(false);
    }
}

// --- Coins ----------------------------------------------------------------

void ResultScreen::OnCollectClicked() {
    // The effect, the payment and the report all wait for the completed ad, so without one the
    // screen stays as it is and the player can still choose the other button.
    ShowRewardedVideo([this] {
        StartEmitter(true);
        if (collectRewardView_) {
            collectRewardView_->OnCollect();
        }
        StartCoroutine(Collect(true));
        Report(AnalyticsEvent::WinningScreenCollectedGems);
    });
}

void ResultScreen::OnNoThanksClicked() {
    StartEmitter(true);
    if (collectRewardView_) {
        collectRewardView_->OnCollect();
    }
    GameManager* manager = GameManager::Instance();
    if (AdsController* ads = manager ? manager->GetAds() : nullptr) {
        // The coroutine below is started right after this call and does not wait for a result from
        // the ad.
        ads->ShowInterstitial();
    }
    StartCoroutine(Collect(false));
    Report(AnalyticsEvent::WinningScreenCollectedGems);
}

Routine ResultScreen::Collect(bool shouldApplyMultiplier) {
    // The reward panel stays up for this delay while the coins fly; hiding the emitter sooner
    // would cut the flight short.
    co_await WaitForSeconds{settings.delayAfterCollectClicked};
    HideEmitter();
    Show(collectRewardViewRef, false);
    // The product is taken in 64 bits and capped before it is narrowed to int. 50 coins times 3
    // pay 150; 2000000000 times 2 would overflow an int and pays 2147483647 instead.
    const long long amount =
        shouldApplyMultiplier
            ? static_cast<long long>(setupData_.rewardValue) * setupData_.rewardMultiplier
            : setupData_.rewardValue;
    Pay(static_cast<int>(std::min<long long>(amount, std::numeric_limits<int>::max())));
    if (setupData_.levelType == GameProgressItemType::Gift) {
        Show(giftViewRef, true);
        if (giftView_) {
            giftView_->Setup(setupData_.giftReward);
            giftView_->SubscribeOnOpen([this] { OnOpenGift(); });
            giftView_->SubscribeOnCompeted([this] { OnCollectGift(); });
            giftView_->SubscribeOnDeclineUniquely([this] { OnCollectGiftDeclined(); });
        }
    } else {
        ContinueToCharacterProgress();
    }
}

// --- Gift -----------------------------------------------------------------

void ResultScreen::OnOpenGift() {
    ShowRewardedVideo([this] {
        if (giftView_) {
            giftView_->OpenGift();
        }
    });
}

void ResultScreen::OnCollectGift() {
    CollectGift(true);
}

void ResultScreen::OnCollectGiftDeclined() {
    CollectGift(false);
}

void ResultScreen::CollectGift(bool collect) {
    // A declined gift activates the emitter without its effect, and the routine then skips both
    // the wait and the payment; both outcomes lead on to the character progress.
    StartEmitter(collect);
    StartCoroutine(CollectGiftRoutine(collect));
    if (giftView_) {
        giftView_->OnCollectResult(collect);
    }
    Report(AnalyticsEvent::WinningScreenCollectedGift);
}

Routine ResultScreen::CollectGiftRoutine(bool openGift) {
    if (openGift) {
        co_await WaitForSeconds{settings.delayAfterCollectClicked};
    }
    HideEmitter();
    if (openGift) {
        Pay(setupData_.giftReward);
    }
    ContinueToCharacterProgress();
}

// --- Character progress ---------------------------------------------------

void ResultScreen::ContinueToCharacterProgress() {
    if (giftViewRef) {
        Show(giftViewRef, false);
    }
    Show(claimCharacterViewRef, true);
    if (claimCharacterView_) {
        // The last argument says no ad has been used yet, so this first Setup carries a working
        // speed-up callback.
        claimCharacterView_->Setup(
            setupData_.type, setupData_.characterSprite, setupData_.prevCharacterProrgess,
            setupData_.currentCharacterProrgess, setupData_.progressForAds,
            [this] { OnCharacterAnimationEnd(); }, [this] { OnSpeedUp(); }, false);
    }
}

void ResultScreen::OnSpeedUp() {
    ShowRewardedVideo([this] {
        // The bonus adds to the total saved by earlier ads and is stored before the store
        // recalculates: a saved 4 plus 2 becomes 6.
        const int adsLevels =
            GameDataRepository<std::string>::GetInt("adsLevels", 0) + setupData_.progressForAds;
        GameDataRepository<std::string>::SaveInt("adsLevels", adsLevels);
        GameManager* manager = GameManager::Instance();
        StoreController* store = manager ? manager->GetStoreController() : nullptr;
        float progress = 0;
        if (store) {
            store->UpdatedAdsLevel(adsLevels);
            CharacterType ignored;
            store->GetCurrentCharacterProgress(store->GetCurrentLevel(), ignored, progress);
        }
        // The old value becomes the start of the animation. Going from 0.75 to 0.9 shows 0.9; a
        // drop from 0.75 to 0.1 means the character was reached and shows 1.
        const float old = setupData_.currentCharacterProrgess;
        setupData_.prevCharacterProrgess = old;
        // Past the threshold the next character's progress starts again low.
        setupData_.currentCharacterProrgess = progress < old ? 1.0f : progress;
        if (claimCharacterView_) {
            // Set up again with the ad marked as used and an empty ad callback, so the offer works
            // once per result. The end callback stays, because the new progress may reach 1.
            claimCharacterView_->Setup(
                setupData_.type, setupData_.characterSprite, setupData_.prevCharacterProrgess,
                setupData_.currentCharacterProrgess, setupData_.progressForAds,
                [this] { OnCharacterAnimationEnd(); }, [] {}, true);
        }
    });
}

// --- New character --------------------------------------------------------

void ResultScreen::OnCharacterAnimationEnd() {
    // The tolerance is the smallest positive float, so this is in effect an exact test for 1: a
    // progress of 0.999 returns here and leaves the progress view up with its next button.
    if (std::fabs(setupData_.currentCharacterProrgess - 1.0f) >=
        std::numeric_limits<float>::denorm_min()) {
        return;
    }
    if (ParticleSystem* particles = newCharacterParticleSystem.get()) {
        // Stop, clear and rewind before playing, so that a second reveal starts a fresh burst
        // instead of continuing the last one.
        particles->Stop();
        particles->Clear();
        particles->time = 0;
        particles->Play();
    }
    StartCoroutine(RevealNewCharacter());
    if (ui::Text* label = levelCompletedLabel.get()) {
        label->gameObject().SetActive(false);
    }
}

Routine ResultScreen::RevealNewCharacter() {
    // The finished progress stays visible for this short wait before the two panels swap.
    co_await WaitForSeconds{settings.DelayForFrameToHide};
    Show(claimCharacterViewRef, false);
    Show(newCharacterViewRef, true);
    if (newCharacterView_) {
        newCharacterView_->Setup(
            setupData_.type, [this](CharacterType type) { OnClaimClicked(type); },
            [this](CharacterType type) { OnDeclineCharacterClicked(type); });
    }
}

void ResultScreen::OnClaimClicked(CharacterType type) {
    // Only the type is captured, by value, so the callback does not depend on this screen. It
    // raises an event and leaves the move to the next level to others.
    ShowRewardedVideo([type] {
        Report(AnalyticsEvent::WinningScreenCollectedNewCharacter);
        StoreController::OpenCharacter(type, false);
        GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
            StoreControllerEvent::OnNewCharacterClaimed, type);
    });
}

void ResultScreen::OnDeclineCharacterClicked(CharacterType type) {
    // Declining needs no ad and moves on at once through the game manager, not through the
    // next-level listener. The flag is true here and false for a claim.
    StoreController::OpenCharacter(type, true);
    Report(AnalyticsEvent::WinningScreenCollectedNewCharacter);
    if (GameManager* manager = GameManager::Instance()) {
        manager->ContinueToNextLevel();
    }
}

}  // namespace kivo
