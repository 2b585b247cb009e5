/*
 * Checks how the store decides which characters are open, what the next one costs and how far the
 * current level character has come. The cases build a one-object application through the fixture,
 * call the store or raise events on the process-wide GameEventsSystem, and read the outcome from
 * return values, stored flags and recorded events. Creation opens what the stored level has
 * earned. New selections are stored only from the first frame on, so cases that raise one run that
 * frame first. Flags live in the in-memory preferences, which outlast a new Create and are emptied
 * by SetUp and Fresh.
 */
#include "store/StoreController.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
#include "core/SystemTracker.h"
#include "match/GameManager.h"
#include "match/LevelSystem.h"
#include "platform/base/Format.h"
#include "platform/base/Random.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

using C = CharacterType;
using S = StoreItemViewState;

class StoreControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
        // A fixed seed makes a run repeatable. Fresh does not reset it, so RandomPurchase seeds
        // the generator again for each round.
        Random::InitState(3);
    }
    void TearDown() override {
        engine_.reset();
        SystemTracker::ClearAll();
    }

    // The store on the game manager's object. Coins group (Pepper, NONE,
    // Avocado, Sausage); levels group (A, B, C) = (Banana, Egg, Milk) at
    // thresholds (2, 5, 9). `tweak` runs before the store wakes.
    StoreController& Create(int storedLevel,
                            const std::function<void(StoreController&)>& tweak = {}) {
        // The assignment below would build the new Engine before destroying the old one, so the
        // old application is dropped first and two stores never share the event systems.
        // References returned by an earlier Create are dead from here on.
        engine_.reset();
        Preferences::SetInt("CurrentLevel", storedLevel);
        engine_ = std::make_unique<Engine>();
        // Waking waits until this scope closes at the return, so the store first runs with its
        // groups, its lists and the effect of `tweak` in place. The caller gets a store that is
        // awake but has had no frame.
        Scene::ConstructionScope scope(engine_->scene());
        GameObject& o = engine_->scene().CreateGameObject("GameManager");
        manager_ = &o.AddComponent<GameManager>();
        o.AddComponent<LevelSystem>();
        StoreController& store = o.AddComponent<StoreController>();
        store.defaultCharacterType = C::Pepper;
        store.storeGroupDatas = {
            {"Coins",
             {1, 1, 1, 1},
             {{C::Pepper, "p"}, {C::NONE, ""}, {C::Avocado, "a"}, {C::Sausage, "s"}},
             OpenMethod::Coins},
            {"Levels",
             {1, 1, 1, 1},
             {{C::Banana, "b"}, {C::Egg, "e"}, {C::Milk, "m"}},
             OpenMethod::Levels},
        };
        store.characterForLevelPriceProgression = {2, 5, 9};
        // In each of these three lists the entry is picked by n, the number of open characters of
        // the method; n = 0 and an n past the end both give the last entry. The first entries 900,
        // 70 and 9 are therefore never a right answer, which makes a wrong index stand out.
        store.characterForCoinsPriceProgression = {900, 100, 200};
        store.coinsForAdsProgression = {70, 10, 20, 30};
        store.progressForAdsProgression = {9, 1, 2};
        if (tweak) {
            tweak(store);
        }
        return store;
    }
    // The first frame: the store announces the stored selection and starts
    // storing new ones.
    void RunFirstFrame() { engine_->RunFrames(1); }
    // Valid only after Create: Fresh destroys the object and leaves the pointer as it was.
    GameManager& manager() { return *manager_; }
    // A new application over empty preferences, for the next case of a table.
    void Fresh() {
        engine_.reset();
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
    }

  private:
    std::unique_ptr<Engine> engine_;
    GameManager* manager_ = nullptr;
};

// Progress is the share of the current step already covered: (level - previous threshold) / (next
// threshold - previous threshold), with 0 as the start of the first step. Level 1 gives Banana 1 /
// 2, level 3 gives Egg (3 - 2) / (5 - 2) = 1/3, and level 8 gives Milk (8 - 5) / (9 - 5) = 0.75.
TEST_F(StoreControllerTest, LevelRuleOnThresholdsTwoFiveNine) {
    StoreController& store = Create(1);
    struct Case {
        int level;
        C type;
        float progress;
    };
    // Equal to a threshold: that character is reached, the next at 0; past the
    // last: the first level character at 0.
    const Case cases[] = {{1, C::Banana, 0.5f}, {2, C::Egg, 0.0f},   {3, C::Egg, 1.0f / 3},
                          {5, C::Milk, 0.0f},   {8, C::Milk, 0.75f}, {9, C::Banana, 0},
                          {40, C::Banana, 0},   {0, C::Banana, 0}};
    for (const Case& c : cases) {
        C type;
        float progress;
        store.GetCurrentCharacterProgress(c.level, type, progress);
        EXPECT_EQ(type, c.type) << c.level;
        EXPECT_NEAR(progress, c.progress, 1e-6) << c.level;
    }
}

// Threshold i opens the level character at position i. Level 5 reaches 2 and 5, which opens Banana
// and Egg and leaves Milk waiting for 9.
TEST_F(StoreControllerTest, ReachedThresholdsOpenTheirCharacters) {
    struct Case {
        int level;
        int adsLevels;
        std::vector<C> open;
        std::vector<C> closed;
    };
    const Case cases[] = {
        {1, 0, {C::Pepper}, {C::Banana, C::Egg, C::Milk}},
        {5, 0, {C::Pepper, C::Banana, C::Egg}, {C::Milk}},
        // Levels bought with advertisements count at creation.
        {3, 2, {C::Banana, C::Egg}, {C::Milk}},
        {9, 0, {C::Banana, C::Egg, C::Milk}, {}},
    };
    for (const Case& c : cases) {
        Fresh();
        // Stored after Fresh, which empties the preferences, and before Create, which counts it: 3
        // levels played plus 2 bought make 5, the threshold of Egg.
        Preferences::SetInt("adsLevels", c.adsLevels);
        StoreController& store = Create(c.level);
        for (C t : c.open) {
            EXPECT_TRUE(StoreController::IsOpenned(t)) << c.level << " " << EnumName(t);
        }
        for (C t : c.closed) {
            EXPECT_FALSE(StoreController::IsOpenned(t)) << c.level << " " << EnumName(t);
        }
        EXPECT_EQ(store.GetCurrentLevel(), c.level + c.adsLevels);
        EXPECT_EQ(store.HasCharacterToOpenForLevels(), !c.closed.empty()) << c.level;
    }
}

// No frame runs in this case: the store hears LevelCompleted as soon as it is awake, unlike
// selections, which it stores only from the first frame.
TEST_F(StoreControllerTest, LevelCompletedOpensWhatTheNewLevelReaches) {
    StoreController& store = Create(1);
    GameEventsSystem<LevelSystemEvent, int>::Instance().Raise(LevelSystemEvent::LevelCompleted, 5);
    EXPECT_TRUE(StoreController::IsOpenned(C::Egg));
    EXPECT_FALSE(StoreController::IsOpenned(C::Milk));
    // Extra levels from advertisements take part in the next opening.
    store.UpdatedAdsLevel(4);
    // The same payload now counts as 5 + 4 = 9 and reaches Milk.
    GameEventsSystem<LevelSystemEvent, int>::Instance().Raise(LevelSystemEvent::LevelCompleted, 5);
    EXPECT_TRUE(StoreController::IsOpenned(C::Milk));
    EXPECT_FALSE(StoreController::IsDelayed(C::Milk));
}

TEST_F(StoreControllerTest, ProgressForEachCharacter) {
    StoreController& store = Create(3);  // Banana open, Egg at 1/3
    EXPECT_EQ(store.GetProgressForCharacter(C::Banana), 1.0f);
    EXPECT_NEAR(store.GetProgressForCharacter(C::Egg), 1.0f / 3, 1e-6);
    EXPECT_EQ(store.GetProgressForCharacter(C::Milk), 0.0f);
    EXPECT_EQ(store.GetProgressForCharacter(C::Avocado), 0.0f);
}

TEST_F(StoreControllerTest, PriceListsAreIndexedByOpenCharactersOfTheMethod) {
    struct Case {
        std::vector<C> open;  // besides the default, Banana (a level character)
        std::vector<int> list;
        int price;
    };
    // Coin characters: Pepper, Avocado, Sausage.
    const Case cases[] = {
        {{}, {900, 100, 200}, 200},                                   // n = 0: the last entry
        {{C::Pepper}, {900, 100, 200}, 100},                          // inside
        {{C::Pepper, C::Avocado}, {900, 100, 200}, 200},              // the last entry by index
        {{C::Pepper, C::Avocado, C::Sausage}, {900, 100, 200}, 200},  // past the end
        {{C::Pepper, C::Avocado, C::Sausage}, {900, 100, 200, 300, 400}, 300},
        {{C::Pepper}, {5}, 5},
        // (Avocado waits for its claim and counts.) Level characters do not count.
        {{C::Pepper, C::Egg, C::Milk}, {900, 100, 200}, 100},
    };
    for (const Case& c : cases) {
        Fresh();
        // Banana takes the place of Pepper as the default, so no coin character starts open and
        // the row for n = 0 is possible.
        StoreController& store =
            Create(1, [](StoreController& s) { s.defaultCharacterType = C::Banana; });
        for (C t : c.open) {
            StoreController::OpenCharacter(t, t == C::Avocado);
        }
        EXPECT_EQ(store.GetPriceFromList(c.list, OpenMethod::Coins), c.price) << c.open.size();
    }
    // Each price reads its own list, counted over its own method: one coin
    // character (Pepper) and one level character (Banana) open.
    Fresh();
    // Level 2 reaches the first threshold and opens Banana, while Pepper is open as the default.
    // With n = 1 for both methods the three lists give 100, 10 and 1.
    StoreController& store = Create(2);
    EXPECT_EQ(store.GetNextPriceForRandomCharacter(), 100);
    EXPECT_EQ(store.GetNextPriceForAdsInStore(), 10);
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 1);
}

// A waiting character carries two flags, open and delayed. The open flag decides its state and its
// weight in the prices; the delayed flag keeps it from being stored as the selection until a
// second OpenCharacter call with false claims it.
TEST_F(StoreControllerTest, AWaitingCharacterIsOpenButNotSelectable) {
    StoreController& store = Create(1);
    // Before this frame no selection is stored at all, so the refusals below would prove nothing
    // without it.
    RunFirstFrame();
    StoreController::OpenCharacter(C::Egg, true);
    EXPECT_EQ(store.GetCharacterState(C::Egg), S::Open);
    EXPECT_TRUE(StoreController::IsOpenned(C::Egg));
    EXPECT_TRUE(StoreController::IsDelayed(C::Egg));
    EXPECT_TRUE(store.HasCharacterToOpenForAds());
    C waiting = C::NONE;
    EXPECT_TRUE(StoreController::GetDelayedCharacter(waiting));
    EXPECT_EQ(waiting, C::Egg);
    // Counts as open for the prices.
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 1);

    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, C::Egg);
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper);
    // A closed character is not stored either; an open one is.
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, C::Milk);
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper);

    // The claim clears the flag and the character can be selected.
    EventRecorder<StoreControllerEvent, CharacterType> opened;
    // Listening starts after the character began to wait, so the list holds only what the claim
    // announces.
    opened.Listen(StoreControllerEvent::OnCharacterOpenned);
    StoreController::OpenCharacter(C::Egg, false);
    EXPECT_FALSE(StoreController::IsDelayed(C::Egg));
    EXPECT_FALSE(store.HasCharacterToOpenForAds());
    EXPECT_EQ(opened.seen, std::vector<C>{C::Egg});
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, C::Egg);
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Egg);
}

TEST_F(StoreControllerTest, DelayedOpeningAnnouncesTheWaitInstead) {
    Create(1);
    EventRecorder<StoreControllerEvent, CharacterType> opened, delayed;
    opened.Listen(StoreControllerEvent::OnCharacterOpenned);
    delayed.Listen(StoreControllerEvent::OnDelayedCharacterOpen);
    StoreController::OpenCharacter(C::Milk, true);
    EXPECT_TRUE(opened.seen.empty());
    EXPECT_EQ(delayed.seen, std::vector<C>{C::Milk});
}

// A purchase takes the price, stores the remaining coins and opens the character with no claim
// pending, or it does none of this and returns false. With only Pepper open the price is list[1] =
// 100, so 150 coins leave 50; with Avocado open as well it is list[2] = 200, and 250 coins leave
// 50.
TEST_F(StoreControllerTest, RandomPurchase) {
    struct Case {
        const char* what;
        std::vector<C> alsoOpen;
        int coins;
        bool bought;
        C opened;
        int coinsAfter;
    };
    // Pepper is open; the price is 100 with one coin character open, 200 with two.
    const Case cases[] = {
        {"two candidates: the first in group order", {}, 150, true, C::Avocado, 50},
        {"exact coins leave 0", {}, 100, true, C::Avocado, 0},
        {"one left: that one", {C::Avocado}, 250, true, C::Sausage, 50},
        {"not enough coins", {}, 99, false, C::NONE, 99},
        {"nothing to buy", {C::Avocado, C::Sausage}, 1000, false, C::NONE, 1000},
    };
    for (const Case& c : cases) {
        // Each row runs with four seeds and expects one and the same outcome, so the result must
        // not vary with the draw.
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            Fresh();
            Random::InitState(seed);
            StoreController& store = Create(1);
            for (C t : c.alsoOpen) {
                StoreController::OpenCharacter(t, false);
            }
            manager().SetCoins(c.coins);
            EventRecorder<StoreControllerEvent, CharacterType> opened;
            opened.Listen(StoreControllerEvent::OnCharacterOpenned);
            const std::vector<C> closedBefore =
                store.GetArrayOfCharacterTypesWith(S::Closed, OpenMethod::Coins);

            EXPECT_EQ(store.OpenRandomCharacter(), c.bought) << c.what;
            EXPECT_EQ(manager().Coins(), c.coinsAfter) << c.what;
            // The default of -1 tells a missing key from a stored 0, which the row with exact
            // coins expects.
            EXPECT_EQ(Preferences::GetInt("CoinsCount", -1), c.coinsAfter) << c.what;
            if (c.bought) {
                EXPECT_EQ(opened.seen, std::vector<C>{c.opened}) << c.what;
                EXPECT_TRUE(StoreController::IsOpenned(c.opened)) << c.what;
                EXPECT_FALSE(StoreController::IsDelayed(c.opened)) << c.what;
            } else {
                EXPECT_TRUE(opened.seen.empty()) << c.what;
                EXPECT_EQ(store.GetArrayOfCharacterTypesWith(S::Closed, OpenMethod::Coins),
                          closedBefore)
                    << c.what;
            }
        }
    }
}

TEST_F(StoreControllerTest, CanOpenCharacterForCoinsNeedsACandidateAndThePrice) {
    StoreController& store = Create(1);
    EXPECT_FALSE(store.CanOpenCharacterForCoins(99));
    EXPECT_TRUE(store.CanOpenCharacterForCoins(100));
    StoreController::OpenCharacter(C::Avocado, false);
    StoreController::OpenCharacter(C::Sausage, false);
    EXPECT_FALSE(store.HasCharacterToOpenForCoins());
    EXPECT_FALSE(store.CanOpenCharacterForCoins(100000));
}

TEST_F(StoreControllerTest, FirstLaunchWithNothingStored) {
    StoreController& store =
        Create(1, [](StoreController& s) { s.defaultCharacterType = C::Avocado; });
    // Open before anything else runs; the default is not the selection.
    EXPECT_TRUE(StoreController::IsOpenned(C::Avocado));
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper);
    // Both recorders have to be in place before the first frame, because the announcements come
    // during it. Avocado already got its flag at creation, yet its opening is announced only here.
    EventRecorder<StoreControllerEvent, CharacterType> opened, selected;
    opened.Listen(StoreControllerEvent::OnCharacterOpenned);
    selected.Listen(StoreControllerEvent::OnCharacterSelected);
    // The game manager announces the first launch before its first frame ends.
    RunFirstFrame();
    EXPECT_EQ(opened.seen, std::vector<C>{C::Avocado});
    EXPECT_EQ(selected.seen, std::vector<C>{C::Pepper});
    EXPECT_EQ(Preferences::GetInt("IsFirstLaunch", 1), 0);
}

TEST_F(StoreControllerTest, AStoredSelectionThatNamesNoCharacterReadsAsPepper) {
    StoreController& store = Create(1);
    // 17 is the first value past the characters and 16, tested below, is the last valid one, so
    // together they fix the upper edge of the range.
    for (int stored : {-1, 17, 99}) {
        GameDataRepository<GameDataKeys>::SaveInt(GameDataKeys::LastSelectedCharacter, stored);
        EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper) << stored;
    }
    GameDataRepository<GameDataKeys>::SaveInt(GameDataKeys::LastSelectedCharacter, 16);
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper_Yellow);
}

TEST_F(StoreControllerTest, DebugSwitches) {
    // Open all: every state is Open and prices count every character, but the
    // stored flags and the selection rule stay as they are.
    StoreController& store =
        Create(1, [](StoreController& s) { s.settings.debug_shouldOpenAll = true; });
    RunFirstFrame();
    EXPECT_EQ(store.GetCharacterTypesListInState(false), std::vector<C>{});
    // The list is not drawn from the two groups, which hold only six characters between them.
    EXPECT_EQ(store.GetCharacterTypesListInState(true).size(), 17u);
    EXPECT_FALSE(StoreController::IsOpenned(C::Milk));
    EXPECT_FALSE(store.HasCharacterToOpenForCoins());
    EXPECT_FALSE(store.HasCharacterToOpenForLevels());
    EXPECT_EQ(store.GetNextPriceForRandomCharacter(), 200);  // 3 open: past the end
    EXPECT_EQ(store.GetProgressForCharacter(C::Milk), 1.0f);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, C::Milk);
    EXPECT_EQ(store.GetLastSelectedCharacter(), C::Pepper);

    // Clear progress: every flag but the default's open flag goes.
    StoreController::OpenCharacter(C::Milk, true);
    // Pepper is made to wait as well, so clearing has to drop its delayed flag and still keep its
    // open flag.
    StoreController::OpenCharacter(C::Pepper, true);
    // There is no Fresh in between: the flags set above must still be in the preferences for the
    // new store to clear. `store` refers to a destroyed object from here on, so the checks use
    // static calls.
    Create(1, [](StoreController& s) { s.settings.debug_shouldClearCharacterProgress = true; });
    EXPECT_FALSE(StoreController::IsOpenned(C::Milk));
    EXPECT_FALSE(StoreController::IsDelayed(C::Milk));
    EXPECT_TRUE(StoreController::IsOpenned(C::Pepper));
    EXPECT_FALSE(StoreController::IsDelayed(C::Pepper));
}

TEST_F(StoreControllerTest, StoreShownAnnouncesProgressThenTheSelection) {
    StoreController& store = Create(3);
    RunFirstFrame();
    // Avocado must be open and claimed, or the selection raised next would not be stored.
    StoreController::OpenCharacter(C::Avocado, false);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
        StoreControllerEvent::OnCharacterSelected, C::Avocado);
    // One vector collects both kinds of event, because the case is about their order and two
    // separate recorders could not show it.
    std::vector<std::string> order;
    float progressSeen = -1;
    auto progress =
        EventHandler<CharacterProgress>::Bind(this, "progress", [&](const CharacterProgress& p) {
            order.push_back("progress " + EnumName(p.type));
            progressSeen = p.progress;
        });
    auto opened = EventHandler<CharacterType>::Bind(
        this, "opened", [&](CharacterType t) { order.push_back("opened " + EnumName(t)); });
    GameEventsSystem<StoreControllerEvent, CharacterProgress>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterProgressUpdated, progress, true);
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterOpenned, opened, true);
    store.UpdatedAdsLevel(1);  // effective level 4: Egg at 2/3
    // Level 3 + 1 = 4 gives (4 - 2) / (5 - 2) = 2/3. The selection comes second and arrives as
    // OnCharacterOpenned, so a view that has just shown the progress ends on the selected
    // character.
    store.OnStoreShowed();
    EXPECT_EQ(order, (std::vector<std::string>{"progress Egg", "opened Avocado"}));
    EXPECT_NEAR(progressSeen, 2.0f / 3, 1e-6);
}

TEST_F(StoreControllerTest, AuthoredListsThatTheLevelRuleCannotUseAreErrors) {
    // Only a first threshold of 0 gives a step of 0 (at a level below it).
    StoreController& store = Create(1, [](StoreController& s) {
        s.characterForLevelPriceProgression = {0, 5, 9};
    });
    C type;
    float progress;
    try {
        // The first step starts at 0, so a first threshold of 0 makes the divisor 0 - 0 = 0. Level
        // -1 lies below that threshold and therefore lands in this step.
        store.GetCurrentCharacterProgress(-1, type, progress);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "characterForLevelPriceProgression[i] - characterForLevelPriceProgression[i - "
                     "1]");
    }
    // The lists are read at each call, so a change to a live store takes effect at once. Here one
    // threshold stands against three level characters.
    store.characterForLevelPriceProgression = {2};
    EXPECT_THROW(store.GetCurrentCharacterProgress(1, type, progress), std::runtime_error);
    // Dropping the Levels group leaves no character that opens by level. The threshold list is
    // still {2}, yet the error names the missing characters.
    store.storeGroupDatas.pop_back();
    try {
        store.GetCurrentCharacterProgress(1, type, progress);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "types.Count == 0");
    }
}

TEST_F(StoreControllerTest, IconsComeFromTheFirstGroupHoldingTheType) {
    StoreController& store = Create(1);
    EXPECT_EQ(store.GetIconForCharacterType(C::Egg), "e");
    // Orange is in neither group, so the search finds nothing and gives an empty icon instead of
    // an error.
    EXPECT_EQ(store.GetIconForCharacterType(C::Orange), "");
    EXPECT_EQ(store.GetIconForCharacterType(C::NONE), "");
}

}  // namespace
}  // namespace kivo::testing
