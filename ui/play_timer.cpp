#include "play_timer.h"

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
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] {
        emit frameDue();
        if (enabled() && inSight_)
            wakeAgainAfterAFrame();
    });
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
    } else if (!wake_.isActive()) {
        nextWake_ = monotonicNow();
        wakeAgainAfterAFrame();
    }
}

// Frames are asked for a whole number of screen refreshes apart on average,
// though a timer counts whole milliseconds; a frame missed is not made up.
void PlayTimer::wakeAgainAfterAFrame()
{
    const std::chrono::nanoseconds now = monotonicNow();
    nextWake_ += framePeriod_;
    if (nextWake_ <= now)
        nextWake_ = now + framePeriod_;
    wake_.start(std::chrono::ceil<std::chrono::milliseconds>(nextWake_ - now));
}
