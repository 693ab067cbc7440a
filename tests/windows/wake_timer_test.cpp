// The Windows build's wake, taken where the message loop takes it: the
// waitable timer's signal. It comes once, never before its delay, a later
// start replacing a wake still waiting, and none once stopped.
#include "wake_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct WakeCase
{
    const char *name;
    FrontEnd::Time first; // a start replaced by the second; negative: none
    FrontEnd::Time delay;
    DWORD unseenFor = 0;  // ms between the two starts, time for the first wake to come unseen
};

class WindowsWake : public ::testing::TestWithParam<WakeCase>
{
};

TEST_P(WindowsWake, ComesOnceAndNeverBeforeItsDelay)
{
    const WakeCase &wake = GetParam();
    WakeTimer timer;
    ASSERT_TRUE(timer.valid());
    if (wake.first >= 0ns) {
        timer.start(wake.first);
        Sleep(wake.unseenFor);
    }
    const FrontEnd::Time started = WakeTimer::now();
    timer.start(wake.delay);
    ASSERT_EQ(WaitForSingleObject(timer.handle(), 500), WAIT_OBJECT_0) // far later would be no wake for a tick
        << wake.name;
    const FrontEnd::Time wokeAfter = WakeTimer::now() - started;
    EXPECT_GE(wokeAfter, wake.delay) << wake.name << ": woke after " << wokeAfter.count() << " ns";
    EXPECT_EQ(WaitForSingleObject(timer.handle(), 60), WAIT_TIMEOUT) << wake.name << ": a second wake";
}

INSTANTIATE_TEST_SUITE_P(Delays, WindowsWake,
                         ::testing::Values(WakeCase{"under a millisecond", -1ns, 700us},
                                           WakeCase{"between two milliseconds", -1ns, 1200us},
                                           WakeCase{"a tick", -1ns, 3ms}, WakeCase{"now", -1ns, 0ns},
                                           WakeCase{"already past", -1ns, -5ms},
                                           WakeCase{"a later start replaces an earlier one", 40ms, 1500us},
                                           WakeCase{"an earlier start replaces a later one", 1ms, 30ms},
                                           WakeCase{"a start after a wake that came unseen", 1ms, 3ms, 20}));

// Also when the stop comes after the timer has gone off, unseen: its signal
// is dropped with it.
TEST(WindowsWakeStopped, ComesNever)
{
    for (const DWORD waitBeforeStop : {0, 20}) {
        WakeTimer timer;
        timer.start(1ms);
        Sleep(waitBeforeStop);
        timer.stop();
        EXPECT_EQ(WaitForSingleObject(timer.handle(), 60), WAIT_TIMEOUT) << waitBeforeStop << " ms before the stop";
    }
}

// How late the wakes come, over 200 of them a tenth of a millisecond past a
// whole one. A timer of the system's default 15.6 ms steps would come 7.8 ms
// late at the median. The bound is on the 90th percentile: a loaded machine
// may make one wake in ten late, but not most of them. (Wine's timers come
// about 1.2 ms late, in its server's whole milliseconds; Windows' own
// high-resolution timer promises better, which only real Windows can show.)
TEST(WindowsWakeLateness, StaysUnderTheSystemClocksCoarseSteps)
{
    WakeTimer timer;
    ASSERT_TRUE(timer.valid());
    std::vector<std::int64_t> lateUs;
    for (int round = 0; round < 200; ++round) {
        const FrontEnd::Time delay = 1ms * (1 + round % 3) + 100us;
        const FrontEnd::Time started = WakeTimer::now();
        timer.start(delay);
        ASSERT_EQ(WaitForSingleObject(timer.handle(), 500), WAIT_OBJECT_0);
        lateUs.push_back(std::chrono::duration_cast<std::chrono::microseconds>(WakeTimer::now() - started - delay).count());
    }
    std::sort(lateUs.begin(), lateUs.end());
    const auto percentile = [&](std::size_t p) { return lateUs[lateUs.size() * p / 100]; };
    std::printf("late by %lld, %lld, %lld and %lld us at the 10th, 50th, 90th and 99th percentiles\n",
                (long long)percentile(10), (long long)percentile(50), (long long)percentile(90),
                (long long)percentile(99));
    EXPECT_LT(percentile(90), 1600) << "late by " << percentile(50) << " us at the median";
}

TEST(WindowsClock, RunsOnToTheNanosecond)
{
    const FrontEnd::Time before = WakeTimer::now();
    Sleep(20);
    const FrontEnd::Time after = WakeTimer::now();
    EXPECT_GE(after - before, 19ms);
    EXPECT_LT(after - before, 2s);
}

} // namespace
