/*
 * Checks the small base helpers: enums that know their names, positional text formatting, seeded
 * random numbers and log capture. The tests do not depend on each other, though Random and Log are
 * reached through static calls, so the random test sets its seed first and the log test its
 * capture.
 */
#include <gtest/gtest.h>

#include "platform/base/Enum.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

namespace kivo {
namespace {

// Third follows 5 and so has the value 6, leaving a gap that the name lookup must cope with.
KIVO_ENUM(Sample, First, Second = 5, Third)

struct Holder {
    KIVO_NESTED_ENUM(Event, ResultScreenShowed)
};

TEST(EnumTest, NamesAreTheDeclaredNames) {
    EXPECT_EQ(EnumName(Sample::First), "First");
    EXPECT_EQ(EnumName(Sample::Second), "Second");
    EXPECT_EQ(EnumName(Sample::Third), "Third");
    EXPECT_EQ(EnumInt(Sample::Third), 6);
    EXPECT_EQ(EnumName(static_cast<Sample>(42)), "42");
    EXPECT_EQ(EnumName(Holder::Event::ResultScreenShowed), "ResultScreenShowed");
    EXPECT_EQ(EnumParse<Sample>("Third"), Sample::Third);
    EXPECT_FALSE(EnumParse<Sample>("third").has_value());
    EXPECT_EQ(EnumValues<Sample>().size(), 3u);
}

TEST(FormatTest, PositionalPlaceholders) {
    EXPECT_EQ(Format("{0}/{1}", 3, 10), "3/10");
    EXPECT_EQ(Format("{1} before {0}", "a", "b"), "b before a");
}

TEST(RandomTest, RangesAndSeeding) {
    Random::InitState(7);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed range gives its first bound back rather than failing.
    EXPECT_EQ(Random::Range(5, 2), 5);
    bool sawLow = false, sawHigh = false;
    // Whole numbers leave out the upper bound, so 2 is the highest for (0, 3), while the float
    // range may reach both ends.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);

    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    // Setting the same seed again must repeat the same draw.
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(LogTest, CaptureSeesLevels) {
    LogCapture capture;
    Log::Info("hello {}", 1);
    Log::Warning("careful");
    Log::Error("broken");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "hello 1"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "careful"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kivo
