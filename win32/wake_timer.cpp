#include "wake_timer.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdint>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

WakeTimer::WakeTimer()
{
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer_) {
        timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        raisedResolution_ = timer_ && timeBeginPeriod(1) == TIMERR_NOERROR;
    }
}

WakeTimer::~WakeTimer()
{
    if (raisedResolution_)
        timeEndPeriod(1);
    if (timer_)
        CloseHandle(timer_);
}

void WakeTimer::start(FrontEnd::Time delay)
{
    // Relative times are negative, in units of 100 ns, rounded up so that
    // the wake never comes before its time.
    const std::int64_t ns = std::max<std::int64_t>(delay.count(), 0);
    LARGE_INTEGER due;
    due.QuadPart = -std::max<std::int64_t>((ns + 99) / 100, 1);
    CancelWaitableTimer(timer_);
    dropSignal(); // of the wake replaced, which may have come unseen
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

void WakeTimer::stop()
{
    CancelWaitableTimer(timer_);
    dropSignal();
}

// Setting or cancelling a timer leaves a signal that already came: taking it
// keeps a replaced or stopped wake from waking the loop.
void WakeTimer::dropSignal() { WaitForSingleObject(timer_, 0); }

FrontEnd::Time WakeTimer::now()
{
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const std::int64_t c = counter.QuadPart;
    return FrontEnd::Time(c / frequency * 1'000'000'000 + c % frequency * 1'000'000'000 / frequency);
}
