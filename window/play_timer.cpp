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

PlayTimer::PlayTimer(Clock clock, std::function<void()> frameDue)
    : clock_(std::move(clock)), frameDue_(std::move(frameDue)), framePeriod_(framePeriodOf(0))
{
}

std::chrono::nanoseconds PlayTimer::untilNextTick() const
{
    return std::max(schedule_.nextTickAt() - clock_(), std::chrono::nanoseconds(0));
}

std::optional<PlayTimer::Time> PlayTimer::nextWake() const
{
    if (frameAt_ && inputAt_)
        return std::min(*frameAt_, *inputAt_);
    return frameAt_ ? frameAt_ : inputAt_;
}

void PlayTimer::wake()
{
    // Whatever fell due by now, the earlier first; a wake moved on while
    // handling the other waits for its new time.
    const Time now = clock_();
    for (int handled = 0; handled < 2; ++handled) {
        const bool frame = frameAt_ && *frameAt_ <= now;
        const bool input = inputAt_ && *inputAt_ <= now;
        if (frame && (!input || *frameAt_ < *inputAt_)) {
            frameAt_.reset();
            onFrameWake();
        } else if (input) {
            inputAt_.reset();
            onInputWake();
        } else {
            return;
        }
    }
}

void PlayTimer::onFrameWake()
{
    if (enabled() && inSight_ && untilNextTick() > std::chrono::nanoseconds(0)) {
        // An input has just shown the ticks due: this frame waits for the
        // next, and shows the input's tick too if that still waits.
        frameAt_ = schedule_.nextTickAt();
        inputAt_.reset();
        return;
    }
    frameDue_();
    if (enabled() && inSight_)
        wakeAgainAfterAFrame();
}

void PlayTimer::onInputWake()
{
    if (untilNextTick() > std::chrono::nanoseconds(0)) {
        // An input since has run that tick, and so shown this one: the next
        // tick shows the later input.
        inputAt_ = schedule_.nextTickAt();
        return;
    }
    frameDue_();
    // A frame wake before the tick after this one would find nothing due:
    // it moves there, rather than waking twice.
    if (frameAt_ && *frameAt_ < schedule_.nextTickAt())
        frameAt_ = schedule_.nextTickAt();
}

void PlayTimer::inputApplied()
{
    if (!enabled() || !inSight_ || inputAt_)
        return;
    const Time tickAt = clock_() + untilNextTick();
    if (frameAt_ && *frameAt_ <= tickAt) {
        // The frame wake comes first and would find nothing new: it waits
        // for the tick instead, and shows the input with it.
        frameAt_ = tickAt;
        return;
    }
    inputAt_ = tickAt;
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
        frameAt_.reset();
        inputAt_.reset();
    } else if (!frameAt_) {
        nextFrame_ = clock_();
        wakeAgainAfterAFrame();
    }
}

// Frames are asked for a whole number of screen refreshes apart; a frame
// missed is not made up. On a screen faster than the ticks, a frame that
// would find no tick due waits for the next one.
void PlayTimer::wakeAgainAfterAFrame()
{
    const Time now = clock_();
    nextFrame_ += framePeriod_;
    if (nextFrame_ <= now)
        nextFrame_ = now + framePeriod_;
    frameAt_ = std::max(nextFrame_, schedule_.nextTickAt());
}
