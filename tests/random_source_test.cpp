#include "game.h"
#include "random_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <random>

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
    // No draw for an empty range: the sequence goes on as if none was asked.
    RandomSource untouched = random;
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(-5), 0);
    EXPECT_EQ(random.Random(INT_MAX), untouched.Random(INT_MAX));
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

// Uptimes that the tests' clock reports.
std::uint32_t gUptime = 0;
std::uint32_t testUptime() { return gUptime; }

TEST(RandomSource, RandomizeSeedsWithTheUptimeInMilliseconds)
{
    // The standard generator seeded with the uptime, as the draws must follow.
    for (const std::uint32_t uptime : {0u, 1u, 4242u, 86'400'000u, 0xFFFFFFFFu}) {
        RandomSource random(7, &testUptime);
        gUptime = uptime;
        random.Randomize();
        std::mt19937 expected(uptime);
        EXPECT_EQ(random.Random(INT_MAX), std::int32_t(std::uint64_t{expected()} * INT_MAX >> 32)) << uptime;
    }
    // Seeded with 0, the generator starts where it does at launch.
    gUptime = 0;
    RandomSource reseeded(99, &testUptime);
    reseeded.Randomize();
    EXPECT_EQ(reseeded.Random(360), 197);
}

TEST(RandomSource, TwoReseedsAFewMillisecondsApartPlayDifferentGames)
{
    RandomSource random(0, &testUptime);
    Game game(random);
    gUptime = 1'000'000;
    random.Randomize();
    game.reset(360, 300);
    const GameState first = game.state();
    gUptime += 3;
    random.Randomize();
    game.reset(360, 300);
    EXPECT_TRUE(game.state().PX != first.PX || game.state().PY != first.PY);
}

TEST(RandomSource, TheUptimeClockCountsMillisecondsSinceBoot)
{
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
    const auto expected = std::uint32_t(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1'000'000);
    const std::uint32_t uptime = RandomSource::uptimeMilliseconds();
    // Read a moment apart, so allow a second; seconds or microseconds would
    // be a thousand times off.
    EXPECT_LE(std::uint32_t(uptime - expected), 1000u) << uptime << " against " << expected;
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
