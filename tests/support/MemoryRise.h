#pragma once

// How far this process's resident memory rises while some work runs, read from the kernel's
// figures in /proc/self (Linux).

#include <QByteArray>
#include <QFile>
#include <QList>

#include <functional>

// A field of /proc/self/status in kB (VmRSS: resident now, VmHWM: its peak); -1 when unknown.
inline qint64 procStatusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The rise of the resident peak above the resident size before `work`, in kB: the kernel's peak
// is reset first. -1 when it cannot be measured.
inline qint64 residentRiseKb(const std::function<void()> &work)
{
    const qint64 before = procStatusKb("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && reset.write("5") == 1;
    reset.close();
    work();
    return peakReset && before >= 0 ? procStatusKb("VmHWM:") - before : -1;
}
