#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

// A figure of a process from /proc/<pid>/status: "VmRSS" for its resident
// memory now and "VmHWM" for its peak, in KiB, "voluntary_ctxt_switches" for
// its thread's wake-ups so far. 0 where it cannot be read.
inline double statusValue(const QString &pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// CPU time of all of a process's threads so far, in seconds, to the
// nanosecond: the scheduler's own count, where the clock ticks of
// /proc/<pid>/stat would blur a second of light play by a tenth.
inline double cpuSeconds(qint64 pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Context switches of all of a process's threads so far: each is a wake-up.
inline double contextSwitches(qint64 pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString id = QString::number(pid) + QStringLiteral("/task/") + task;
        total += statusValue(id, "voluntary_ctxt_switches") + statusValue(id, "nonvoluntary_ctxt_switches");
    }
    return total;
}
