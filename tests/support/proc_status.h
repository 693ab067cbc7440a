#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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
