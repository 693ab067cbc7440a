#pragma once

#include "front_end.h"

#include <windows.h>

// The game's wake: one waitable timer that the message loop waits on beside
// the window's messages. A high-resolution timer where Windows has one (10
// 1803 on); elsewhere a plain one, with the system's timer resolution raised
// to a millisecond while the game runs, since the default 15.6 ms would
// lose the 3 ms rhythm.
class WakeTimer
{
public:
    WakeTimer();
    ~WakeTimer();
    WakeTimer(const WakeTimer &) = delete;
    WakeTimer &operator=(const WakeTimer &) = delete;

    bool valid() const { return timer_ != nullptr; }
    HANDLE handle() const { return timer_; }
    // Signals the handle `delay` from now, at once when that is not in the
    // future; a wake still waiting is dropped.
    void start(FrontEnd::Time delay);
    void stop();

    // A monotonic clock to the nanosecond: the performance counter.
    static FrontEnd::Time now();

private:
    void dropSignal();

    HANDLE timer_ = nullptr;
    bool raisedResolution_ = false;
};
