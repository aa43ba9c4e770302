/*
 * Points every QSettings scope and format used here at one folder and remembers the first folder
 * given, which a scoped folder puts back when it is destroyed.
 */
#include "support/TestSettings.h"

#include <QSettings>

namespace
{

QString &runFolderPath()
{
    static QString path;
    return path;
}

} // namespace

namespace TestSettings
{

void useFolder(const QString &folder)
{
    // Later calls, such as those of ScopedSettingsFolder, change QSettings but not the remembered
    // folder.
    if (runFolderPath().isEmpty())
        runFolderPath() = folder;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder);
}

QString runFolder()
{
    return runFolderPath();
}

} // namespace TestSettings

ScopedSettingsFolder::ScopedSettingsFolder()
{
    TestSettings::useFolder(m_dir.path());
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    TestSettings::useFolder(TestSettings::runFolder());
}
