#pragma once

#include <QString>
#include <QTemporaryDir>

// The program keeps some settings with QSettings in the user's folder. Tests
// must neither read the settings of whoever runs them nor leave any behind:
// main() points QSettings at a temporary folder for the whole run.
namespace TestSettings
{

// Points QSettings (user and system scope, INI and native format) at folder.
void useFolder(const QString &folder);
// The folder main() chose for the run.
QString runFolder();

} // namespace TestSettings

// A fresh, empty settings folder for one test; the run's folder again when
// it goes.
class ScopedSettingsFolder
{
  public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    ScopedSettingsFolder(const ScopedSettingsFolder &) = delete;
    ScopedSettingsFolder &operator=(const ScopedSettingsFolder &) = delete;

    QString path() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
};
