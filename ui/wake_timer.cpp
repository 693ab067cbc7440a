/*
 * The constructor settles on one source for the object's life: a timerfd watched through the event
 * loop, or a single-shot QTimer when that is asked for or no descriptor can be had. Both end in
 * wake(), where active_ decides whether timeout() goes out. The other methods tell the sources
 * apart by timerFd_, which stays negative while the QTimer serves.
 */
#include "wake_timer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

WakeTimer::WakeTimer(Source source, QObject *parent) : QObject(parent)
{
#ifdef Q_OS_LINUX
    if (source == Source::Precise)
        timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        notifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // Reading clears the expiry; left unread, the descriptor would stay readable and the
            // notifier would keep firing. If stop() or a new start() came first, the non-blocking
            // read fails and nothing wakes.
            if (read(timerFd_, &expirations, sizeof expirations) == sizeof expirations)
                wake();
        });
        return;
    }
#endif
    Q_UNUSED(source);
    fallback_ = new QTimer(this);
    fallback_->setSingleShot(true);
    fallback_->setTimerType(Qt::PreciseTimer);
    connect(fallback_, &QTimer::timeout, this, &WakeTimer::wake);
}

WakeTimer::~WakeTimer()
{
#ifdef Q_OS_LINUX
    if (timerFd_ >= 0) {
        delete notifier_; // before the descriptor it watches goes
        close(timerFd_);
    }
#endif
}

void WakeTimer::start(std::chrono::nanoseconds delay)
{
    delay = std::max(delay, std::chrono::nanoseconds(0));
    active_ = true;
    dueAt_ = std::chrono::steady_clock::now() + delay;
#ifdef Q_OS_LINUX
    if (timerFd_ >= 0) {
        // A zero time would disarm the timer: one nanosecond wakes at once.
        const std::int64_t ns = std::max<std::int64_t>(delay.count(), 1);
        itimerspec due{};
        due.it_value.tv_sec = time_t(ns / 1'000'000'000);
        due.it_value.tv_nsec = long(ns % 1'000'000'000);
        timerfd_settime(timerFd_, 0, &due, nullptr);
        return;
    }
#endif
    // Rounds up, so 2.3 ms waits 3 ms rather than ending early at 2.
    fallback_->start(std::chrono::ceil<std::chrono::milliseconds>(delay));
}

void WakeTimer::stop()
{
    active_ = false;
#ifdef Q_OS_LINUX
    if (timerFd_ >= 0) {
        const itimerspec disarmed{};
        timerfd_settime(timerFd_, 0, &disarmed, nullptr); // also forgets an expiry not yet read
        return;
    }
#endif
    fallback_->stop();
}

std::chrono::nanoseconds WakeTimer::remaining() const
{
    if (!active_)
        return std::chrono::nanoseconds(0);
    return std::max(std::chrono::nanoseconds(dueAt_ - std::chrono::steady_clock::now()), std::chrono::nanoseconds(0));
}

void WakeTimer::wake()
{
    if (!active_)
        return;
    // Cleared before the signal, so that a slot may call start() again and its new wait stays
    // active.
    active_ = false;
    emit timeout();
}
