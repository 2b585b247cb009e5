/*
 * Checks a typed key-value layer over Preferences, in which a key is stored under its text form,
 * so equal names from different enumerations meet in one entry. The fixture gives each test an
 * in-memory store and closes it afterwards. The early tests save through one key type and read
 * back through another, or through the raw entries, to pin names, bool encoding and defaults. The
 * last two cover DataKeyObserver, which starts from the stored value, then counts in memory and
 * calls its observers without writing back.
 */
#include "core/GameDataRepository.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Stand-ins for key enumerations owned elsewhere, reusing their value names.
KIVO_ENUM(ManagerKeys, IsFirstLaunch)
KIVO_ENUM(Characters, Pepper, Orange_Green)

struct Owner {
    KIVO_NESTED_ENUM(Event, CurrentLevel)
};

class GameDataRepositoryTest : public ::testing::Test {
  protected:
    void SetUp() override { Preferences::OpenInMemory(); }
    void TearDown() override { Preferences::Close(); }
};

using Keys = GameDataRepository<GameDataKeys>;
using Strings = GameDataRepository<std::string>;

TEST_F(GameDataRepositoryTest, GameDataKeysInDeclaredOrder) {
    // A name's position here is also the integer its key must have, so "PlayerName" is 5.
    // Inserting a key in the middle shifts those after it and fails the loop below.
    const std::vector<std::string> names = {
        "IsSoundEnabled",        "IsFirstLaunch", "IsAcceptedPolicy",   "IsAnalyticsEnabled",
        "LastSelectedCharacter", "PlayerName",    "IsNotificationSetup"};
    auto values = EnumValues<GameDataKeys>();
    // Must stop the test on a mismatch, because the loop indexes values by the length of names.
    ASSERT_EQ(values.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(EnumInt(values[i]), static_cast<int>(i));
        EXPECT_EQ(EnumName(values[i]), names[i]);
    }
}

TEST_F(GameDataRepositoryTest, KeyIsItsTextForm) {
    GameDataRepository<GameDataKeys>::SaveString(GameDataKeys::PlayerName, "Runner");
    GameDataRepository<Owner::Event>::SaveInt(Owner::Event::CurrentLevel, 7);
    GameDataRepository<Characters>::SaveBool(Characters::Orange_Green, true);
    Strings::SaveInt("adsLevels", 2);
    Strings::SaveBool("wait_for_claim" + EnumName(Characters::Pepper), true);
    // The entries come sorted by key with capitals before small letters, not in the order of
    // saving. A nested enumeration gives only its value's name, "CurrentLevel", without Owner or
    // Event, and a bool appears as the integer 1.
    std::vector<PrefEntry> expected = {
        {"CurrentLevel", 7}, {"Orange_Green", 1},         {"PlayerName", std::string("Runner")},
        {"adsLevels", 2},    {"wait_for_claimPepper", 1},
    };
    EXPECT_EQ(Preferences::Entries(), expected);
}

TEST_F(GameDataRepositoryTest, SameNameInTwoEnumerationsIsOneValue) {
    GameDataRepository<ManagerKeys>::SaveBool(ManagerKeys::IsFirstLaunch, false);
    // The default is the opposite of the saved value, so false can only come from the entry
    // written through the other enumeration.
    EXPECT_FALSE(Keys::GetBool(GameDataKeys::IsFirstLaunch, true));
    GameDataRepository<ManagerKeys>::SaveBool(ManagerKeys::IsFirstLaunch, true);
    EXPECT_TRUE(Keys::GetBool(GameDataKeys::IsFirstLaunch));
}

TEST_F(GameDataRepositoryTest, BoolsAreStoredAsOneOrZero) {
    Keys::SaveBool(GameDataKeys::IsSoundEnabled, true);
    // The default of -1 differs from both encodings, so a 1 or 0 proves that an integer was really
    // stored.
    EXPECT_EQ(Keys::GetInt(GameDataKeys::IsSoundEnabled, -1), 1);
    Keys::SaveBool(GameDataKeys::IsSoundEnabled, false);
    EXPECT_EQ(Keys::GetInt(GameDataKeys::IsSoundEnabled, -1), 0);
}

// What GetBool reads for each stored int (or an absent key), without and with
// a default.
TEST_F(GameDataRepositoryTest, BoolIsTrueOnlyForExactlyOne) {
    struct Case {
        std::optional<int> stored;
        bool plain, defFalse, defTrue;
    };
    const Case cases[] = {
        {std::nullopt, false, false, true}, {1, true, true, true},     {0, false, false, false},
        {2, false, false, false},           {-1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Opened anew for each case, so that the flag saved by one case is not what the next one
        // reads.
        Preferences::OpenInMemory();
        if (c.stored) {
            Strings::SaveInt("flag", *c.stored);
        }
        EXPECT_EQ(Strings::GetBool("flag"), c.plain);
        EXPECT_EQ(Strings::GetBool("flag", false), c.defFalse);
        // A stored 2 reads as false even with a default of true: the default stands in for an
        // absent key, not for a number other than 1.
        EXPECT_EQ(Strings::GetBool("flag", true), c.defTrue);
    }
}

TEST_F(GameDataRepositoryTest, AbsentKeysReadAsDefaults) {
    EXPECT_EQ(Keys::GetInt(GameDataKeys::LastSelectedCharacter, 4), 4);
    EXPECT_EQ(Keys::GetFloat(GameDataKeys::LastSelectedCharacter), 0.0f);
    EXPECT_EQ(Keys::GetString(GameDataKeys::PlayerName), "");
    Keys::SaveFloat(GameDataKeys::LastSelectedCharacter, 2.5f);
    EXPECT_EQ(Keys::GetFloat(GameDataKeys::LastSelectedCharacter), 2.5f);
    // A value of another kind reads as the default too.
    EXPECT_EQ(Keys::GetInt(GameDataKeys::LastSelectedCharacter, 4), 4);
    EXPECT_FALSE(Keys::GetBool(GameDataKeys::LastSelectedCharacter));
}

TEST_F(GameDataRepositoryTest, ObserverCountsInMemoryOnly) {
    Keys::SaveInt(GameDataKeys::LastSelectedCharacter, 3);
    DataKeyObserver observer(Keys{}, GameDataKeys::LastSelectedCharacter);
    EXPECT_EQ(observer.value(), 3);
    EXPECT_EQ(observer.Key(), GameDataKeys::LastSelectedCharacter);

    observer.Add(5);  // no callback yet
    EXPECT_EQ(observer.value(), 8);
    // Takes the 8 back to the 3 that was loaded, so the callbacks below start from there.
    observer.Withdraw(5);

    std::vector<std::string> heard;
    auto first =
        observer.AddKeyChangedObserver([&](int v) { heard.push_back("a" + std::to_string(v)); });
    observer.AddKeyChangedObserver([&](int v) { heard.push_back("b" + std::to_string(v)); });
    // 3 - 10 gives -7: the value is not held at zero, and the call returns the new value.
    EXPECT_EQ(observer.Withdraw(10), -7);
    EXPECT_EQ(heard, (std::vector<std::string>{"a-7", "b-7"}));

    observer.RemoveKeyChangedObserver(first);
    // -7 + 2 gives -5, which only the second observer hears, so the list grows from two entries to
    // three.
    observer.Add(2);
    EXPECT_EQ(heard.back(), "b-5");
    EXPECT_EQ(heard.size(), 3u);
    // The store still holds the 3 saved at the start, whatever the observer has counted since.
    EXPECT_EQ(Keys::GetInt(GameDataKeys::LastSelectedCharacter, 0), 3);
}

TEST_F(GameDataRepositoryTest, WithdrawReturnsTheValueAfterCallbacks) {
    DataKeyObserver observer(Keys{}, GameDataKeys::IsSoundEnabled);
    bool refunded = false;
    // Changes the observer from inside its own callback. The absent key starts at 0, Withdraw(4)
    // makes it -4, and the nested Add(4) brings it back to 0 before Withdraw returns, hence the 0
    // expected below.
    observer.AddKeyChangedObserver([&](int v) {
        if (v < 0 && !refunded) {
            refunded = true;
            observer.Add(-v);
        }
    });
    EXPECT_EQ(observer.Withdraw(4), 0);
    observer.Add(std::numeric_limits<int>::max());
    // The sum stops at the largest int instead of wrapping round to a negative value.
    observer.Add(1);
    EXPECT_EQ(observer.value(), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace kivo
