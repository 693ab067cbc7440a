/*
 * Feeds a schedule of 3 ms ticks with chosen clock readings, so no test waits on real time. Each
 * takeDue call returns the ticks completed since the previous one and uses them up, so the order
 * of calls within a test matters. Each test has its own schedule.
 */
#include "tick_schedule.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Time = TickSchedule::Time;

// Starts at a moment far from zero, as a monotonic clock stands.
constexpr Time kStart = 7h;

TEST(TickSchedule, HandsOutEachTickDueOnceAndInOrder)
{
    struct Step
    {
        Time at; // since the start
        std::int64_t due;
    };
    // At 31 ms ten ticks have passed and two are taken, leaving 8; the odd 1 ms is not lost, so
    // 1000 ms gives 333 - 10 = 323.
    const Step steps[] = {{0ms, 0}, {2999us, 0}, {3ms, 1}, {3ms, 0}, {5999us, 0},
                          {6ms, 1}, {31ms, 8},   {31ms, 0}, {1000ms, 323}, {3600s, 1'200'000 - 333}};
    TickSchedule schedule;
    schedule.start(kStart);
    std::int64_t total = 0;
    for (const Step &step : steps) {
        EXPECT_EQ(schedule.takeDue(kStart + step.at), step.due) << "at " << step.at.count() << " ns";
        total += step.due;
    }
    EXPECT_EQ(total, 1'200'000);
    EXPECT_EQ(schedule.takeDue(kStart + 3600s + 2999us), 0);
    EXPECT_EQ(schedule.takeDue(kStart + 3600s + 3ms), 1); // on the phase of the start
}

TEST(TickSchedule, StartingWhileRunningKeepsThePhaseAndStoppingDropsWhatIsDue)
{
    TickSchedule schedule;
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.takeDue(kStart + 1h), 0);
    schedule.start(kStart);
    schedule.start(kStart + 2ms);
    // Had the second start moved the phase, the first tick would fall at 5 ms.
    EXPECT_EQ(schedule.takeDue(kStart + 3ms), 1);
    schedule.stop();
    EXPECT_EQ(schedule.takeDue(kStart + 10ms), 0);
    // A new start begins a new phase.
    schedule.start(kStart + 10ms);
    // The old phase would have a tick here, at 12 ms.
    EXPECT_EQ(schedule.takeDue(kStart + 12ms), 0);
    EXPECT_EQ(schedule.takeDue(kStart + 13ms), 1);
}

TEST(TickSchedule, AClockBehindTheScheduleHandsOutNothing)
{
    TickSchedule schedule;
    schedule.start(kStart);
    EXPECT_EQ(schedule.takeDue(kStart + 9ms), 3);
    EXPECT_EQ(schedule.takeDue(kStart + 1ms), 0);
    EXPECT_EQ(schedule.takeDue(kStart - 1h), 0);
    // Only the fourth tick: the backward readings did not rewind the three already taken.
    EXPECT_EQ(schedule.takeDue(kStart + 12ms), 1);
}

TEST(TickSchedule, CatchesUpADayAtMostAndKeepsItsPhase)
{
    TickSchedule schedule;
    schedule.start(kStart);
    EXPECT_EQ(schedule.takeDue(kStart + 24h), TickSchedule::kMaxCatchUpTicks);
    // A week's backlog is cut to one day's ticks and the rest dropped, not left for the next call.
    EXPECT_EQ(schedule.takeDue(kStart + 24h + 7 * 24h + 1ms), TickSchedule::kMaxCatchUpTicks);
    EXPECT_EQ(schedule.takeDue(kStart + 24h + 7 * 24h + 3ms), 1);
    EXPECT_EQ(TickSchedule::kMaxCatchUpTicks, 28'800'000);
}

} // namespace
