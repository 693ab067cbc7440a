#pragma once

#include <QObject>

#include <chrono>

class QSocketNotifier;
class QTimer;

// A single-shot wake-up, a given number of nanoseconds from now. The
// toolkit's timers count whole milliseconds, so a wake meant for the next
// 3 ms tick came up to a millisecond after it; on Linux a timerfd keeps the
// delay to the nanosecond, and elsewhere a precise QTimer rounds it up to the
// millisecond. It never wakes before the delay has passed.
class WakeTimer : public QObject
{
    Q_OBJECT

public:
    // Where the wake comes from: the timerfd where the system has one, or the
    // toolkit's own timer.
    enum class Source { Precise, Toolkit };
    Q_ENUM(Source)

    explicit WakeTimer(Source source = Source::Precise, QObject *parent = nullptr);
    ~WakeTimer() override;

    // Wakes `delay` from now, at once when that is not in the future; a wake
    // still waiting is dropped.
    void start(std::chrono::nanoseconds delay);
    void stop();
    bool isActive() const { return active_; }
    // How long until it wakes; zero when it is not waiting.
    std::chrono::nanoseconds remaining() const;

signals:
    void timeout();

private:
    void wake();

    int timerFd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *fallback_ = nullptr;
    bool active_ = false;
    std::chrono::steady_clock::time_point dueAt_;
};
