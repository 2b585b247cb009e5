#include "store/StoreController.h"

#include <gtest/gtest.h>

#include "core/SystemTracker.h"
#include "match/LevelSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Engine.h"

namespace kivo::testing {
namespace {

using C = CharacterType;

class StoreControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        Preferences::OpenInMemory();
    }
    void TearDown() override { SystemTracker::ClearAll(); }

    // Levels group (A, B, C) = (Banana, Egg, Milk) at thresholds (2, 5, 9).
    StoreController& Create(int storedLevel, std::vector<int> thresholds = {2, 5, 9}) {
        Preferences::SetInt("CurrentLevel", storedLevel);
        Scene::ConstructionScope scope(engine.scene());
        GameObject& o = engine.scene().CreateGameObject("Store");
        o.AddComponent<LevelSystem>();
        StoreController& store = o.AddComponent<StoreController>();
        store.defaultCharacterType = C::Pepper;
        store.storeGroupDatas = {
            {"Coins",
             {1, 1, 1, 1},
             {{C::Pepper, "p"}, {C::NONE, ""}, {C::Avocado, "a"}},
             OpenMethod::Coins},
            {"Levels",
             {1, 1, 1, 1},
             {{C::Banana, "b"}, {C::Egg, "e"}, {C::Milk, "m"}},
             OpenMethod::Levels},
        };
        store.characterForLevelPriceProgression = std::move(thresholds);
        store.progressForAdsProgression = {9, 1, 2};
        return store;
    }

    Engine engine;
};

TEST_F(StoreControllerTest, ProgressTowardsTheNextLevelCharacter) {
    StoreController& store = Create(1);
    struct Case {
        int level;
        C type;
        float progress;
    };
    const Case cases[] = {{1, C::Banana, 0.5f}, {2, C::Egg, 0.0f}, {3, C::Egg, 1.0f / 3},
                          {8, C::Milk, 0.75f},  {9, C::Banana, 0}, {0, C::Banana, 0}};
    for (const Case& c : cases) {
        C type;
        float progress;
        store.GetCurrentCharacterProgress(c.level, type, progress);
        EXPECT_EQ(type, c.type) << c.level;
        EXPECT_NEAR(progress, c.progress, 1e-6) << c.level;
    }
}

TEST_F(StoreControllerTest, ReachedThresholdsOpenTheirCharactersAtCreation) {
    Create(5);
    EXPECT_TRUE(StoreController::IsOpenned(C::Pepper));  // the default, always
    EXPECT_TRUE(StoreController::IsOpenned(C::Banana));
    EXPECT_TRUE(StoreController::IsOpenned(C::Egg));
    EXPECT_FALSE(StoreController::IsOpenned(C::Milk));
}

TEST_F(StoreControllerTest, PriceListsAreIndexedByOpenCharactersOfTheMethod) {
    StoreController& store = Create(1);
    // None open: the last entry.
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 2);
    StoreController::OpenCharacter(C::Banana, false);
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 1);
    // A character waiting for its claim counts as open.
    StoreController::OpenCharacter(C::Egg, true);
    EXPECT_TRUE(StoreController::IsDelayed(C::Egg));
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 2);
    StoreController::OpenCharacter(C::Milk, false);
    EXPECT_EQ(store.GetCurrentCharacterAdsSpeedUp(), 2);
}

TEST_F(StoreControllerTest, IconsComeFromTheFirstGroupHoldingTheType) {
    StoreController& store = Create(1);
    EXPECT_EQ(store.GetIconForCharacterType(C::Egg), "e");
    EXPECT_EQ(store.GetIconForCharacterType(C::Sausage), "");
    EXPECT_EQ(store.GetIconForCharacterType(C::NONE), "");
}

TEST_F(StoreControllerTest, AuthoredListsThatTheLevelRuleCannotUseAreErrors) {
    // Only a first threshold of 0 gives a step of 0 (at a level below it).
    StoreController& store = Create(1, {0, 5, 9});
    C type;
    float progress;
    try {
        store.GetCurrentCharacterProgress(-1, type, progress);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "characterForLevelPriceProgression[i] - characterForLevelPriceProgression[i - "
                     "1]");
    }
    store.characterForLevelPriceProgression = {2};
    EXPECT_THROW(store.GetCurrentCharacterProgress(1, type, progress), std::runtime_error);
    store.storeGroupDatas.pop_back();
    try {
        store.GetCurrentCharacterProgress(1, type, progress);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "types.Count == 0");
    }
}

}  // namespace
}  // namespace kivo::testing
