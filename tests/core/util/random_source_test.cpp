/*
 * Checks RandomSource's linear congruential sequence against values worked by hand. Equal seeds
 * give equal sequences in range, Seed restarts a sequence, and Below keeps to its range.
 */
#include "core/util/random_source.h"

#include <gtest/gtest.h>
#include <vector>

namespace tickvane {
namespace {

TEST(RandomSource, FollowsTheLinearCongruentialSequence)
{
    // state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF, worked by hand from seed 1.
    RandomSource source(1);
    // From seed 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41. Masking with 0x7FFF
    // leaves 41.
    EXPECT_EQ(source.Next(), 41);
    EXPECT_EQ(source.Next(), 18467);
    EXPECT_EQ(source.Next(), 6334);
    EXPECT_EQ(source.Next(), 26500);
    EXPECT_EQ(source.Next(), 19169);
}

TEST(RandomSource, IsDeterministicForASeedAndStaysInFifteenBits)
{
    RandomSource a(123456789);
    RandomSource b(123456789);
    for (int i = 0; i < 10000; ++i) {
        const int value = a.Next();
        ASSERT_EQ(value, b.Next());
        ASSERT_GE(value, 0);
        // Bounded by the class's own MaxValue constant, not by a literal.
        ASSERT_LE(value, RandomSource::MaxValue);
    }
}

TEST(RandomSource, ReseedingRestartsTheSequence)
{
    RandomSource source(7);
    std::vector<int> first;
    first.reserve(5);
    for (int i = 0; i < 5; ++i)
        first.push_back(source.Next());
    // Re-seeding with the same value resets the state, so the first five values come back in
    // order.
    source.Seed(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(source.Next(), first[static_cast<size_t>(i)]);
}

TEST(RandomSource, BelowStaysInRangeAndRefusesEmptyRanges)
{
    RandomSource source(99);
    for (int i = 0; i < 1000; ++i) {
        const int value = source.Below(30);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 30);
    }
    // A bound of zero or below gives 0 instead of failing.
    EXPECT_EQ(source.Below(0), 0);
    EXPECT_EQ(source.Below(-5), 0);
}

} // namespace
} // namespace tickvane
