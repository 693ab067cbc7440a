#pragma once

#include <QTimer>

// The game's 3 ms timer, switched on and off like a toggle: enabling it while
// it runs, or disabling it while it stands, changes nothing, so the running
// period is never restarted (QTimer::start() on a running timer would).
class PlayTimer : public QTimer
{
public:
    static constexpr int kIntervalMs = 3;

    explicit PlayTimer(QObject *parent = nullptr);

    bool enabled() const { return isActive(); }
    void setEnabled(bool enabled);
};
