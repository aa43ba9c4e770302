#pragma once

// How far this process's resident memory rises while some work runs, read from the kernel's
// figures in /proc/self (Linux).

#include <QByteArray>
#include <QFile>
#include <QList>

#include <functional>
#include <sys/resource.h>

// A field of /proc/self/status in kB (VmRSS: resident now, VmHWM: its peak, VmSize: the address
// space); -1 when unknown.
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

// The peak of resident memory while `work` ran, in kB: the kernel's peak is reset first. -1 when
// it cannot be.
inline qint64 peakMemoryKb(const std::function<void()> &work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && reset.write("5") == 1;
    reset.close();
    work();
    return peakReset ? procStatusKb("VmHWM:") : -1;
}

// While the object lives, this process cannot take more address space than it holds now plus the
// given bytes: an allocation past that fails (std::bad_alloc), as on a machine without the memory,
// even one whose pages would never be touched.
class AddressSpaceLimit
{
  public:
    explicit AddressSpaceLimit(qint64 bytes)
    {
        const qint64 nowKb = procStatusKb("VmSize:");
        getrlimit(RLIMIT_AS, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(nowKb * 1024 + bytes);
        m_set = nowKb > 0 && (m_old.rlim_max == RLIM_INFINITY || limit.rlim_cur <= m_old.rlim_max) &&
                setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_AS, &m_old);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool isSet() const { return m_set; }

  private:
    rlimit m_old{};
    bool m_set = false;
};
