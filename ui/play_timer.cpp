#include "play_timer.h"

PlayTimer::PlayTimer(QObject *parent) : QTimer(parent)
{
    setTimerType(Qt::PreciseTimer);
    setInterval(kIntervalMs);
}

void PlayTimer::setEnabled(bool enabled)
{
    if (enabled && !isActive())
        start();
    else if (!enabled)
        stop();
}
