#include "tick_schedule.h"

void TickSchedule::start(Time now)
{
    if (running_)
        return;
    running_ = true;
    origin_ = now;
    handedOut_ = 0;
}

std::int64_t TickSchedule::takeDue(Time now)
{
    if (!running_)
        return 0;
    const std::int64_t dueSinceOrigin = (now - origin_) / kPeriod;
    std::int64_t due = dueSinceOrigin - handedOut_;
    if (due <= 0)
        return 0;
    if (due > kMaxCatchUpTicks) {
        // The ticks beyond the bound are skipped, not run; the phase stays.
        handedOut_ += due - kMaxCatchUpTicks;
        due = kMaxCatchUpTicks;
    }
    handedOut_ += due;
    return due;
}
