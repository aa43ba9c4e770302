#pragma once

// A small file system for tests of a full disk: a tmpfs of the given size
// mounted on a fresh temporary folder, unmounted with the object. Mounting
// needs root and a kernel that lets this process mount; isMounted() tells,
// and a test skips without it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SmallDisk
{
  public:
    explicit SmallDisk(qint64 bytes)
    {
        if (!m_dir.isValid())
            return;
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1").arg(bytes), QStringLiteral("vorn-test"), m_dir.path()});
    }
    ~SmallDisk()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_dir.path()});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

  private:
    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};
