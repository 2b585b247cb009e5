/*
 * Checks how the current level is loaded, advanced and stored, and how it becomes a strip of six
 * levels and a pair of items for the progress bar. The helper tests call the static functions
 * directly, while the fixture tests build a level system in a bare engine with two views that
 * record what they are given. A stored level has to be in the preferences before Create, since the
 * system reads it as it wakes. From there a raised LevelCompleted event drives it, and the tests
 * read the outcome back from the views, the preferences and the log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "core/SystemTracker.h"
#include "match/LevelSystem.h"
#include "match/LevelSystemHelper.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/prefs/Preferences.h"
#include "support/EventRecorder.h"

namespace kivo::testing {
namespace {

using T = GameProgressItemType;

// "C" completed, "N" not completed, "G" gift; "*" marks the current level.
std::string Strip(const std::vector<LevelData>& items) {
    std::string out;
    for (const LevelData& d : items) {
        // The separator goes in front of each item but the first, so levels 1 and 2 at level 1
        // give "1N* 2N".
        if (!out.empty()) {
            out += " ";
        }
        out += std::to_string(d.level) +
               (d.type == T::Completed      ? "C"
                : d.type == T::NotCompleted ? "N"
                                            : "G") +
               (d.isCurrentLevel ? "*" : "");
    }
    return out;
}

TEST(LevelSystemHelperTest, SequencesOfSix) {
    struct Case {
        int current;
        int start;
        std::string strip;
    };
    // A multiple of six closes its sequence, which starts five lower: 12 gives 7 and 0 gives -5.
    // The other rows match level / 6 * 6 + 1 with truncating division, so 8 gives 7 and -1 gives
    // 1; the strip for -1 then lacks its own level and carries no mark.
    const Case cases[] = {
        {1, 1, "1N* 2N 3N 4N 5N 6G"},         {5, 1, "1C 2C 3C 4C 5N* 6G"},
        {6, 1, "1C 2C 3C 4C 5C 6G*"},         {7, 7, "7N* 8N 9N 10N 11N 12G"},
        {8, 7, "7C 8N* 9N 10N 11N 12G"},      {12, 7, "7C 8C 9C 10C 11C 12G*"},
        {13, 13, "13N* 14N 15N 16N 17N 18G"}, {0, -5, "-5C -4C -3C -2C -1C 0C*"},
        {-1, 1, "1N 2N 3N 4N 5N 6G"},         {-6, -11, "-11C -10C -9C -8C -7C -6C*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelSystemHelper::GetStartSequenceLevel(c.current), c.start) << c.current;
        EXPECT_EQ(Strip(LevelSystemHelper::GetLevelsData(c.current)), c.strip) << c.current;
    }
}

TEST(LevelSystemHelperTest, ItemTypes) {
    struct Case {
        int level, current;
        T type;
    };
    // A multiple of six stays a gift even once passed, as 12 does at level 20, and 0 and -6 count
    // as multiples too. Among the rest, the current level is not completed yet and those below it
    // are.
    const Case cases[] = {
        {6, 1, T::Gift},      {12, 20, T::Gift},       {0, 1, T::Gift},
        {-6, 1, T::Gift},     {3, 3, T::NotCompleted}, {4, 3, T::NotCompleted},
        {2, 3, T::Completed}, {-1, 1, T::Completed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelSystemHelper::GetItemType(c.level, c.current), c.type)
            << c.level << " at " << c.current;
    }
    EXPECT_EQ(LevelSystemHelper::GetItemType(18), T::Gift);
    EXPECT_EQ(LevelSystemHelper::GetItemType(17), T::NotCompleted);
}

TEST(LevelSystemHelperTest, LevelDataForRejectsNonPositiveLevels) {
    LevelData d;
    // The form with the level first takes the current level last; the form with the data first
    // treats its level as the current one, hence the true in the second and fourth results.
    EXPECT_TRUE(LevelSystemHelper::GetLevelDataFor(9, d, 8));
    EXPECT_EQ(d, (LevelData{9, T::NotCompleted, false}));
    EXPECT_TRUE(LevelSystemHelper::GetLevelDataFor(d, 12));
    EXPECT_EQ(d, (LevelData{12, T::Gift, true}));
    // A refusal still fills in the data: d held level 12 before this call and holds level 0 after
    // it. Zero comes back as completed here, although GetItemType gives a gift for it.
    EXPECT_FALSE(LevelSystemHelper::GetLevelDataFor(0, d, 1));
    EXPECT_EQ(d, (LevelData{0, T::Completed, false}));
    EXPECT_FALSE(LevelSystemHelper::GetLevelDataFor(d, -3));
    EXPECT_EQ(d, (LevelData{-3, T::Completed, true}));
}

// Keeps each strip it is given, so a test can look at the one from waking and at the latest.
struct StripView : Component, IGameProgressView {
    std::vector<std::vector<LevelData>> setups;
    void Setup(const std::vector<LevelData>& items) override { setups.push_back(items); }
};

struct BarView : Component, ILevelProgressView {
    std::vector<std::pair<LevelData, LevelData>> setups;
    std::vector<float> progress;
    void Setup(const LevelData& current, const LevelData& next) override {
        setups.push_back({current, next});
    }
    void SetCurrentProgress(float p) override { progress.push_back(p); }
};

class LevelSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemTracker::ClearAll();
        // An empty store lets the tests tell a level that was never stored from one that was.
        Preferences::OpenInMemory();
    }
    void TearDown() override { SystemTracker::ClearAll(); }

    // A level system with its two views; `tune` runs before it wakes.
    LevelSystem& Create(const std::function<void(LevelSystem&)>& tune = {}) {
        Scene::ConstructionScope scope(engine.scene());
        strip = &engine.scene().CreateGameObject("Strip").AddComponent<StripView>();
        bar = &engine.scene().CreateGameObject("Bar").AddComponent<BarView>();
        LevelSystem& system = engine.scene().CreateGameObject("Levels").AddComponent<LevelSystem>();
        // Both holders are set while the scope still holds back waking, because the system has
        // already called Setup on the strip when Create returns.
        system.gameProgressViewHolder = &strip->gameObject();
        system.levelProgressViewHolder = &bar->gameObject();
        if (tune) {
            tune(system);
        }
        return system;
    }
    Character& Runner(bool isBot) {
        Character& c = engine.scene().CreateGameObject("Runner").AddComponent<Character>();
        c.isBot = isBot;
        return c;
    }
    void Finish(Character& c) {
        // The payload type picks the channel: this one carries the character at the finish, and
        // the system announces its new level on the int channel of the same event.
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Raise(
            LevelSystemEvent::LevelCompleted, &c);
    }

    Engine engine;
    StripView* strip = nullptr;
    BarView* bar = nullptr;
};

TEST_F(LevelSystemTest, FreshInstallShowsTheFirstSequence) {
    LevelSystem& system = Create();
    EXPECT_EQ(system.CurrentLevel(), 1);
    ASSERT_EQ(strip->setups.size(), 1u);
    EXPECT_EQ(Strip(strip->setups[0]), "1N* 2N 3N 4N 5N 6G");
    EXPECT_EQ(system.currentLevelData(), (LevelData{1, T::NotCompleted, true}));
}

TEST_F(LevelSystemTest, CompletingALevelAdvancesStoresAndAnnouncesIt) {
    Preferences::SetInt("CurrentLevel", 5);
    LevelSystem& system = Create();
    EventRecorder<LevelSystemEvent, int> completed;
    completed.Listen(LevelSystemEvent::LevelCompleted);
    Finish(Runner(false));
    EXPECT_EQ(system.CurrentLevel(), 6);
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), 6);
    EXPECT_EQ(completed.seen, std::vector<int>{6});
    EXPECT_EQ(Strip(strip->setups.back()), "1C 2C 3C 4C 5C 6G*");
    // Going from 6 to 7 crosses into the next sequence, so the strip starts over at 7.
    Finish(Runner(false));
    EXPECT_EQ(Strip(strip->setups.back()), "7N* 8N 9N 10N 11N 12G");
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), 7);
}

TEST_F(LevelSystemTest, ABotAtTheFinishNeverAdvancesTheLevel) {
    LevelSystem& system = Create();
    Finish(Runner(true));
    EXPECT_EQ(system.CurrentLevel(), 1);
    // Getting the default of -1 back shows that neither the launch nor the bot's finish stored a
    // level.
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", -1), -1);
}

TEST_F(LevelSystemTest, OverrideSwitchStartsEveryLaunchAtItsLevel) {
    Preferences::SetInt("CurrentLevel", 42);
    LevelSystem& system =
        Create([](LevelSystem& s) { s.settings.shoudOverrideCurrentLevelOnStart = true; });
    // The test turns on the switch alone, so 10 is the level the settings hold by default. It also
    // replaces the stored 42.
    EXPECT_EQ(system.CurrentLevel(), 10);
    EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), 10);
}

TEST_F(LevelSystemTest, NonPositiveStoredLevelIsLoggedAndShownCompleted) {
    Preferences::SetInt("CurrentLevel", 0);
    // The capture has to be open before Create, as the message is logged while the system wakes.
    LogCapture log;
    Create();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GetLevelDataFor returned invalid level data!"));
    EXPECT_EQ(Strip(strip->setups[0]), "-5C -4C -3C -2C -1C 0C*");
}

// Stored levels at and beyond the ends of int: the level saturates at the
// highest level instead of wrapping, and the strip and the bar stay in range.
TEST_F(LevelSystemTest, LevelArithmeticSaturatesAtTheHighestLevel) {
    constexpr int kMax = LevelSystem::kMaxLevel;
    constexpr int kIntMax = std::numeric_limits<int>::max();
    struct Case {
        int stored;
        int loaded;
        int afterCompletion;
    };
    const Case cases[] = {
        {kIntMax, kMax, kMax},
        {kMax, kMax, kMax},
        {kMax - 1, kMax - 1, kMax},
        {std::numeric_limits<int>::min(), LevelSystem::kMinLevel, LevelSystem::kMinLevel + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case adds another level system to the same engine, so the tracker is cleared first,
        // as in SetUp. Create then points strip and bar at this case's own views.
        SystemTracker::ClearAll();
        Preferences::SetInt("CurrentLevel", c.stored);
        LevelSystem& system = Create();
        EXPECT_EQ(system.CurrentLevel(), c.loaded);
        Character& runner = Runner(false);
        system.GameStarted(&runner, 100);
        Finish(runner);
        EXPECT_EQ(system.CurrentLevel(), c.afterCompletion);
        EXPECT_EQ(Preferences::GetInt("CurrentLevel", 0), c.afterCompletion);
        for (const LevelData& d : strip->setups.back()) {
            // Leaves room to add a whole sequence to a shown level without passing the end of int.
            EXPECT_LE(d.level, kIntMax - LevelSystem::LEVELS_COUNT_IN_SEQUENCE);
        }
        for (const auto& [current, next] : bar->setups) {
            // A next level that had wrapped round would be negative and so fall below the current
            // one.
            EXPECT_GE(next.level, current.level);
        }
    }
}

TEST_F(LevelSystemTest, TheBarFollowsTheRunnerFromItsStartToTheFinish) {
    Preferences::SetInt("CurrentLevel", 5);
    LevelSystem& system = Create();
    Character& runner = Runner(false);
    runner.transform().SetPosition({0, 0, 10});
    system.GameStarted(&runner, 100);
    ASSERT_EQ(bar->setups.size(), 1u);
    EXPECT_EQ(bar->setups[0].first, (LevelData{5, T::NotCompleted, true}));
    EXPECT_EQ(bar->setups[0].second, (LevelData{6, T::Gift, false}));
    // Progress is the way covered since the start over the course length: (60 - 10) / 100 = 0.5.
    // At 200 the same sum gives 1.9, which is held at 1.
    runner.transform().SetPosition({0, 0, 60});
    engine.RunFrames(1);
    ASSERT_FALSE(bar->progress.empty());
    EXPECT_FLOAT_EQ(bar->progress.back(), 0.5f);
    runner.transform().SetPosition({0, 0, 200});
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(bar->progress.back(), 1.0f);
    // The bar stops when the level is completed.
    Finish(runner);
    size_t reports = bar->progress.size();
    engine.RunFrames(2);
    EXPECT_EQ(bar->progress.size(), reports);
}

TEST_F(LevelSystemTest, ACourseOfLengthZeroLeavesTheBarAlone) {
    LevelSystem& system = Create();
    LogCapture log;
    system.GameStarted(&Runner(false), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GameStarted with distanceToFinish = 0!"));
    EXPECT_TRUE(bar->setups.empty());
    EXPECT_FALSE(system.isGameInProgress());
}

}  // namespace
}  // namespace kivo::testing
