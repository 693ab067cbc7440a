#include "play_timer.h"

namespace {
constexpr double kFallbackRefreshHz = 60;

std::chrono::nanoseconds periodOf(double hz)
{
    return std::chrono::nanoseconds(std::int64_t(1e9 / (hz > 1 ? hz : kFallbackRefreshHz)));
}
} // namespace

PlayTimer::PlayTimer(QObject *parent) : QObject(parent), framePeriod_(periodOf(kFallbackRefreshHz))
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
    framePeriod_ = periodOf(refreshHz);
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
