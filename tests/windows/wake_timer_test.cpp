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
// late at the median. Each wake is paired with a plain Sleep to the next
// whole millisecond after it, the floor that the machine's load and the
// system's clock set in that moment, and the bounds are on how much later the
// wake comes than its sleep: at the median, tight, so that a wake late every
// time fails; at the 90th percentile, looser, since a loaded machine makes
// some wakes later still. (Wine's timers
// keep its server's whole milliseconds; Windows' own high-resolution timer
// promises better, which only real Windows can show.)
TEST(WindowsWakeLateness, StaysUnderTheSystemClocksCoarseSteps)
{
    WakeTimer timer;
    ASSERT_TRUE(timer.valid());
    std::vector<std::int64_t> wakeLateUs, sleepLateUs, laterUs;
    const auto lateUs = [](FrontEnd::Time since, FrontEnd::Time delay) {
        return std::chrono::duration_cast<std::chrono::microseconds>(WakeTimer::now() - since - delay).count();
    };
    for (int round = 0; round < 200; ++round) {
        const FrontEnd::Time delay = 1ms * (1 + round % 3) + 100us;
        FrontEnd::Time started = WakeTimer::now();
        timer.start(delay);
        ASSERT_EQ(WaitForSingleObject(timer.handle(), 500), WAIT_OBJECT_0);
        wakeLateUs.push_back(lateUs(started, delay));
        started = WakeTimer::now();
        Sleep(DWORD(std::chrono::ceil<std::chrono::milliseconds>(delay).count()));
        sleepLateUs.push_back(lateUs(started, delay));
        laterUs.push_back(wakeLateUs.back() - sleepLateUs.back());
    }
    const auto percentile = [](std::vector<std::int64_t> us, std::size_t p) {
        std::sort(us.begin(), us.end());
        return us[us.size() * p / 100];
    };
    const std::int64_t median = percentile(laterUs, 50), ninetieth = percentile(laterUs, 90);
    std::printf("late by %lld us, a sleep by %lld us, at the 90th percentile; later than its sleep by %lld us at "
                "the median, %lld us at the 90th percentile\n",
                (long long)percentile(wakeLateUs, 90), (long long)percentile(sleepLateUs, 90), (long long)median,
                (long long)ninetieth);
    EXPECT_LT(median, 900) << "wakes come " << median << " us later than a sleep to the next millisecond";
    EXPECT_LT(ninetieth, 2500) << "wakes come " << ninetieth << " us later at the 90th percentile";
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
