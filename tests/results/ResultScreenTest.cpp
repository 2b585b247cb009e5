/*
 * Plays the result screen of a launched game scene by pressing its buttons and letting game time
 * run, then checks what is shown, paid, heard and raised. The views follow one another: the coin
 * offer, the gift on a gift level, the progress towards the next character, and the reveal once
 * that progress is full. Much of this is timed, so several checks come in pairs, just before and
 * just after a moment. Payments are read from the coin balance, where one unit of reward is worth
 * five coins. The level strip is tested on its own at the end, through direct calls to Setup().
 */
#include <gtest/gtest.h>

#include "../match/GameSceneFixture.h"
#include "characters/AnimatedParticle.h"
#include "characters/CharacterSkinController.h"
#include "characters/CollectionEmiter.h"
#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LocalizedLabel.h"
#include "course/JewelEvent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/object/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "results/LevelProgressViews.h"
#include "results/ResultScreen.h"
#include "results/RewardViews.h"
#include "screens/UIController.h"
#include "screens/UIEvent.h"
#include "store/StoreController.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

using C = CharacterType;

// The result screen of the game scene, shown by the screen switcher with a
// pass's data; rewarded ads pay at once when `adsPay`, else none is shown.
class ResultScreenTest : public GameSceneTest {
  protected:
    // The balance is read before the screen opens, so Earned() leaves out coins that were there
    // already, and the recorder listens before a button can be pressed.
    void Show(const ResultScreenSetupData& data, bool adsPay = true) {
        Launch();
        manager().SetDebugRewardedAds(adsPay);
        coinsBefore = manager().Coins();
        continued.Listen(GameLoopEvent::ContinueGame);
        Find("Canvas").GetComponent<UIController>()->ShowResultScreen(data);
    }
    // A finished level 2 with strip items numbered 1 to 6, the first completed and the second
    // current. `prev` and `current` are shares of the way to the next character, from 0 to 1, so
    // 0.75 and 1 mean that this level gets there. `type` is the level's own type and leaves the
    // strip's items as they are.
    static ResultScreenSetupData Data(GameProgressItemType type, float prev, float current,
                                      int progressForAds = 1) {
        ResultScreenSetupData data;
        data.levelCompleted = 2;
        data.levelType = type;
        data.rewardValue = 30;
        data.giftReward = 15;
        for (int i = 0; i < 6; ++i) {
            data.itemsData.push_back(
                {i + 1,
                 i == 0 ? GameProgressItemType::Completed : GameProgressItemType::NotCompleted,
                 i == 1});
        }
        data.type = C::Pepper_Yellow;
        data.characterSprite = "Pepper_Yellow";
        data.prevCharacterProrgess = prev;
        data.currentCharacterProrgess = current;
        data.rewardMultiplier = 2;
        data.progressForAds = progressForAds;
        return data;
    }

    ResultScreen& screen() { return *Find("ResultScreen").GetComponent<ResultScreen>(); }
    CollectRewardView& coins() {
        return *screen().collectRewardViewRef->GetComponent<CollectRewardView>();
    }
    GiftView& gift() { return *screen().giftViewRef->GetComponent<GiftView>(); }
    ClaimCharacterView& progress() {
        return *screen().claimCharacterViewRef->GetComponent<ClaimCharacterView>();
    }
    NewCharacterView& reveal() {
        return *screen().newCharacterViewRef->GetComponent<NewCharacterView>();
    }
    // A null reference counts as not shown, so EXPECT_FALSE(Shown(...)) also passes for an object
    // that is missing. A button inside a hidden view is not shown either, whatever its own flag
    // says.
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    static bool Shown(Component* c) { return c && c->gameObject().activeInHierarchy(); }
    // A failed ASSERT leaves Press() alone, not the test that called it: the test is marked as
    // failed but goes on with its next line.
    static void Press(ui::Button* button) { ASSERT_TRUE(button && ui::Click(*button)); }
    int Earned() { return manager().Coins() - coinsBefore; }
    // Coins on the screen, and a little over the wait of its no-thanks button.
    void WaitForNoThanks() { RunFor(manager().ShowNoThanksDelay() + 0.05f); }
    // Takes the coins without an ad and waits for them to be paid.
    void TakeCoinsWithoutAd() {
        WaitForNoThanks();
        Press(coins().noThanksButton.get());
        // The coins are paid between 1.2 and 1.3 seconds after the press, so this wait ends with
        // them in the balance and the next view open.
        RunFor(1.3f);
    }

    int coinsBefore = 0;
    // The values of the ContinueGame events since Show(), in order. While it is empty the player
    // has not gone on; whole lists are compared, so a second event fails a test too.
    EventRecorder<GameLoopEvent, bool> continued;
};

// The plain reward of 30 times the multiplier of 2 is the 60 on the button. The waits bracket a
// delay of about three seconds: at 2.9 s the no-thanks button is still hidden, at 3.05 s it is
// there.
TEST_F(ResultScreenTest, TheCoinOfferShowsTheMultipliedAmountAndHoldsNoThanksBack) {
    Show(Data(GameProgressItemType::NotCompleted, 0, 0.25f));
    EXPECT_EQ(coins().collectButton->countLabel->text, "60");
    EXPECT_EQ(coins().collectButton->multiplierLabel->text, "x2");
    EXPECT_EQ(screen().rewardLabel->text, "30");
    EXPECT_TRUE(Shown(screen().levelCompletedLabel.get()));
    EXPECT_FALSE(Shown(coins().noThanksButton.get()));
    RunFor(2.9f);
    EXPECT_FALSE(Shown(coins().noThanksButton.get()));
    RunFor(0.15f);
    EXPECT_TRUE(Shown(coins().noThanksButton.get()));
    EXPECT_FALSE(Shown(screen().claimCharacterViewRef));
    EXPECT_FALSE(Shown(screen().newCharacterViewRef));
}

// The press starts a payment that arrives later: nothing at 1.2 s, then 30 units at five coins, so
// 150, at 1.3 s. By then the gift is open with its decline button still held back, and the
// progress view has to wait its turn.
TEST_F(ResultScreenTest, NoThanksOnAGiftLevelPaysThePlainRewardThenOffersTheGift) {
    Show(Data(GameProgressItemType::Gift, 0, 0.25f));
    WaitForNoThanks();
    Press(coins().noThanksButton.get());
    RunFor(1.2f);
    EXPECT_EQ(Earned(), 0);
    EXPECT_FALSE(Shown(screen().giftViewRef));
    RunFor(0.1f);
    EXPECT_EQ(Earned(), 30 * 5);
    EXPECT_FALSE(Shown(screen().collectRewardViewRef));
    EXPECT_TRUE(Shown(screen().giftViewRef));
    EXPECT_EQ(gift().coinsCountLabel->text, "15");
    EXPECT_TRUE(Shown(gift().openButton.get()));
    EXPECT_FALSE(Shown(gift().declineButton.get()));
    EXPECT_FALSE(Shown(screen().claimCharacterViewRef));
}

// No time runs between the press and the first checks, so the view has to change within the click
// itself. The three seconds afterwards would catch a payment that comes late, as an opened gift's
// does.
TEST_F(ResultScreenTest, DecliningTheGiftPaysNothingAndShowsTheProgressAtOnce) {
    Show(Data(GameProgressItemType::Gift, 0, 0.25f));
    TakeCoinsWithoutAd();
    WaitForNoThanks();
    const int afterCoins = Earned();
    Press(gift().declineButton.get());
    EXPECT_EQ(Earned(), afterCoins);
    EXPECT_FALSE(Shown(screen().giftViewRef));
    EXPECT_TRUE(Shown(screen().claimCharacterViewRef));
    RunFor(3);
    EXPECT_EQ(Earned(), afterCoins);
}

TEST_F(ResultScreenTest, AnOpenedGiftPaysAfterItsAnimationAndTheNextBoxStaysClosed) {
    Show(Data(GameProgressItemType::Gift, 0, 0.25f));
    Press(screen().collectRewardButton.get());  // the ad pays: coins times two
    RunFor(1.3f);
    EXPECT_EQ(Earned(), 60 * 5);
    Animator& box = *gift().giftAnimator;
    EXPECT_EQ(box.currentState(), GiftView::kIdleState);
    Press(gift().openButton.get());
    EXPECT_FALSE(Shown(gift().openButton.get()));
    RunFor(0.05f);
    EXPECT_EQ(box.currentState(), GiftView::kOpenedState);
    // With the 0.05 above, this stops 3.7 s after the press, when the gift has paid nothing yet;
    // 0.1 s later it has. The balance is then up by 75 units at five coins, so 375.
    RunFor(2.5f + 1.15f);
    EXPECT_EQ(Earned(), 60 * 5);
    RunFor(0.1f);
    EXPECT_EQ(Earned(), (60 + 15) * 5);
    EXPECT_TRUE(Shown(screen().claimCharacterViewRef));
    // Opened before its decline delay ran out, the gift never offered to be left.
    EXPECT_FALSE(Shown(gift().declineButton.get()));

    // The next gift level's box is closed again and stays so.
    screen().gameObject().SetActive(false);
    // Show() would launch a new scene and leave `box` behind with the old one, so the screen is
    // opened again through the controller. The ads still pay, as the first Show() set them.
    Find("Canvas").GetComponent<UIController>()->ShowResultScreen(
        Data(GameProgressItemType::Gift, 0, 0.25f));
    Press(screen().collectRewardButton.get());
    RunFor(1.3f);
    RunFor(0.5f);
    EXPECT_EQ(box.currentState(), GiftView::kIdleState);
}

// The ad is taken at 1 s, with the no-thanks button still to come. The waits add up to 4.3 s, past
// its delay of about three, so a timer left running would have switched the button on by the end.
TEST_F(ResultScreenTest, ACollectBeforeTheNoThanksDelayHidesTheOfferForGood) {
    Show(Data(GameProgressItemType::NotCompleted, 0, 0.25f));
    RunFor(1);
    Press(screen().collectRewardButton.get());
    EXPECT_FALSE(Shown(coins().noThanksButton.get()));
    EXPECT_FALSE(Shown(coins().collectButton.get()));
    RunFor(1.3f);
    EXPECT_EQ(Earned(), 60 * 5);
    EXPECT_FALSE(Shown(screen().collectRewardViewRef));
    RunFor(2);
    // Reads the button's own flag, as its view is hidden by now and Shown() would give false
    // either way.
    EXPECT_FALSE(coins().noThanksButton->gameObject().activeSelf());
}

TEST_F(ResultScreenTest, AnUnavailableAdLeavesTheScreenWhereItWas) {
    Show(Data(GameProgressItemType::NotCompleted, 0, 0.25f), false);
    Press(screen().collectRewardButton.get());
    RunFor(2);
    EXPECT_EQ(Earned(), 0);
    EXPECT_TRUE(Shown(coins().collectButton.get()));
    TakeCoinsWithoutAd();
    EXPECT_EQ(Earned(), 30 * 5);
    // The speed-up offer does nothing more on a second press; next follows.
    RunFor(1.05f);
    // The speed-up offer comes once the progress animation of about a second is over. Next stays
    // hidden at first and is there 3.05 s later, so a player without an ad still gets on.
    ASSERT_TRUE(Shown(progress().speedUpProgressButton.get()));
    Press(progress().speedUpProgressButton.get());
    Press(progress().speedUpProgressButton.get());
    EXPECT_EQ(GameDataRepository<std::string>::GetInt("adsLevels", 0), 0);
    EXPECT_FALSE(Shown(progress().nextButton.get()));
    RunFor(3.05f);
    EXPECT_TRUE(Shown(progress().nextButton.get()));
    Press(progress().nextButton.get());
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
}

// A level that moves the share from 0.2 to 0.4 is worth 0.2, and two such levels for the ad make
// the 40% of the label.
TEST_F(ResultScreenTest, TheSpeedUpOfferNamesTheShareOfItsLevels) {
    Show(Data(GameProgressItemType::NotCompleted, 0.2f, 0.4f, 2));
    TakeCoinsWithoutAd();
    EXPECT_EQ(progress().countText->text, "Add +40%");
}

// A share that ends at 1 leads to the reveal in place of the speed-up offer. After the animation
// the completed label goes first, while the progress view is still there; 0.25 s later the new
// character replaces it. No ContinueGame is raised yet, since the reveal waits for the player's
// choice.
TEST_F(ResultScreenTest, ALevelThatReachesACharacterRevealsIt) {
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    TakeCoinsWithoutAd();
    EXPECT_TRUE(Shown(screen().claimCharacterViewRef));
    RunFor(1.05f);  // the progress animation
    EXPECT_FALSE(Shown(progress().speedUpProgressButton.get()));
    EXPECT_FALSE(Shown(screen().levelCompletedLabel.get()));
    EXPECT_TRUE(Shown(screen().claimCharacterViewRef));
    RunFor(0.25f);
    EXPECT_FALSE(Shown(screen().claimCharacterViewRef));
    EXPECT_TRUE(Shown(screen().newCharacterViewRef));
    EXPECT_EQ(reveal().type(), C::Pepper_Yellow);
    EXPECT_FALSE(Shown(reveal().noThanksButton.get()));
    EXPECT_TRUE(continued.seen.empty());
}

// The reveal stages the character's own skin, playing its opening animation
// among confetti, and puts the stage away with the view.
TEST_F(ResultScreenTest, TheRevealStagesTheCharactersSkinOpening) {
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    engine().scene().SetDrawn(true);  // the particles play only where they are drawn
    auto& skins = *reveal().skinController;
    GameObject& stage = skins.transform().root()->gameObject();
    EXPECT_FALSE(stage.activeInHierarchy());
    TakeCoinsWithoutAd();
    // The progress animation takes 1.05 s and the change to the reveal 0.25 s, which leaves 0.05 s
    // to spare. The tests below wait the same sum.
    RunFor(1.35f);
    ASSERT_TRUE(Shown(screen().newCharacterViewRef));
    EXPECT_TRUE(stage.activeInHierarchy());
    ASSERT_NE(skins.currentSkin.get(), nullptr);
    EXPECT_EQ(skins.currentSkin->name, "Skin_Pepper_Yellow");
    EXPECT_TRUE(skins.currentSkin->activeInHierarchy());
    EXPECT_EQ(skins.CurrentAnimator()->currentState(), "Opening");
    EXPECT_GT(screen().newCharacterParticleSystem->particleCount(), 10);
    // Far from the race camera's view.
    const Vector3 seen =
        manager().Cam()->GetComponent<Camera>()->WorldToViewportPoint(skins.transform().position());
    EXPECT_TRUE(seen.z < 0 || seen.z > 1000 || seen.x < 0 || seen.x > 1);
    WaitForNoThanks();
    Press(reveal().noThanksButton.get());
    EXPECT_FALSE(stage.activeInHierarchy());
}

// Declining does not lose the character: the store has it opened but delayed, where a claim leaves
// it opened and not delayed. Both ways end the screen with the same event.
TEST_F(ResultScreenTest, DecliningANewCharacterOpensItWaitingForItsClaimAndGoesOn) {
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    TakeCoinsWithoutAd();
    RunFor(1.35f);
    WaitForNoThanks();
    Press(reveal().noThanksButton.get());
    EXPECT_TRUE(StoreController::IsOpenned(C::Pepper_Yellow));
    EXPECT_TRUE(StoreController::IsDelayed(C::Pepper_Yellow));
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
}

TEST_F(ResultScreenTest, ClaimingANewCharacterSelectsItAndGoesOn) {
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    EventRecorder<StoreControllerEvent, CharacterType> selected;
    selected.Listen(StoreControllerEvent::OnCharacterSelected);
    TakeCoinsWithoutAd();
    RunFor(1.35f);
    Press(reveal().claimButton.get());
    EXPECT_TRUE(StoreController::IsOpenned(C::Pepper_Yellow));
    EXPECT_FALSE(StoreController::IsDelayed(C::Pepper_Yellow));
    EXPECT_EQ(selected.seen, std::vector<CharacterType>{C::Pepper_Yellow});
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
    EXPECT_FALSE(Find("ResultScreen").activeSelf());
}

// The ad's ten levels are stored and added to level 1, which gives level 11. The old end of the
// bar, 0.5, becomes its new start and 1 its new end; the animation runs again, and the reveal
// opens after the usual 1.05 and 0.25 s.
TEST_F(ResultScreenTest, ASpeedUpThatCrossesTheThresholdOffersTheCharacter) {
    // Level 1 with ten levels more is past the first threshold of the levels group.
    Show(Data(GameProgressItemType::NotCompleted, 0.25f, 0.5f, 10));
    TakeCoinsWithoutAd();
    RunFor(1.05f);
    Press(progress().speedUpProgressButton.get());
    EXPECT_EQ(GameDataRepository<std::string>::GetInt("adsLevels", 0), 10);
    EXPECT_EQ(manager().GetStoreController()->GetCurrentLevel(), 11);
    EXPECT_EQ(screen().setupData().prevCharacterProrgess, 0.5f);
    EXPECT_EQ(screen().setupData().currentCharacterProrgess, 1.0f);
    RunFor(1.05f + 0.25f);
    EXPECT_TRUE(Shown(screen().newCharacterViewRef));
    EXPECT_FALSE(Shown(screen().claimCharacterViewRef));
}

TEST_F(ResultScreenTest, ASpeedUpBelowTheThresholdContinuesAndIsNotOfferedAgain) {
    Show(Data(GameProgressItemType::NotCompleted, 0, 0.25f, 1));
    TakeCoinsWithoutAd();
    RunFor(1.05f);
    Press(progress().speedUpProgressButton.get());
    const float after = screen().setupData().currentCharacterProrgess;
    EXPECT_GT(after, 0.25f);
    EXPECT_LT(after, 1.0f);
    EXPECT_FALSE(Shown(progress().speedUpProgressButton.get()));
    EXPECT_FALSE(Shown(progress().continueAfterAdsButton.get()));
    // The bar is animated a second time for the added share, and the button to continue shows up
    // when that is done. It takes the place of next, which stays hidden through the 3.05 s that
    // would otherwise bring it.
    RunFor(1.05f);
    EXPECT_TRUE(Shown(progress().continueAfterAdsButton.get()));
    EXPECT_FALSE(Shown(progress().speedUpProgressButton.get()));
    RunFor(3.05f);
    EXPECT_FALSE(Shown(progress().nextButton.get()));
    // The offer is spent: pressed by an authored binding, it asks no second ad.
    progress().OnSpeedUpProgressClicked();
    EXPECT_EQ(GameDataRepository<std::string>::GetInt("adsLevels", 0), 1);
    Press(progress().continueAfterAdsButton.get());
    EXPECT_EQ(continued.seen, std::vector<bool>{true});
}

// What the audio device would be playing, from the mixer.
class HeardClips {
  public:
    // The mixer is shared by the whole process, so clips left by an earlier test are cleared
    // first. The tests make this object before Show(), so it is attached when the first sound
    // starts.
    HeardClips() {
        mixer_.Clear();
        mixer_.SetOutputRate(AudioClip::kSampleRate);
        mixer_.SetAttached(true);
    }
    // Runs when the test's body ends, also after a failed ASSERT, so the shared mixer does not
    // stay attached for the next test.
    ~HeardClips() {
        mixer_.SetAttached(false);
        mixer_.Clear();
    }
    bool Playing(const std::string& name) const {
        const std::vector<std::string> names = mixer_.PlayingClips();
        return std::count(names.begin(), names.end(), name) > 0;
    }

  private:
    audio::AudioMixer& mixer_ = audio::AudioMixer::Instance();
};

int Count(const HapticsCapture& haptics, HapticPulse pulse) {
    return static_cast<int>(std::count(haptics.pulses().begin(), haptics.pulses().end(), pulse));
}

// Sound and pulse belong to the reveal, not to the progress before it: 1 s into the progress view
// there is neither, 0.35 s later both. Four more seconds show that the pulse does not come again.
TEST_F(ResultScreenTest, TheRevealIsHeardAndFeltOnce) {
    HeardClips heard;
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    // The runner, on no course, would fall and die with a long pulse of its own.
    player().gameObject().SetActive(false);
    HapticsCapture haptics;
    TakeCoinsWithoutAd();
    RunFor(1.0f);
    EXPECT_EQ(Count(haptics, HapticPulse::Long), 0);
    EXPECT_FALSE(heard.Playing("new character"));
    RunFor(0.35f);
    ASSERT_TRUE(Shown(screen().newCharacterViewRef));
    EXPECT_TRUE(heard.Playing("new character"));
    EXPECT_EQ(Count(haptics, HapticPulse::Long), 1);
    RunFor(4);
    EXPECT_EQ(Count(haptics, HapticPulse::Long), 1);
}

TEST_F(ResultScreenTest, CollectedCoinsFlyIntoTheCoinCounter) {
    input::SetScreenSize(1080, 2340);
    HapticsCapture haptics;
    Show(Data(GameProgressItemType::NotCompleted, 0, 0.25f));
    WaitForNoThanks();
    CollectionEmiter& flight = *screen().collectionEmiter;
    // With no coins the loop below would check nothing, and the pulse count would match at 0.
    ASSERT_FALSE(flight.animatedParticles.empty());
    Press(coins().noThanksButton.get());
    // The flight starts within the click. At 1.2 s its coins have landed, and by 1.3 s, when the
    // payment is in, it is hidden again.
    EXPECT_TRUE(flight.gameObject().activeInHierarchy());
    RunFor(1.2f);
    // Each coin has landed on the counter's coin, with a short pulse.
    const ui::Rect counter =
        ui::RectOf(Find("CoinsView").transform().Find("Coin")->gameObject()).screenRect();
    for (const Ref<AnimatedParticle>& coin : flight.animatedParticles) {
        EXPECT_FALSE(coin->isActive);
        EXPECT_TRUE(counter.Contains(ui::RectOf(*coin).screenRect().center()));
    }
    EXPECT_EQ(Count(haptics, HapticPulse::Short),
              static_cast<int>(flight.animatedParticles.size()));
    RunFor(0.1f);
    EXPECT_FALSE(flight.gameObject().activeInHierarchy());
}

TEST_F(ResultScreenTest, TheClosedGiftShakesAndTheOpenedOneLiftsItsLid) {
    HeardClips heard;
    Show(Data(GameProgressItemType::Gift, 0, 0.25f));
    TakeCoinsWithoutAd();
    ui::RectTransform& box = ui::RectOf(*gift().giftAnimator);
    ui::RectTransform& lid = ui::RectOf(box.transform().Find("Lid")->gameObject());
    const float closedLid = lid.anchoredPosition.y;
    float swing = 0;
    // The shake passes through the middle, so a single sample could read close to 0; the widest
    // offset to either side over 100 frames is taken.
    for (int i = 0; i < 100; ++i) {
        engine().RunFrames(1);
        swing = std::max(swing, std::fabs(box.anchoredPosition.x));
    }
    EXPECT_GT(swing, 5.0f);
    EXPECT_EQ(lid.anchoredPosition.y, closedLid);
    EXPECT_FALSE(heard.Playing("gift open"));
    Press(gift().openButton.get());
    RunFor(0.6f);
    EXPECT_TRUE(heard.Playing("gift open"));
    // 0.6 s into the opening its parts can be seen together: the lid more than 100 units up, the
    // coins switched on, and the box at exactly 0, with nothing left of the shake.
    EXPECT_GT(lid.anchoredPosition.y, closedLid + 100);
    EXPECT_EQ(box.anchoredPosition.x, 0.0f);
    EXPECT_TRUE(box.transform().Find("Coins")->gameObject().activeSelf());
}

// Texts the player reads come from the table: a label either shows a key of
// the table or starts out empty or with a number, for the code to fill.
TEST_F(ResultScreenTest, EveryTextOfTheScreenComesFromTheTableOrTheCode) {
    // Launched but not opened through Show(), so the labels still hold the scene's own texts and
    // not those filled in from a level's data.
    Launch();
    int localized = 0;
    for (ui::Text* text : Find("ResultScreen").GetComponentsInChildren<ui::Text>(true)) {
        SCOPED_TRACE(text->gameObject().name);
        if (auto* label = text->GetComponent<LocalizedLabel>()) {
            ++localized;
            EXPECT_NE(LocalizationManager::Text(label->localization.key),
                      LocalizationManager::instance()->missingTextString);
        } else {
            EXPECT_EQ(text->text.find_first_not_of("0123456789"), std::string::npos) << text->text;
        }
    }
    EXPECT_GE(localized, 12);
}

TEST_F(ResultScreenTest, TheNewCharacterHeadlineIsOneLineAboveTheStrip) {
    input::SetScreenSize(1080, 2340);
    Show(Data(GameProgressItemType::NotCompleted, 0.75f, 1));
    TakeCoinsWithoutAd();
    RunFor(1.35f);
    ASSERT_TRUE(Shown(screen().newCharacterViewRef));
    ui::Text& title = *screen()
                           .newCharacterViewRef->transform()
                           .Find("Title")
                           ->gameObject()
                           .GetComponent<ui::Text>();
    EXPECT_EQ(title.text, "New character!");
    EXPECT_EQ(title.Lines().size(), 1u);
    const ui::Rect strip = ui::RectOf(*screen().progressViewRef).screenRect();
    const ui::Rect headline = ui::RectOf(title).screenRect();
    // Having no area in common would also be true of a title below the strip or beside it, so the
    // heights are compared as well.
    EXPECT_EQ(headline.Intersect(strip).width * headline.Intersect(strip).height, 0.0f);
    EXPECT_GT(headline.y, strip.y);  // above it (y counts up)
}

// Reaches the screen without Show(): raised events stand in for the jewels and the finish of a
// course. Two jewels make ten coins, and the reward is not in the balance until it is taken.
TEST_F(ResultScreenTest, AWonLevelEndsOnTheScreenAndPaysItsReward) {
    Launch();
    manager().StartGame();
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 2);
    GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
        LevelSystemEvent::LevelCompleted, &player());
    // The camera's finishing move, then the screen switcher's delay.
    for (int i = 0; i < 200 && !Find("ResultScreen").activeSelf(); ++i) {
        RunFor(0.05f);
    }
    ASSERT_TRUE(Find("ResultScreen").activeSelf());
    // The test knows the reward by its range, 20 to 49, so it is read back from the screen. A
    // reward of 30 would take the balance from 10 to 160.
    const int reward = screen().setupData().rewardValue;
    EXPECT_GE(reward, 20);
    EXPECT_LT(reward, 50);
    EXPECT_EQ(manager().Coins(), 10);
    coinsBefore = 10;
    TakeCoinsWithoutAd();
    EXPECT_EQ(manager().Coins(), 10 + reward * 5);
}

// --- The level strip ------------------------------------------------------

struct ItemLooks {
    GameProgressItemType type;
    bool current;
    // Whether the number label is enabled, which is apart from its text: a current completed item
    // has it on but empty, a gift has it off with the number set.
    bool label;
    std::string text;
    bool foreground;
    // Names one of the view's three colours; a string other than "current" and "completed" is
    // taken as the not-completed one. It is checked on a disabled foreground too.
    const char* colour;
    bool icon;
    bool giftMark;
};

class LevelItemLooksTest : public GameSceneTest, public ::testing::WithParamInterface<ItemLooks> {};

TEST_P(LevelItemLooksTest, AnItemShowsItsTypeAndWhetherItIsCurrent) {
    const ItemLooks& c = GetParam();
    Launch();
    // The third view gets the number 9, which differs from its place in the strip, so a 9 in the
    // label has to come from the data.
    LevelItemView& item = *Find("LevelStrip").GetComponent<ProgressView>()->levelItemViews[2];
    item.Setup({9, c.type, c.current});
    EXPECT_EQ(item.levelNumberLabel->enabled(), c.label);
    EXPECT_EQ(item.levelNumberLabel->text, c.text);
    EXPECT_EQ(item.foregroundImage->enabled(), c.foreground);
    const std::string colour = c.colour;
    const Color expected = colour == "current"     ? item.currentLevelColor
                           : colour == "completed" ? item.completedLevelColor
                                                   : item.notCompletedLevelColor;
    EXPECT_EQ(item.foregroundImage->color, expected);
    EXPECT_EQ(item.iconImage->enabled(), c.icon);
    EXPECT_EQ(item.giftImage->enabled(), c.giftMark);
}

using T = GameProgressItemType;
// Three types, each as current and as not current. Being current turns the foreground on in the
// current colour. A completed item has its icon, a gift its mark and a not-completed one its
// number; a gift that is not current takes the completed colour.
INSTANTIATE_TEST_SUITE_P(
    Looks, LevelItemLooksTest,
    ::testing::Values(ItemLooks{T::Completed, false, false, "", true, "completed", true, false},
                      ItemLooks{T::Completed, true, true, "", true, "current", true, false},
                      ItemLooks{T::NotCompleted, false, true, "9", false, "notCompleted", false,
                                false},
                      ItemLooks{T::NotCompleted, true, true, "9", true, "current", false, false},
                      ItemLooks{T::Gift, false, false, "9", true, "completed", false, true},
                      ItemLooks{T::Gift, true, false, "9", true, "current", false, true}));

using ProgressStripTest = GameSceneTest;

// The bar's value is the current item's index over 5, the last index of six: index 2 gives 0.4 and
// index 5 gives 1.
TEST_F(ProgressStripTest, TheBarStandsAtTheCurrentItem) {
    Launch();
    ProgressView& strip = *Find("LevelStrip").GetComponent<ProgressView>();
    // The order matters: 5 comes last and leaves the bar at 1, which the check after the loop
    // expects to find unchanged.
    for (int current : {0, 2, 5}) {
        std::vector<LevelData> items;
        for (int i = 0; i < 6; ++i) {
            items.push_back({i + 1, i == 5 ? T::Gift : T::NotCompleted, i == current});
        }
        strip.Setup(items);
        EXPECT_FLOAT_EQ(strip.progressBar->value(), static_cast<float>(current) / 5) << current;
    }
    // Without a current item the bar keeps its place.
    strip.Setup(std::vector<LevelData>(6, LevelData{3, T::NotCompleted, false}));
    EXPECT_FLOAT_EQ(strip.progressBar->value(), 1.0f);
}

TEST_F(ProgressStripTest, FiveItemsForSixViewsIsAnError) {
    Launch();
    ProgressView& strip = *Find("LevelStrip").GetComponent<ProgressView>();
    // Caught by hand and not with EXPECT_THROW, so that the message can be compared. Without an
    // exception FAIL() reports it; one of another type would pass by this catch and fail the test.
    try {
        strip.Setup(std::vector<LevelData>(5));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "levelItemViews.count != itemsData");
    }
}

}  // namespace
}  // namespace kivo::testing
