#pragma once

// This process's own memory as the kernel counts it, for tests that a file is read or refused
// without the memory its declared shape would ask for.

#include <QByteArray>
#include <QFile>
#include <functional>
#include <sys/resource.h>

// A field of /proc/self/status in kB (VmRSS: resident now, VmHWM: its peak, VmSize: the address
// space); -1 when it cannot be read.
inline qint64 statusKb(const QByteArray &field)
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

// The peak of resident memory while `work` ran, in kB: the kernel's peak is reset first. -1 when
// it cannot be.
inline qint64 peakMemoryKb(const std::function<void()> &work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && reset.write("5") == 1;
    reset.close();
    work();
    return peakReset ? statusKb("VmHWM:") : -1;
}

// How far resident memory rose above where it stood while `work` ran, in kB; -1 when it cannot
// be told.
inline qint64 memoryRiseKb(const std::function<void()> &work)
{
    const qint64 before = statusKb("VmRSS:");
    const qint64 peak = peakMemoryKb(work);
    return peak >= 0 && before >= 0 ? peak - before : -1;
}

// While the object lives, this process cannot take more address space than it holds now plus the
// given bytes: an allocation past that fails (std::bad_alloc), as on a machine without the memory,
// even one whose pages would never be touched.
class AddressSpaceLimit
{
  public:
    explicit AddressSpaceLimit(qint64 bytes)
    {
        const qint64 nowKb = statusKb("VmSize:");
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
