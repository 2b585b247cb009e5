#include "results/ResultScreenBuilder.h"

#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "results/GiftAnimationEvent.h"
#include "results/LevelProgressViews.h"
#include "results/ResultScreen.h"
#include "results/RewardViews.h"
#include "store/CharacterView.h"
#include "store/StoreWidgets.h"

namespace kivo {

namespace {

const Color kCard = Color::FromHex(0xffffff);
const Color kInk = Color::FromHex(0x2a2d52);
const Color kSoftInk = Color::FromHex(0x7a6f99);
const Color kTrack = Color::FromHex(0xe9e0f0);
const Color kGold = Color::FromHex(0xffc83d);
const Color kAds = Color::FromHex(0x8a6cf0);
const Color kCollect = Color::FromHex(0x4cc26a);
const Color kGift = Color::FromHex(0xff5d8f);

// A button with no box, a soft caption: the way out that costs nothing.
ui::Button& QuietButton(GameObject& parent, const char* name, Vector2 offset, const char* caption) {
    GameObject& o = Pinned(parent, name, {0.5f, 0.5f}, {520, 110}, offset);
    Box(o, kCard, 55).color = kCard.WithAlpha(0.0f);
    ui::Button& button = o.AddComponent<ui::Button>();
    Label(Pinned(o, "Caption", {0.5f, 0.5f}, {520, 110}), caption, 56, kCard.WithAlpha(0.85f));
    return button;
}

ProgressView& BuildStrip(GameObject& screen) {
    GameObject& strip = Pinned(screen, "LevelStrip", {0.5f, 1}, {900, 160}, {0, -520});
    ProgressView& view = strip.AddComponent<ProgressView>();
    view.progressBar = &ProgressBar(strip, {0.5f, 0.5f}, {750, 24}, {0, 0}, kGold, kTrack);
    for (int i = 0; i < LEVELS_COUNT_IN_SEQUENCE; ++i) {
        const float x = -375.0f + 150.0f * static_cast<float>(i);
        GameObject& item = Pinned(strip, "LevelItem", {0.5f, 0.5f}, {120, 120}, {x, 0});
        LevelItemView& itemView = item.AddComponent<LevelItemView>();
        itemView.backgroundImage = &Box(item, kTrack, 60);
        GameObject& front = Pinned(item, "Foreground", {0.5f, 0.5f}, {104, 104});
        itemView.foregroundImage = &Box(front, kGold, 52);
        GameObject& tick = Pinned(item, "Icon", {0.5f, 0.5f}, {44, 44});
        itemView.iconImage = &Box(tick, kCard, 22);
        GameObject& gift = Pinned(item, "Gift", {0.5f, 0.5f}, {64, 64});
        itemView.giftImage = &Box(gift, kGift, 14);
        itemView.levelNumberLabel =
            &Label(Pinned(item, "Number", {0.5f, 0.5f}, {120, 120}), "", 52, kInk);
        view.levelItemViews.push_back(&itemView);
    }
    return view;
}

CollectRewardView& BuildCoins(GameObject& screen, ResultScreen& result) {
    GameObject& panel = Pinned(screen, "CollectRewardView", {0.5f, 0.5f}, {900, 900}, {0, -80});
    CollectRewardView& view = panel.AddComponent<CollectRewardView>();
    GameObject& amount = Pinned(panel, "Reward", {0.5f, 0.5f}, {600, 200}, {40, 260});
    result.rewardLabel = &Label(amount, "", 150, kCard);
    Coin(amount, {-220, 0});
    ui::Button& collect =
        RoundButton(panel, "CollectButton", {0.5f, 0.5f}, {640, 190}, {0, -40}, kAds, "", 0);
    CustomCollectRewardButton& amountButton =
        collect.gameObject().AddComponent<CustomCollectRewardButton>();
    amountButton.countLabel = &Label(
        Pinned(collect.gameObject(), "Count", {0.5f, 0.5f}, {300, 190}, {-60, 0}), "", 96, kCard);
    amountButton.multiplierLabel =
        &Label(Pinned(collect.gameObject(), "Multiplier", {0.5f, 0.5f}, {160, 120}, {190, 0}), "",
               72, kGold);
    GameObject& film = Pinned(panel, "AdMark", {0.5f, 0.5f}, {260, 70}, {0, 90});
    Label(film, "Watch ad", 44, kCard);
    view.collectButtonRelatedElements.push_back(&film);
    view.collectButton = &amountButton;
    view.noThanksButton = &QuietButton(panel, "NoThanksButton", {0, -240}, "No, thanks");
    result.collectRewardButton = &collect;
    result.noThanksRewardButton = view.noThanksButton;
    return view;
}

GiftView& BuildGift(GameObject& screen) {
    GameObject& panel = Pinned(screen, "GiftView", {0.5f, 0.5f}, {900, 1100}, {0, -80});
    GiftView& view = panel.AddComponent<GiftView>();
    Label(Pinned(panel, "Title", {0.5f, 0.5f}, {900, 140}, {0, 470}), "A gift for you!", 96, kCard);
    // The box: a lid over a body, with a ribbon; the lid lifts when it opens.
    GameObject& box = Pinned(panel, "GiftBox", {0.5f, 0.5f}, {420, 420}, {0, 120});
    Box(Pinned(box, "Body", {0.5f, 0.5f}, {360, 300}, {0, -50}), kGift, 36);
    Box(Pinned(box, "Ribbon", {0.5f, 0.5f}, {70, 300}, {0, -50}), kGold, 10);
    GameObject& lid = Pinned(box, "Lid", {0.5f, 0.5f}, {410, 110}, {0, 130});
    Box(lid, kGift, 30).color = Color::FromHex(0xff7aa5);
    GameObject& coins = Pinned(box, "Coins", {0.5f, 0.5f}, {360, 160}, {30, 120});
    view.coinsCountLabel = &Label(coins, "", 110, kGold);
    Coin(coins, {-130, 0});
    Animator& animator = box.AddComponent<Animator>();
    animator.AddState(GiftView::kIdleState);
    animator.AddState(GiftView::kOpenedState);
    animator.AddTransition(GiftView::kIdleState, GiftView::kOpenedState, GiftView::kShouldOpen,
                           true);
    GiftOpennedEvent(animator, GiftView::kOpenedState);
    // The opened box lets go of the parameter, so a box played from its idle
    // state stays closed until it is opened again.
    animator.OnStateEnter(GiftView::kOpenedState, [&animator, &lid, &coins] {
        animator.SetBool(GiftView::kShouldOpen, false);
        ui::RectOf(lid).anchoredPosition = {0, 260};
        coins.SetActive(true);
    });
    animator.OnStateEnter(GiftView::kIdleState, [&lid, &coins] {
        ui::RectOf(lid).anchoredPosition = {0, 130};
        coins.SetActive(false);
    });
    view.giftAnimator = &animator;
    view.openButton =
        &RoundButton(panel, "OpenButton", {0.5f, 0.5f}, {640, 170}, {0, -280}, kAds, "Open", 80);
    view.declineButton = &QuietButton(panel, "DeclineButton", {0, -450}, "No, thanks");
    view.nextButton = &RoundButton(panel, "NextButton", {0.5f, 0.5f}, {640, 170}, {0, -280},
                                   kCollect, "Next", 80);
    return view;
}

ClaimCharacterView& BuildProgress(GameObject& screen) {
    GameObject& panel = Pinned(screen, "ClaimCharacterView", {0.5f, 0.5f}, {900, 1300}, {0, -120});
    ClaimCharacterView& view = panel.AddComponent<ClaimCharacterView>();
    Label(Pinned(panel, "Title", {0.5f, 0.5f}, {900, 120}, {0, 560}), "Next character", 80, kCard);
    CharacterView& character = BuildCharacterView(panel, {0.5f, 0.5f}, {0, 130}, kCard, kInk);
    view.characterViewobject = &character.gameObject();
    ui::Button& speedUp =
        RoundButton(panel, "SpeedUpButton", {0.5f, 0.5f}, {640, 170}, {0, -330}, kAds, "", 0);
    view.countText =
        &Label(Pinned(speedUp.gameObject(), "Count", {0.5f, 0.5f}, {640, 170}), "", 76, kCard);
    view.speedUpProgressButton = &speedUp;
    view.continueAfterAdsButton = &RoundButton(panel, "ContinueButton", {0.5f, 0.5f}, {640, 170},
                                               {0, -330}, kCollect, "Continue", 80);
    view.nextButton = &QuietButton(panel, "NextButton", {0, -500}, "Next level");
    return view;
}

NewCharacterView& BuildNewCharacter(GameObject& screen) {
    GameObject& panel = Pinned(screen, "NewCharacterView", {0.5f, 0.5f}, {900, 1400}, {0, -80});
    NewCharacterView& view = panel.AddComponent<NewCharacterView>();
    Label(Pinned(panel, "Title", {0.5f, 0.5f}, {900, 160}, {0, 600}), "New character!", 110, kGold);
    // A burst of light behind the character.
    Box(Pinned(panel, "Glow", {0.5f, 0.5f}, {760, 760}, {0, 150}), kGold.WithAlpha(0.35f), 380)
        .raycastTarget = false;
    Box(Pinned(panel, "Halo", {0.5f, 0.5f}, {560, 560}, {0, 150}), kCard.WithAlpha(0.6f), 280)
        .raycastTarget = false;
    ui::Image& icon =
        Pinned(panel, "Character", {0.5f, 0.5f}, {520, 520}, {0, 150}).AddComponent<ui::Image>();
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    view.characterImage = &icon;
    view.claimButton =
        &RoundButton(panel, "ClaimButton", {0.5f, 0.5f}, {640, 170}, {0, -360}, kAds, "Claim", 80);
    view.noThanksButton = &QuietButton(panel, "NoThanksButton", {0, -540}, "No, thanks");
    return view;
}

}  // namespace

ResultScreen& BuildResultScreen(GameObject& screen, ui::Text& headline) {
    ResultScreen& result = screen.AddComponent<ResultScreen>();
    result.levelCompletedLabel = &headline;
    result.progressViewRef = &BuildStrip(screen).gameObject();
    result.collectRewardViewRef = &BuildCoins(screen, result).gameObject();
    result.giftViewRef = &BuildGift(screen).gameObject();
    result.claimCharacterViewRef = &BuildProgress(screen).gameObject();
    result.newCharacterViewRef = &BuildNewCharacter(screen).gameObject();
    result.giftViewRef->SetActive(false);
    result.claimCharacterViewRef->SetActive(false);
    result.newCharacterViewRef->SetActive(false);
    return result;
}

}  // namespace kivo
