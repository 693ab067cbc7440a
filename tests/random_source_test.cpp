#include "game.h"
#include "random_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

// The first outputs of the standard MT19937 seeded with 0.
constexpr std::uint32_t kSeedZeroOutputs[] = {2357136044u, 2546248239u, 3071714933u, 3626093760u};

TEST(RandomSource, DrawsAreTheUpperHalfOfTheOutputTimesN)
{
    struct Case
    {
        std::int32_t n;
        std::int32_t expected; // (output * n) >> 32
    };
    // One draw per case, in order, so each uses the next output.
    const Case cases[] = {{360, 197}, {300, 177}, {256, 183}, {INT_MAX, 1813046879}};
    RandomSource random;
    for (const Case &c : cases)
        EXPECT_EQ(random.Random(c.n), c.expected) << "n = " << c.n;
    static_assert(std::uint64_t{kSeedZeroOutputs[3]} * INT_MAX >> 32 == 1813046879);
}

TEST(RandomSource, DrawsStayInRangeAndCoverIt)
{
    RandomSource random;
    bool seen[7] = {};
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t value = random.Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen[value] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(random.Random(1), 0);
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(-5), 0);
}

TEST(RandomSource, IsTheStandardGenerator)
{
    // The ten-thousandth output of the default-seeded MT19937 is fixed by the
    // algorithm's definition; seeding with 5489 must reproduce it.
    RandomSource random(5489);
    std::uint32_t last = 0;
    for (int i = 0; i < 10000; ++i)
        last = static_cast<std::uint32_t>(random.Random(INT_MAX)); // discards the low bits
    EXPECT_EQ(last, std::uint32_t(std::uint64_t{4123659995u} * INT_MAX >> 32));
}

TEST(RandomSource, RandomizeSeedsFromTheUptimeInMilliseconds)
{
    RandomSource random;
    const std::uint32_t before = RandomSource::uptimeMilliseconds();
    random.Randomize();
    const std::uint32_t after = RandomSource::uptimeMilliseconds();
    const std::int32_t draw = random.Random(INT_MAX);

    bool matched = false;
    for (std::uint32_t ms = before; ms != after + 1; ++ms) {
        RandomSource expected(ms);
        matched = matched || expected.Random(INT_MAX) == draw;
    }
    EXPECT_TRUE(matched) << "no seed between " << before << " and " << after << " gives " << draw;
}

TEST(RandomSource, EveryLaunchPlacesTheFirstBallAtTheSamePlace)
{
    // Two games side by side, each with its own source, as two launches are.
    RandomSource firstRun, secondRun;
    Game first(firstRun), second(secondRun);
    first.reset(360, 300);
    second.reset(360, 300);
    EXPECT_EQ(first.state().PX, 197);
    EXPECT_EQ(first.state().PY, 177);
    EXPECT_EQ(first.state(), second.state());
}
