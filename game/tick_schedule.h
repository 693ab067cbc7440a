#pragma once

#include <chrono>
#include <cstdint>

// The 3 ms timer as a schedule of game time: once started at some moment,
// tick k (k = 1, 2, ...) is due k periods later. The ticks due by a given
// moment are handed out once each, in order, however late they are asked for,
// so lateness loses no tick. Times come from a monotonic clock of the caller's.
class TickSchedule
{
public:
    using Time = std::chrono::nanoseconds;

    static constexpr Time kPeriod = std::chrono::milliseconds(3);
    // A game left out of sight for longer than this plays on for this long
    // only: a day of game time, 28.8 million ticks, a few seconds to catch up.
    static constexpr std::int64_t kMaxCatchUpTicks = std::chrono::hours(24) / kPeriod;

    bool running() const { return running_; }

    // Starts the schedule at `now`; a running schedule keeps its phase.
    void start(Time now);
    // Stops it; ticks not yet handed out are dropped, as a stopped timer's are.
    void stop() { running_ = false; }

    // How many ticks fell due since the last call (or the start), up to `now`;
    // none when stopped or when `now` lies before the next tick's time.
    std::int64_t takeDue(Time now);
    // When the next tick not yet handed out falls due; only while running.
    Time nextTickAt() const { return origin_ + (handedOut_ + 1) * kPeriod; }

private:
    bool running_ = false;
    Time origin_{0};
    std::int64_t handedOut_ = 0; // ticks handed out since origin_
};
