#pragma once

#include "tick_schedule.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// How long a frame of a screen refreshing `refreshHz` times a second lasts;
// a 60 Hz frame where the screen reports no rate, or one no screen has.
std::chrono::nanoseconds framePeriodOf(double refreshHz);

// Timer1, the game's 3 ms timer, as a schedule of game time. Its ticks are
// not delivered one wake-up each: whoever is about to show or change the game
// first takes the ticks due by now (takeDueTicks), so a late wake loses none.
// While the timer runs and the game is in sight, it asks for a frame once per
// refresh of the screen (frameDue), and once more at the next tick after an
// input (inputApplied), so that the input shows with its own tick; no frame
// wake comes while no tick is due, since it would show nothing new.
// Otherwise nothing wakes it.
//
// It wakes by asking its owner: nextWake() tells when it wants to wake, and
// the owner calls wake() then, never before.
//
// Enabling it while it runs, or disabling it while it stands, changes
// nothing: the running period is never restarted.
class PlayTimer
{
public:
    using Time = TickSchedule::Time;
    using Clock = std::function<Time()>;
    static constexpr int kIntervalMs = 3;
    static_assert(TickSchedule::kPeriod == std::chrono::milliseconds(kIntervalMs));

    // `clock` is the monotonic clock of game time; `frameDue` shows a frame
    // of the ticks due.
    PlayTimer(Clock clock, std::function<void()> frameDue);

    int interval() const { return kIntervalMs; }
    bool enabled() const { return schedule_.running(); }
    void setEnabled(bool enabled);

    // The ticks that fell due since they were last taken, to be run in order.
    std::int64_t takeDueTicks() { return schedule_.takeDue(clock_()); }

    // Whether anybody can see the game, and how often its screen refreshes
    // (see framePeriodOf).
    void setInSight(bool inSight, double refreshHz);
    std::chrono::nanoseconds framePeriod() const { return framePeriod_; }
    // Whether frames are being asked for now.
    bool waking() const { return frameAt_.has_value(); }
    // An input has just changed the game: its next tick is shown.
    void inputApplied();

    // When it wants to wake next; none when nothing should wake it.
    std::optional<Time> nextWake() const;
    // The owner's wake: handles what fell due by now.
    void wake();

private:
    void updateWakeUps();
    void wakeAgainAfterAFrame();
    // How long until the next tick falls due; zero when one is due.
    std::chrono::nanoseconds untilNextTick() const;
    void onFrameWake();
    void onInputWake();

    Clock clock_;
    std::function<void()> frameDue_;
    TickSchedule schedule_;
    std::optional<Time> frameAt_; // once a frame
    std::optional<Time> inputAt_; // at the tick after an input
    bool inSight_ = false;
    std::chrono::nanoseconds framePeriod_;
    Time nextFrame_{0}; // the rhythm of frames
};
