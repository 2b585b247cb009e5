/*
 * Runs the reward panels of the result screen: the coin offer, the gift box, the progress toward a
 * character and the character's reveal. A panel's Setup resets its buttons and starts a coroutine,
 * which brings in the way out after NoThanksDelay or, for the progress, plays the animation first.
 * Callbacks kept in members are copied or moved to a local before they run, so the callee may
 * replace them. The gift also goes through the event system: OpenGift sets an animator flag,
 * GiftOpennedEvent raises an event on the opened state, and GiftView then waits and reports
 * completion.
 */
#include "results/RewardViews.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterSkinController.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/base/Format.h"
#include "platform/object/Animator.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "results/GiftAnimationEvent.h"
#include "services/SoundManager.h"
#include "services/VibroControllerHelper.h"
#include "store/ICharacterView.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

// Falls back to 3 seconds when there is no GameManager, so the delayed buttons still appear.
float NoThanksDelay() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->ShowNoThanksDelay() : 3.0f;
}

// Switches the whole game object, not just the component; a null reference is passed over, so a
// view may leave a button unwired.
void Show(Component* c, bool shown) {
    if (c) {
        c->gameObject().SetActive(shown);
    }
}

bool Shown(Component* c) {
    return c && c->gameObject().activeSelf();
}

// Makes `handler` the one click handler of `button`.
void OnlyHandler(ui::Button* button, std::function<void()> handler) {
    if (button) {
        // Clearing first keeps repeated subscriptions from stacking up and running several
        // handlers on one click. It also drops listeners added to the button elsewhere.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(handler));
    }
}

}  // namespace

// Turns entry into `openedState` into a GiftAnimationEnd event, so GiftView needs no link to the
// animator's states.
void GiftOpennedEvent(Animator& animator, const char* openedState) {
    animator.OnStateEnter(openedState, [] {
        GameEventsSystem<GiftAnimationEvent, bool>::Instance().Raise(
            GiftAnimationEvent::GiftAnimationEnd, true);
    });
}

// --- The collect button --------------------------------------------------

void CustomCollectRewardButton::Setup(int rewardCoinsCount, int multiplier) {
    // Widened before multiplying, so a large reward cannot overflow int. 50 coins give 150 at a
    // multiplier of 3, and stay 50 at 1, 0 or below.
    const long long amount =
        multiplier >= 2 ? static_cast<long long>(rewardCoinsCount) * multiplier : rewardCoinsCount;
    if (ui::Text* label = countLabel.get()) {
        label->text = Format("{0}{1}", prefix, amount);
    }
    if (ui::Text* label = multiplierLabel.get()) {
        // A multiplier of 1 still prints "x1", though it leaves the amount alone.
        label->text = multiplier <= 0 ? std::string() : Format("x{0}", multiplier);
    }
}

// --- The coin reward -----------------------------------------------------

void CollectRewardView::Setup(int rewardCoinsCount, int multiplier) {
    Show(noThanksButton.get(), false);
    Show(collectButton.get(), true);
    // Brings back what OnCollect switched off, so the view can be set up again after a collect.
    for (const Ref<GameObject>& element : collectButtonRelatedElements) {
        if (GameObject* o = element.get()) {
            o->SetActive(true);
        }
    }
    if (CustomCollectRewardButton* button = collectButton.get()) {
        button->Setup(rewardCoinsCount, multiplier);
    }
    StartCoroutine(ShowNoThanks());
}

Routine CollectRewardView::ShowNoThanks() {
    co_await WaitForSeconds{NoThanksDelay()};
    Show(noThanksButton.get(), true);
}

void CollectRewardView::OnCollect() {
    Show(noThanksButton.get(), false);
    Show(collectButton.get(), false);
    for (const Ref<GameObject>& element : collectButtonRelatedElements) {
        if (GameObject* o = element.get()) {
            o->SetActive(false);
        }
    }
}

// --- The gift ------------------------------------------------------------

void GiftView::Start() {
    GameEventsSystem<GiftAnimationEvent, bool>::Instance().Subscribe(
        GiftAnimationEvent::GiftAnimationEnd, {this, &GiftView::OnGiftAnimationEnd}, true);
}

// The event's value is ignored. Complete has to start here, after OpenGift has stopped the view's
// coroutines, or it would be cancelled with them.
void GiftView::OnGiftAnimationEnd(bool) {
    SoundManager::PlayGameSound(SoundLibrary::GiftOpen());
    StartCoroutine(Complete(closePopupAferOpennedEventDelay));
}

void GiftView::Setup(int coinsCount) {
    Show(openButton.get(), true);
    Show(declineButton.get(), false);
    Show(nextButton.get(), false);
    if (Animator* animator = giftAnimator.get()) {
        animator->Play(kIdleState);
    }
    if (ui::Text* label = coinsCountLabel.get()) {
        label->text = Format("{0}", coinsCount);
    }
    StartCoroutine(ShowDecline());
}

// Gets past the wait only if the box has not been opened in the meantime; OpenGift cancels it.
Routine GiftView::ShowDecline() {
    co_await WaitForSeconds{NoThanksDelay()};
    Show(declineButton.get(), true);
}

void GiftView::OpenGift() {
    if (Animator* animator = giftAnimator.get()) {
        animator->SetBool(kShouldOpen, true);
    }
    Show(openButton.get(), false);
    // Drops a pending ShowDecline, so the decline button does not pop up while the box opens. One
    // that is already visible is hidden by OnCollectResult.
    StopAllCoroutines();
}

// Pulses at once, then holds the opened box on screen for `delay` seconds before telling the
// subscriber.
Routine GiftView::Complete(float delay) {
    VibroControllerHelper::PlayLong();
    co_await WaitForSeconds{delay};
    if (onCompleted_) {
        Callback completed = onCompleted_;
        completed();
    }
}

void GiftView::SubscribeOnOpen(Callback open) {
    onOpen_ = std::move(open);
    // The listener reads onOpen_ at the click, not at subscription.
    OnlyHandler(openButton.get(), [this] {
        if (onOpen_) {
            Callback handler = onOpen_;
            handler();
        }
    });
}

void GiftView::SubscribeOnDeclineUniquely(Callback onDecline) {
    onDecline_ = std::move(onDecline);
    OnlyHandler(declineButton.get(), [this] {
        if (onDecline_) {
            Callback decline = onDecline_;
            decline();
        }
    });
}

// Hides the decline button whatever the result was.
void GiftView::OnCollectResult(bool) {
    Show(declineButton.get(), false);
}

// --- The character progress ----------------------------------------------

void ClaimCharacterView::Awake() {
    if (ui::Button* button = speedUpProgressButton.get()) {
        button->onClick.AddListener([this] { OnSpeedUpProgressClicked(); });
    }
}

// Looks the view up on first use and caches it. A failed lookup is tried again on the next call,
// but a found pointer is never refreshed, so the view under characterViewobject must not be
// replaced.
ICharacterView* ClaimCharacterView::CharacterView() {
    if (!_characterView && characterViewobject) {
        _characterView = characterViewobject->GetComponentInChildren<ICharacterView>(true);
    }
    return _characterView;
}

void ClaimCharacterView::Setup(CharacterType characterType, const std::string& characterSprite,
                               float previousProgressValue, float currentCharacterProrgess,
                               int progressForAds, Callback onCharacterAnimationEnd,
                               Callback onShowAds, bool usedAds) {
    // An animation or ShowNext left from an earlier Setup would otherwise write old progress or
    // reveal the next button too soon.
    StopAllCoroutines();
    Show(speedUpProgressButton.get(), false);
    Show(continueAfterAdsButton.get(), false);
    Show(nextButton.get(), false);
    // One level's gain stands for one level; the ad adds progressForAds of
    // them. A float's rounding error (0.4 - 0.2 is a hair over 0.2) does not
    // take the ceiling to the next whole percent.
    const double share = static_cast<double>(currentCharacterProrgess - previousProgressValue) *
                         100.0 * progressForAds;
    // Going from 0.2 to 0.4 with progressForAds 2 gives about 40.0000006; without the small
    // subtraction the label would say 41% instead of 40%. A real fraction such as 33.3 still
    // rounds up to 34.
    const double percent = std::ceil(share - 1e-4);
    if (ui::Text* label = countText.get()) {
        label->text = Format("{0} +{1}%", adsButtonText, static_cast<long long>(percent));
    }
    // Both callbacks are stored before the coroutine starts, since a zero duration ends the
    // animation on its first pass.
    _onCharacterAnimationEnd = std::move(onCharacterAnimationEnd);
    _onShowAds = std::move(onShowAds);
    if (ICharacterView* view = CharacterView()) {
        view->UpdateView(characterType, ui::Sprite::Find(characterSprite), previousProgressValue);
    }
    StartCoroutine(AnimateProgress(previousProgressValue, currentCharacterProrgess,
                                   animationDuration, usedAds));
}

Routine ClaimCharacterView::AnimateProgress(float previous, float current, float duration,
                                            bool usedAds) {
    float t = 0;
    while (true) {
        // Tested before the division below, so a duration of 0 never divides by zero. With a
        // duration of 1, half a second into a run from 0.2 to 0.4 draws 0.3.
        if (t >= duration) {
            EndAnimation(current, usedAds);
            co_return;
        }
        if (ICharacterView* view = CharacterView()) {
            view->UpdateProgress(previous +
                                 std::clamp(t / duration, 0.0f, 1.0f) * (current - previous));
        }
        co_await WaitForEndOfFrame{};
        t += Time::deltaTime();
    }
}

// Picks the buttons by outcome: below 1 after an ad, the continue button; below 1 without one, the
// ad offer, with the next button following later; at 1 or more, none. The end callback runs in all
// three cases.
void ClaimCharacterView::EndAnimation(float current, bool usedAds) {
    if (current < 1 && usedAds) {
        StopAllCoroutines();
        Show(continueAfterAdsButton.get(), true);
    } else if (current < 1) {
        Show(speedUpProgressButton.get(), true);
        if (!Shown(nextButton.get())) {
            StartCoroutine(ShowNext());
        }
    }
    if (_onCharacterAnimationEnd) {
        Callback end = _onCharacterAnimationEnd;
        end();
    }
}

Routine ClaimCharacterView::ShowNext() {
    co_await WaitForSeconds{NoThanksDelay()};
    Show(nextButton.get(), true);
}

void ClaimCharacterView::OnSpeedUpProgressClicked() {
    if (_onShowAds) {
        // Emptied before the call, so a second click cannot ask for another ad until Setup stores
        // a new callback. Clearing it afterwards would wipe one stored during the call.
        Callback showAds = std::exchange(_onShowAds, nullptr);
        showAds();
    }
}

void ClaimCharacterView::SpeedUpReceived() {
    Show(speedUpProgressButton.get(), false);
    Show(nextButton.get(), false);
    // Cancels a waiting ShowNext, which would bring back the next button just hidden.
    StopAllCoroutines();
}

// Runs the animation-end callback again, not the one from SubscribeOnNextClicked.
void ClaimCharacterView::OnNextLevelClicked() {
    if (_onCharacterAnimationEnd) {
        Callback end = _onCharacterAnimationEnd;
        end();
    }
}

void ClaimCharacterView::SubscribeOnNextClicked(Callback onClicked) {
    onNextClicked_ = std::move(onClicked);
    auto handler = [this] {
        if (onNextClicked_) {
            Callback next = onNextClicked_;
            next();
        }
    };
    // Both buttons lead onward through the same callback; which one is on show depends on whether
    // an ad was used.
    OnlyHandler(continueAfterAdsButton.get(), handler);
    OnlyHandler(nextButton.get(), handler);
}

// --- The new character ---------------------------------------------------

void NewCharacterView::Awake() {
    // The listeners are added once and read type_ and the callbacks at the click, so a later Setup
    // for another character needs no rewiring.
    if (ui::Button* button = claimButton.get()) {
        button->onClick.AddListener([this] {
            if (onClaimClicked_) {
                Callback claim = onClaimClicked_;
                claim(type_);
            }
        });
    }
    if (ui::Button* button = noThanksButton.get()) {
        button->onClick.AddListener([this] {
            if (onDeclineClicked_) {
                Callback decline = onDeclineClicked_;
                decline(type_);
            }
        });
    }
}

void NewCharacterView::Setup(CharacterType characterType, Callback onClaimClicked,
                             Callback onDeclineClicked) {
    Show(noThanksButton.get(), false);
    if (CharacterSkinController* skin = skinController.get()) {
        skin->ApplySkinForType(characterType);
    }
    GameManager* manager = GameManager::Instance();
    // Without an image, a manager or a store controller the icon step is skipped and the rest of
    // the reveal goes on.
    if (ui::Image* image = characterImage.get();
        image && manager && manager->GetStoreController()) {
        image->sprite =
            ui::Sprite::Find(manager->GetStoreController()->GetIconForCharacterType(characterType));
    }
    // The moment of joy: a fanfare and a long pulse as the character appears.
    SoundManager::PlayGameSound(SoundLibrary::NewCharacter());
    VibroControllerHelper::PlayLong();
    // Kept for the click listeners, which hand it to the claim or decline callback.
    type_ = characterType;
    onClaimClicked_ = std::move(onClaimClicked);
    onDeclineClicked_ = std::move(onDeclineClicked);
    StartCoroutine(ShowNoThanks());
}

// Holds back just the decline button; the claim button is left as it is.
Routine NewCharacterView::ShowNoThanks() {
    co_await WaitForSeconds{NoThanksDelay()};
    Show(noThanksButton.get(), true);
}

}  // namespace kivo
