#include "play_timer.h"

#include <algorithm>

std::chrono::nanoseconds framePeriodOf(double refreshHz)
{
    // Rates outside these are no screen's: frames every half microsecond,
    // or one a minute, would only spin or stall the game.
    constexpr double kFallbackHz = 60, kLowestHz = 10, kHighestHz = 1000;
    const double hz = refreshHz >= kLowestHz && refreshHz <= kHighestHz ? refreshHz : kFallbackHz; // NaN falls back
    return std::chrono::nanoseconds(std::int64_t(1e9 / hz));
}

PlayTimer::PlayTimer(QObject *parent) : QObject(parent), framePeriod_(framePeriodOf(0))
{
    connect(&wake_, &WakeTimer::timeout, this, &PlayTimer::onFrameWake);
    connect(&input_, &WakeTimer::timeout, this, &PlayTimer::onInputWake);
}

std::chrono::nanoseconds PlayTimer::untilNextTick() const
{
    return std::max(schedule_.nextTickAt() - clock_(), std::chrono::nanoseconds(0));
}

void PlayTimer::onFrameWake()
{
    if (enabled() && inSight_ && untilNextTick() > std::chrono::nanoseconds(0)) {
        // An input has just shown the ticks due: this frame waits for the
        // next, and shows the input's tick too if that still waits.
        wake_.start(untilNextTick());
        input_.stop();
        return;
    }
    emit frameDue();
    if (enabled() && inSight_)
        wakeAgainAfterAFrame();
}

void PlayTimer::onInputWake()
{
    if (untilNextTick() > std::chrono::nanoseconds(0)) {
        // An input since has run that tick, and so shown this one: the next
        // tick shows the later input.
        input_.start(untilNextTick());
        return;
    }
    emit frameDue();
    // A frame wake before the tick after this one would find nothing due:
    // it moves there, rather than waking twice.
    if (wake_.isActive() && wake_.remaining() < untilNextTick())
        wake_.start(untilNextTick());
}

void PlayTimer::inputApplied()
{
    if (!enabled() || !inSight_ || input_.isActive())
        return;
    const auto untilTick = untilNextTick();
    if (wake_.isActive() && wake_.remaining() <= untilTick) {
        // The frame wake comes first and would find nothing new: it waits
        // for the tick instead, and shows the input with it.
        wake_.start(untilTick);
        return;
    }
    input_.start(untilTick);
}

TickSchedule::Time PlayTimer::monotonicNow()
{
    return std::chrono::duration_cast<TickSchedule::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void PlayTimer::setEnabled(bool enabled)
{
    if (enabled)
        schedule_.start(clock_());
    else
        schedule_.stop();
    updateWakeUps();
}

void PlayTimer::setInSight(bool inSight, double refreshHz)
{
    inSight_ = inSight;
    framePeriod_ = framePeriodOf(refreshHz);
    updateWakeUps();
}

void PlayTimer::updateWakeUps()
{
    if (!enabled() || !inSight_) {
        wake_.stop();
        input_.stop();
    } else if (!wake_.isActive()) {
        nextWake_ = monotonicNow();
        wakeAgainAfterAFrame();
    }
}

// Frames are asked for a whole number of screen refreshes apart; a frame
// missed is not made up.
void PlayTimer::wakeAgainAfterAFrame()
{
    const std::chrono::nanoseconds now = monotonicNow();
    nextWake_ += framePeriod_;
    if (nextWake_ <= now)
        nextWake_ = now + framePeriod_;
    wake_.start(nextWake_ - now);
}
