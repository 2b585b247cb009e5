/*
 * Checks the small building blocks of a course: the block record, level groups, the conversion
 * from block assets, and the list shuffle. Rotation, offset and shuffling all draw from one global
 * random stream, so the tests that care about draws seed it, run the code, seed it again with the
 * same number and replay the expected draws. That pins down how many draws are made and in which
 * order, as well as the result.
 */
#include "course/Block.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "course/BlocksConverter.h"
#include "course/BlocksGroup.h"
#include "course/IListExtensions.h"
#include "platform/base/Random.h"

namespace kivo {
namespace {

TEST(BlockTest, OnlyZeroDifficultyIsSafe) {
    struct Case {
        float difficulty;
        bool hard;
    };
    // 1e-44f is a subnormal float, not zero, yet it must not count as hard, while 1e-6f must.
    // Negative values are hard too.
    for (Case c : {Case{0, false}, Case{-0.0f, false}, Case{1e-44f, false}, Case{1e-6f, true},
                   Case{1, true}, Case{-1, true}}) {
        EXPECT_EQ((Block{nullptr, 0, 0, c.difficulty}.IsHard()), c.hard) << c.difficulty;
    }
}

TEST(BlockTest, EqualWhenTemplateAndNumbersAreEqual) {
    ObjectTemplate a{"a", nullptr};
    ObjectTemplate b{"a", nullptr};
    Block block{&a, -1, 1, 0, 0.5f, 0.5f};
    EXPECT_EQ(block, (Block{&a, -1, 1, 0, 0.5f, 0.5f}));
    EXPECT_NE(block, (Block{&b, -1, 1, 0, 0.5f, 0.5f}));  // another template of the same name
    EXPECT_NE(block, (Block{&a, -1, 1, 0, 0.5f, 0.25f}));
}

TEST(BlockTest, ChancesAndOffsetDrawFromTheSharedStream) {
    Block always{nullptr, 2, 3, 0, 1, 1};
    Block never{nullptr, 2, 3, 0, 0, 0};
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(always.ShouldRotate());
        EXPECT_TRUE(always.ShouldOffset());
        float offset = always.GenerateOffsetValue();
        EXPECT_GE(offset, 2);
        EXPECT_LE(offset, 3);
    }
    // The same seed gives both sides the same draw. Comparing with the draw instead of expecting
    // false allows for a draw of exactly 0, which meets even a chance of 0.
    Random::InitState(9);
    bool rotate = never.ShouldRotate();
    Random::InitState(9);
    EXPECT_EQ(rotate, Random::value() <= 0);
}

TEST(BlocksGroupTest, RangeIsInclusiveAtBothEnds) {
    struct Case {
        int unlock, lock, level;
        bool inRange;
    };
    // The reversed range 8..4 holds no level, neither 6 between its ends nor 8 itself.
    for (Case c :
         {Case{3, 7, 3, true}, Case{3, 7, 7, true}, Case{3, 7, 2, false}, Case{3, 7, 8, false},
          Case{5, 5, 5, true}, Case{5, 5, 6, false}, Case{8, 4, 6, false}, Case{8, 4, 8, false}}) {
        EXPECT_EQ((BlocksGroup{{}, c.unlock, c.lock}.IsInRange(c.level)), c.inRange)
            << c.unlock << ".." << c.lock << " at " << c.level;
    }
}

TEST(BlocksConverterTest, CopiesEachAssetsBlockInOrder) {
    ObjectTemplate t1{"1", nullptr}, t2{"2", nullptr};
    BlockObject a{Block{&t1, 0, 0, 1}}, b{Block{&t2}};
    // Passing one asset twice shows that duplicates are kept.
    auto blocks = BlocksConverter::convertBlocksObject({&a, &b, &a});
    EXPECT_EQ(blocks, (std::vector<Block>{a.block, b.block, a.block}));
    EXPECT_TRUE(BlocksConverter::convertBlocksObject({}).empty());
}

TEST(IListExtensionsTest, ShuffleSwapsEachEntryWithOneAtOrAfterIt) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        std::vector<int> list(6);
        std::iota(list.begin(), list.end(), 0);
        Random::InitState(seed);
        IListExtensions::Shuffle(list);

        std::vector<int> expected(6);
        std::iota(expected.begin(), expected.end(), 0);
        Random::InitState(seed);
        // Six entries take five draws, as the last has nothing after it to swap with. The 6 is
        // exclusive, so Range(4, 6) gives index 4 or 5.
        for (int i = 0; i < 5; ++i) {
            std::swap(expected[static_cast<size_t>(i)],
                      expected[static_cast<size_t>(Random::Range(i, 6))]);
        }
        EXPECT_EQ(list, expected);
    }
}

TEST(IListExtensionsTest, ShortListsAreLeftAndDrawNothing) {
    std::vector<int> empty, one{7};
    Random::InitState(5);
    IListExtensions::Shuffle(empty);
    IListExtensions::Shuffle(one);
    float next = Random::value();
    Random::InitState(5);
    EXPECT_EQ(next, Random::value());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
}  // namespace kivo
