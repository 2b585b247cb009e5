/*
 * Builds the result screen's object tree in code and connects it to ResultScreen and its views.
 * BuildResultScreen makes the level strip, the coin panel, the coin flight, the gift box, the
 * character progress and the new-character reveal, stores them in the screen's references and
 * hides the panels that come later. BuildLevelStrip and BuildLevelBar share one item builder and
 * can be used on other parents. Small components made here add the motion: they run by themselves
 * from their object's active state or an animator, so ResultScreen just shows and hides panels.
 * The new character stands on a separate 3D stage whose camera picture is shown in the panel.
 */
#include "results/ResultScreenBuilder.h"

#include <algorithm>
#include <cmath>

#include "characters/AnimatedParticle.h"
#include "characters/CharacterSkinController.h"
#include "characters/CollectionEmiter.h"
#include "characters/RunnerLooks.h"
#include "characters/SkinCatalogue.h"
#include "core/LocalizedLabel.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneCapture.h"
#include "platform/time/Time.h"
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

// kCollect, kGold and kTrack equal LevelItemView's default colours for completed, current and open
// levels; change them together to keep the strip and its bar matched.
const Color kCard = Color::FromHex(0xffffff);
const Color kInk = Color::FromHex(0x2a2d52);
const Color kSoftInk = Color::FromHex(0x7a6f99);
const Color kTrack = Color::FromHex(0xe9e0f0);
const Color kGold = Color::FromHex(0xffc83d);
const Color kAds = Color::FromHex(0x8a6cf0);
const Color kCollect = Color::FromHex(0x4cc26a);
const Color kGift = Color::FromHex(0xff5d8f);

// A one-line label that shows the table's text for `key`, shrunk to fit its
// rectangle rather than broken over lines.
ui::Text& Localized(GameObject& o, const char* key, float size, const Color& color) {
    // The label starts empty because LocalizedLabel gets the key and supplies the text.
    ui::Text& label = Label(o, "", size, color);
    label.wrap = false;
    label.bestFit = true;
    // The text may shrink to half its size to fit: a caption of 80 goes down to 40 at the least.
    label.minFontSize = size * 0.5f;
    o.AddComponent<LocalizedLabel>().localization.key = key;
    return label;
}

// A rounded button with the table's text for `key` on it.
ui::Button& CaptionButton(GameObject& parent, const char* name, Vector2 size, Vector2 offset,
                          const Color& color, const char* key) {
    // The button gets no caption of its own, since a localized child takes that place. The child
    // is 60 narrower and 20 lower than the button, so 640 × 170 leaves 580 × 150 for the text.
    ui::Button& button = RoundButton(parent, name, {0.5f, 0.5f}, size, offset, color, "", 0);
    Localized(Pinned(button.gameObject(), "Caption", {0.5f, 0.5f}, size - Vector2(60, 20)), key, 80,
              kCard);
    return button;
}

// A button with no box, a soft caption: the way out that costs nothing.
ui::Button& QuietButton(GameObject& parent, const char* name, Vector2 offset, const char* key) {
    GameObject& o = Pinned(parent, name, {0.5f, 0.5f}, {520, 110}, offset);
    // The box is made invisible rather than left out, so the object still carries an image that
    // spans the button's 520 × 110 area.
    Box(o, kCard, 55).color = kCard.WithAlpha(0.0f);
    ui::Button& button = o.AddComponent<ui::Button>();
    Localized(Pinned(o, "Caption", {0.5f, 0.5f}, {520, 110}), key, 56, kCard.WithAlpha(0.85f));
    return button;
}

// The gift box's motion, following its animation controller: closed, it
// jiggles every little while to be opened; opening, the lid flies up, the
// box bounces and the coins pop out.
class GiftBoxMotion : public Component {
  public:
    Ref<Animator> animator;
    Ref<GameObject> lid;
    Ref<GameObject> coins;
    // Times are in seconds: each 1.6 s cycle has 0.5 s of swinging and 1.1 s of rest, and opening
    // takes 0.45 s. The lid values are heights within the box; kLidClosed must match the height at
    // which BuildGift places the lid.
    static constexpr float kShakeEvery = 1.6f;
    static constexpr float kShakeFor = 0.5f;
    static constexpr float kOpenFor = 0.45f;
    static constexpr float kLidClosed = 130;
    static constexpr float kLidOpen = 290;

    void Update() override {
        Animator* box = animator.get();
        if (!box) {
            return;
        }
        const bool opened = box->currentState() == GiftView::kOpenedState;
        // The clock restarts whenever the state flips, so opening begins at its first moment
        // however long the box has been waiting, and a box that returns to idle begins a new
        // cycle.
        if (opened != wasOpened_) {
            wasOpened_ = opened;
            since_ = 0;
        }
        since_ += Time::deltaTime();
        ui::RectTransform& rect = ui::RectOf(*this);
        // These are the values at rest; the branches change what moves, so a box back in its idle
        // state gets its lid down again without further code.
        float side = 0, squash = 0, lift = 0, pop = 1;
        if (!opened) {
            // A few quick swings that die away, then a rest.
            const float t = std::fmod(since_, kShakeEvery);
            if (t < kShakeFor) {
                // The swing fades in a straight line: 3.45 s into the wait, t is 0.25 and fade is
                // 0.5, so the box moves at most 11 units to either side instead of 22.
                const float fade = 1 - t / kShakeFor;
                side = 22 * fade * std::sin(t * 40);
                squash = 0.06f * fade * std::sin(t * 26);
            }
        } else {
            const float u = std::min(since_ / kOpenFor, 1.0f);
            // Fast at first, slow at the end: halfway through, u = 0.5 gives 0.75, which puts the
            // lid at 130 + 160 × 0.75 = 250. Capping u at 1 holds the open pose afterwards.
            const float ease = 1 - (1 - u) * (1 - u);
            lift = ease;
            // Negative squash makes the box narrow and tall, at most 0.88 by 1.12 halfway, and
            // returns to none when the opening ends.
            squash = -0.12f * std::sin(u * 3.14159265f);
            // The coins grow from 0.3 of their size and reach full size once ease passes about
            // 0.58, well before the lid stops.
            pop = std::min(1.0f, 0.3f + 1.2f * ease);
        }
        // Only x is written, so the height given to the box when it was built is kept.
        rect.anchoredPosition.x = side;
        transform().SetLocalScale({1 + squash, 1 - squash, 1});
        if (GameObject* l = lid.get()) {
            ui::RectOf(*l).anchoredPosition = {0, kLidClosed + (kLidOpen - kLidClosed) * lift};
        }
        if (GameObject* c = coins.get()) {
            // Set from the state in each update, so the coins also vanish when the animator goes
            // back to idle.
            c->SetActive(opened);
            c->transform().SetLocalScale({pop, pop, 1});
        }
    }

  private:
    bool wasOpened_ = false;
    float since_ = 0;
};

// Keeps its rectangle over another one elsewhere on the canvas, in its
// parent's units, and its local position with it (the coin flight's target).
class PlaceOver : public Component {
  public:
    Ref<ui::RectTransform> over;

    void LateUpdate() override { Place(); }
    // Placing on enable as well puts the marker right when the flight is activated, without
    // waiting for the next LateUpdate.
    void OnEnable() override { Place(); }

  private:
    void Place() {
        ui::RectTransform* target = over.get();
        // The target is assigned after the component has been added, so an empty reference has to
        // be tolerated here.
        if (!target) {
            return;
        }
        ui::RectTransform& rect = ui::RectOf(*this);
        // Order matters: the anchored position read below is the one that results from this move.
        rect.SetPosition(target->position());
        transform().SetLocalPosition({rect.anchoredPosition.x, rect.anchoredPosition.y, 0});
    }
};

// The coins that fly from the reward to the coin counter when it is collected.
CollectionEmiter& BuildCoinFlight(GameObject& screen, ui::RectTransform& from,
                                  ui::RectTransform& counterCoin) {
    GameObject& flight = Pinned(screen, "CoinFlight", {0.5f, 0.5f}, {1080, 2340});
    CollectionEmiter& emitter = flight.AddComponent<CollectionEmiter>();
    // Start and Target are small markers inside the flight. They follow the reward and the
    // counter, which live elsewhere on the canvas, so the emitter works with positions in one
    // parent's units.
    GameObject& start = Pinned(flight, "Start", {0.5f, 0.5f}, {10, 10});
    start.AddComponent<PlaceOver>().over = &from;
    GameObject& target = Pinned(flight, "Target", {0.5f, 0.5f}, {10, 10});
    target.AddComponent<PlaceOver>().over = &counterCoin;
    emitter.startTransform = &ui::RectOf(start);
    emitter.targetTransform = &ui::RectOf(target);
    // Every coin lands before the screen hides the flight, 1.25 s after the collect.
    emitter.maxDelay = 0.3f;
    // Tied to delayAfterCollectClicked: slower coins or a longer maxDelay need a longer wait
    // there, because the flight is hidden when that wait ends.
    emitter.minParticleSpeed = 1.2f;
    emitter.maxParticleSpeed = 1.7f;
    for (int i = 0; i < 12; ++i) {
        GameObject& coin = Pinned(flight, "FlyingCoin", {0.5f, 0.5f}, {84, 84});
        ui::Image& rim = Box(coin, Color::FromHex(0xe39b14), 84);
        // Flying coins pass over buttons, so neither the rim nor the face may catch a tap.
        rim.raycastTarget = false;
        Box(Pinned(coin, "Face", {0.5f, 0.5f}, {60, 60}), Color::FromHex(0xffd23f), 60)
            .raycastTarget = false;
        AnimatedParticle& particle = coin.AddComponent<AnimatedParticle>();
        particle.rectTransform = &ui::RectOf(coin);
        particle.image = &rim;
        rim.SetEnabled(false);
        emitter.animatedParticles.push_back(&particle);
    }
    // The flight stays inactive until ResultScreen's StartEmitter activates it.
    flight.SetActive(false);
    return emitter;
}

// The speed-up offer's first word comes from the table.
class LocalizedOffer : public Component {
  public:
    Ref<ClaimCharacterView> view;
    // Done in Start because `view` is assigned only after AddComponent has returned.
    void Start() override {
        if (ClaimCharacterView* v = view.get()) {
            v->adsButtonText = LocalizationManager::Text("results_speed_up");
        }
    }
};

}  // namespace

namespace {

// One item of a level strip or bar, its middle `x` from the parent's.
LevelItemView& BuildLevelItem(GameObject& parent, float x, float size) {
    // The sizes below are drawn for an item of 120 and scaled from there: an item of 90 gives k =
    // 0.75 and a foreground of 78 instead of 104.
    const float k = size / 120.0f;
    GameObject& item = Pinned(parent, "LevelItem", {0.5f, 0.5f}, {size, size}, {x, 0});
    LevelItemView& itemView = item.AddComponent<LevelItemView>();
    // The background is larger than the foreground, 120 against 104, so a rim of 8 shows all
    // round. LevelItemView::Setup decides which of the parts is visible.
    itemView.backgroundImage = &Box(item, kTrack, size / 2);
    GameObject& front = Pinned(item, "Foreground", {0.5f, 0.5f}, {104 * k, 104 * k});
    itemView.foregroundImage = &Box(front, kGold, 52 * k);
    GameObject& tick = Pinned(item, "Icon", {0.5f, 0.5f}, {44 * k, 44 * k});
    itemView.iconImage = &Box(tick, kCard, 22 * k);
    GameObject& gift = Pinned(item, "Gift", {0.5f, 0.5f}, {64 * k, 64 * k});
    itemView.giftImage = &Box(gift, kGift, 14 * k);
    itemView.levelNumberLabel =
        &Label(Pinned(item, "Number", {0.5f, 0.5f}, {size, size}), "", 52 * k, kInk);
    return itemView;
}

}  // namespace

ProgressView& BuildLevelStrip(GameObject& parent, float fromTop) {
    // Anchored to the parent's top edge, where down is negative, so fromTop is given as a positive
    // distance.
    GameObject& strip = Pinned(parent, "LevelStrip", {0.5f, 1}, {900, 160}, {0, -fromTop});
    ProgressView& view = strip.AddComponent<ProgressView>();
    view.progressBar = &ProgressBar(strip, {0.5f, 0.5f}, {750, 24}, {0, 0}, kGold, kTrack);
    for (int i = 0; i < LEVELS_COUNT_IN_SEQUENCE; ++i) {
        // The spacing fits six items on the 750 wide bar: index 0 sits at -375, its left end, and
        // index 5 at 375, its right end. Another LEVELS_COUNT_IN_SEQUENCE needs a new spacing, or
        // the bar's fill no longer ends at the current item.
        const float x = -375.0f + 150.0f * static_cast<float>(i);
        // Pushed from left to right, because ProgressView::Setup pairs views and levels by index
        // and throws when the counts differ.
        view.levelItemViews.push_back(&BuildLevelItem(strip, x, 120));
    }
    return view;
}

LevelProgressView& BuildLevelBar(GameObject& holder) {
    LevelProgressView& view = holder.AddComponent<LevelProgressView>();
    // The size is read from sizeDelta, so the holder must have a fixed size, not one stretched by
    // its anchors, before this call.
    const float width = ui::RectOf(holder).sizeDelta.x;
    const float item = ui::RectOf(holder).sizeDelta.y;
    // The bar ends a quarter item inside each level item, whose graphics cover the ends. In a 600
    // × 100 holder it is 450 wide and reaches ±225, while the items, centred at ±250, begin at
    // ±200.
    view.progressBar =
        &ProgressBar(holder, {0.5f, 0.5f}, {width - item * 1.5f, 26}, {0, 0}, kGold, kTrack);
    view.currentLevelView = &BuildLevelItem(holder, -(width - item) / 2, item);
    view.nextLevelView = &BuildLevelItem(holder, (width - item) / 2, item);
    return view;
}

namespace {

CollectRewardView& BuildCoins(GameObject& screen, ResultScreen& result) {
    GameObject& panel = Pinned(screen, "CollectRewardView", {0.5f, 0.5f}, {900, 900}, {0, -80});
    CollectRewardView& view = panel.AddComponent<CollectRewardView>();
    GameObject& amount = Pinned(panel, "Reward", {0.5f, 0.5f}, {600, 200}, {40, 260});
    // BuildCoinFlight later starts its coins from this label, so it has to be set here.
    result.rewardLabel = &Label(amount, "", 150, kCard);
    Coin(amount, {-220, 0});
    ui::Button& collect =
        RoundButton(panel, "CollectButton", {0.5f, 0.5f}, {640, 190}, {0, -40}, kAds, "", 0);
    CustomCollectRewardButton& amountButton =
        collect.gameObject().AddComponent<CustomCollectRewardButton>();
    // Count and multiplier share the button side by side: the count spans -210 to 90 and the
    // multiplier 110 to 270, which leaves a gap of 20 between them.
    amountButton.countLabel = &Label(
        Pinned(collect.gameObject(), "Count", {0.5f, 0.5f}, {300, 190}, {-60, 0}), "", 96, kCard);
    amountButton.multiplierLabel =
        &Label(Pinned(collect.gameObject(), "Multiplier", {0.5f, 0.5f}, {160, 120}, {190, 0}), "",
               72, kGold);
    // The hint rests on the button's top edge: the button reaches up to -40 + 95 = 55, and the
    // hint covers 55 to 125.
    GameObject& film = Pinned(panel, "AdMark", {0.5f, 0.5f}, {400, 70}, {0, 90});
    Localized(film, "results_watch_ad", 44, kCard);
    // Listed with the collect button so that the view can treat the hint and the button together.
    view.collectButtonRelatedElements.push_back(&film);
    view.collectButton = &amountButton;
    view.noThanksButton = &QuietButton(panel, "NoThanksButton", {0, -240}, "no_thanks");
    // The screen and the view refer to the same two buttons: ResultScreen listens to the clicks,
    // while the view holds them for its own handling.
    result.collectRewardButton = &collect;
    result.noThanksRewardButton = view.noThanksButton;
    return view;
}

GiftView& BuildGift(GameObject& screen) {
    GameObject& panel = Pinned(screen, "GiftView", {0.5f, 0.5f}, {900, 1100}, {0, -80});
    GiftView& view = panel.AddComponent<GiftView>();
    Localized(Pinned(panel, "Title", {0.5f, 0.5f}, {900, 140}, {0, 470}), "results_gift_title", 96,
              kCard);
    // The box: a lid over a body, with a ribbon; the lid lifts when it opens.
    GameObject& box = Pinned(panel, "GiftBox", {0.5f, 0.5f}, {420, 420}, {0, 120});
    Box(Pinned(box, "Body", {0.5f, 0.5f}, {360, 300}, {0, -50}), kGift, 36);
    Box(Pinned(box, "Ribbon", {0.5f, 0.5f}, {70, 300}, {0, -50}), kGold, 10);
    // The closed lid covers 75 to 185 and so overlaps the body, which ends at 100, by 25. Its
    // height of 130 is GiftBoxMotion::kLidClosed.
    GameObject& lid = Pinned(box, "Lid", {0.5f, 0.5f}, {410, 110}, {0, 130});
    Box(lid, kGift, 30).color = Color::FromHex(0xff7aa5);
    // The coins reach up to 200, and the open lid at 290 has its lower edge at 235, so the lid
    // clears them once it is up.
    GameObject& coins = Pinned(box, "Coins", {0.5f, 0.5f}, {360, 160}, {30, 120});
    view.coinsCountLabel = &Label(coins, "", 110, kGold);
    Coin(coins, {-130, 0});
    Animator& animator = box.AddComponent<Animator>();
    animator.AddState(GiftView::kIdleState);
    animator.AddState(GiftView::kOpenedState);
    // The way from idle to opened needs kShouldOpen to be true; no way back is added here.
    animator.AddTransition(GiftView::kIdleState, GiftView::kOpenedState, GiftView::kShouldOpen,
                           true);
    GiftOpennedEvent(animator, GiftView::kOpenedState);
    // The opened box lets go of the parameter, so a box played from its idle
    // state stays closed until it is opened again.
    animator.OnStateEnter(GiftView::kOpenedState,
                          [&animator] { animator.SetBool(GiftView::kShouldOpen, false); });
    // Hidden from the start, so no coins show before the motion's first update.
    coins.SetActive(false);
    GiftBoxMotion& motion = box.AddComponent<GiftBoxMotion>();
    motion.animator = &animator;
    motion.lid = &lid;
    motion.coins = &coins;
    view.giftAnimator = &animator;
    view.openButton = &CaptionButton(panel, "OpenButton", {640, 170}, {0, -280}, kAds, "open");
    view.declineButton = &QuietButton(panel, "DeclineButton", {0, -450}, "no_thanks");
    // The next button has the same place and size as the open button, so the two must not be shown
    // together.
    view.nextButton = &CaptionButton(panel, "NextButton", {640, 170}, {0, -280}, kCollect, "next");
    return view;
}

ClaimCharacterView& BuildProgress(GameObject& screen) {
    GameObject& panel = Pinned(screen, "ClaimCharacterView", {0.5f, 0.5f}, {900, 1300}, {0, -120});
    ClaimCharacterView& view = panel.AddComponent<ClaimCharacterView>();
    Localized(Pinned(panel, "Title", {0.5f, 0.5f}, {900, 120}, {0, 560}), "results_next_character",
              80, kCard);
    CharacterView& character = BuildCharacterView(panel, {0.5f, 0.5f}, {0, 130}, kCard, kInk);
    view.characterViewobject = &character.gameObject();
    ui::Button& speedUp =
        RoundButton(panel, "SpeedUpButton", {0.5f, 0.5f}, {640, 170}, {0, -330}, kAds, "", 0);
    view.countText =
        &Label(Pinned(speedUp.gameObject(), "Count", {0.5f, 0.5f}, {640, 170}), "", 76, kCard);
    view.speedUpProgressButton = &speedUp;
    // It takes the speed-up button's exact place, so just one of the two may be visible at a time.
    view.continueAfterAdsButton =
        &CaptionButton(panel, "ContinueButton", {640, 170}, {0, -330}, kCollect, "continue");
    view.nextButton = &QuietButton(panel, "NextButton", {0, -500}, "results_next_level");
    panel.AddComponent<LocalizedOffer>().view = &view;
    return view;
}

// Breathes: its scale swells and settles, over and over (the reveal's light).
class Pulse : public Component {
  public:
    float amount = 0.06f;
    float period = 1.4f;

    // Restarting the clock makes the burst play again each time the object is shown.
    void OnEnable() override { since_ = 0; }
    void Update() override {
        since_ += Time::deltaTime();
        // Bursts in from small when shown, then breathes.
        const float grow = std::min(1.0f, 0.4f + since_ * 2.5f);
        // With an amount of 0.06 the settled scale swings between 0.94 and 1.06, once per period.
        const float s = grow * (1 + amount * std::sin(since_ * 6.2831853f / period));
        transform().SetLocalScale({s, s, 1});
    }

  private:
    float since_ = 0;
};

// Shows its stage (a part of the 3D scene far from the course) only while
// its own object is shown, so the stage's camera draws only then.
class StageWhileShown : public Component {
  public:
    Ref<GameObject> stage;
    void OnEnable() override { Set(true); }
    void OnDisable() override { Set(false); }

  private:
    void Set(bool shown) {
        // The stage is assigned after the component is added; an empty reference is skipped until
        // then.
        if (GameObject* o = stage.get()) {
            o->SetActive(shown);
        }
    }
};

// Where the new character stands for its reveal: far to the side of every
// course, out of the race camera's reach, with a camera of its own that
// draws it for the interface, and a burst of confetti in front of it.
struct RevealStage {
    // These pointers own nothing: the scene holds the objects, and the struct just carries them to
    // BuildNewCharacter.
    GameObject* root = nullptr;
    NewCharacterSkinController* skins = nullptr;
    SceneCapture* capture = nullptr;
    ParticleSystem* confetti = nullptr;
};

RevealStage BuildRevealStage(Scene& scene) {
    RevealStage stage;
    GameObject& root = scene.CreateGameObject("NewCharacterStage");
    root.transform().SetPosition({-4000, 0, 0});
    stage.root = &root;
    GameObject& preview = root.CreateChild("Preview");
    stage.skins = &DressPreview(preview);
    // One framing has to serve whichever skin is revealed, so the tallest one sets it. At least
    // one skin with a height above 0 is needed, or the camera distance and the far plane both
    // become 0.
    float tallest = 0;
    for (const auto& design : SkinCatalogue::Shipped().skins()) {
        tallest = std::max(tallest, design->Height());
    }
    // Framed a little from above, the tallest skin with room for its wave.
    constexpr float kFieldOfView = 30;
    // At this distance half the picture's height covers 0.75 of the tallest skin, so the whole
    // picture shows about 1.5 times its height. A skin 2 units tall gives 1.5 / tan 15° = about
    // 5.6, and a far plane near 16.8.
    const float distance = tallest * 0.75f / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180);
    GameObject& eye = root.CreateChild("Camera");
    // The eye stands at 0.75 of that height and looks at 0.48 of it, which gives the slight
    // downward tilt.
    eye.transform().SetPosition(root.transform().position() +
                                Vector3(0, tallest * 0.75f, distance));
    eye.transform().LookAt(root.transform().position() + Vector3(0, tallest * 0.48f, 0));
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.farClipPlane = distance * 3;
    stage.capture = &eye.AddComponent<SceneCapture>();
    stage.capture->camera = &camera;
    stage.capture->textureName = "results/new character";

    GameObject& burst = root.CreateChild("Confetti");
    // The burst sits on the far side of the stage's centre from the camera, at about a third of
    // the tallest skin's height.
    burst.transform().SetPosition(root.transform().position() + Vector3(0, tallest * 0.3f, -0.5f));
    ParticleSystem& confetti = burst.AddComponent<ParticleSystem>();
    confetti.main.duration = 2;
    confetti.main.loop = false;
    // It neither loops nor plays by itself, because ResultScreen::OnCharacterAnimationEnd starts
    // it for each reveal.
    confetti.main.playOnAwake = false;
    confetti.main.startLifetime = {1.2f, 1.9f};
    confetti.main.startSpeed = {2.5f, 4.5f};
    confetti.main.startSize = {0.09f, 0.16f};
    confetti.main.gravityModifier = 0.45f;
    confetti.main.drag = 1.2f;
    confetti.main.startColors = {kGold, kGift, kAds, kCollect, Color::FromHex(0x4fc3f7)};
    // With no steady rate, the pieces come from the single burst of 70 at time 0; this is why a
    // replay has to rewind the system's time.
    confetti.emission.rateOverTime = 0;
    confetti.emission.bursts = {{0, 70}};
    confetti.shape.shape = ParticleShape::Cone;
    confetti.shape.angle = 40;
    confetti.shape.radius = 0.3f;
    confetti.overLifetime.endSize = 0.8f;
    stage.confetti = &confetti;
    // The stage starts inactive, and StageWhileShown activates it together with the panel.
    root.SetActive(false);
    return stage;
}

// Full size, so its headline sits where the screen's own does (hidden for
// the reveal), above the level strip.
NewCharacterView& BuildNewCharacter(GameObject& screen, ResultScreen& result) {
    GameObject& panel = Pinned(screen, "NewCharacterView", {0.5f, 0.5f}, {1080, 2340});
    NewCharacterView& view = panel.AddComponent<NewCharacterView>();
    Localized(Pinned(panel, "Title", {0.5f, 1}, {1000, 200}, {0, -330}), "results_new_character",
              120, kGold);
    // A burst of light behind the character.
    GameObject& glow = Pinned(panel, "Glow", {0.5f, 0.5f}, {820, 820}, {0, 70});
    Box(glow, kGold.WithAlpha(0.35f), 410).raycastTarget = false;
    glow.AddComponent<Pulse>();
    GameObject& halo = Pinned(panel, "Halo", {0.5f, 0.5f}, {580, 580}, {0, 70});
    Box(halo, kCard.WithAlpha(0.6f), 290).raycastTarget = false;
    // A shorter period than the glow's 1.4 s lets the two lights drift out of step.
    halo.AddComponent<Pulse>().period = 0.9f;
    // The character itself, live from its stage: its skin plays the opening
    // animation among the confetti.
    const RevealStage stage = BuildRevealStage(screen.scene());
    panel.AddComponent<StageWhileShown>().stage = stage.root;
    view.skinController = stage.skins;
    result.newCharacterParticleSystem = stage.confetti;
    ui::Image& live =
        Pinned(panel, "Character", {0.5f, 0.5f}, {820, 820}, {0, 90}).AddComponent<ui::Image>();
    // The image shows the capture's picture, so what the stage camera draws appears here between
    // the lights and the buttons.
    live.sprite = stage.capture->Picture();
    live.raycastTarget = false;
    view.claimButton = &CaptionButton(panel, "ClaimButton", {640, 170}, {0, -440}, kAds, "claim");
    view.noThanksButton = &QuietButton(panel, "NoThanksButton", {0, -620}, "no_thanks");
    return view;
}

}  // namespace

ResultScreen& BuildResultScreen(GameObject& screen, ui::Text& headline,
                                ui::RectTransform& coinCounter) {
    ResultScreen& result = screen.AddComponent<ResultScreen>();
    result.levelCompletedLabel = &headline;
    result.progressViewRef = &BuildLevelStrip(screen, 520).gameObject();
    // The coins are built before the flight because BuildCoins sets rewardLabel, which the
    // flight's builder dereferences next.
    result.collectRewardViewRef = &BuildCoins(screen, result).gameObject();
    result.collectionEmiter =
        &BuildCoinFlight(screen, ui::RectOf(*result.rewardLabel), coinCounter);
    result.giftViewRef = &BuildGift(screen).gameObject();
    result.claimCharacterViewRef = &BuildProgress(screen).gameObject();
    result.newCharacterViewRef = &BuildNewCharacter(screen, result).gameObject();
    // ResultScreen::Setup hides the other two panels again but leaves the gift panel alone, so
    // that one depends on being hidden here. The coin panel stays active as the first step.
    result.giftViewRef->SetActive(false);
    result.claimCharacterViewRef->SetActive(false);
    result.newCharacterViewRef->SetActive(false);
    return result;
}

}  // namespace kivo
