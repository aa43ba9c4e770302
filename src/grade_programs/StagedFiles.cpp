/*
 * Replaces a set of files in one folder through temporary copies. write stages a file and records
 * its name in m_names, the list that commit, moveOldAside and the destructor all work from. A
 * caller writes every file first and then calls commit once; leaving out commit discards them.
 */
#include "grade_programs/StagedFiles.h"

#include "platform/text/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace
{

bool systemRename(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

StagedFiles::StagedFiles(const QString &folder) : rename(systemRename), m_folder(folder) {}

StagedFiles::~StagedFiles()
{
    // After a successful commit the list is empty, so this touches only files that were not put in
    // place.
    for (const QString &name : m_names)
        QFile::remove(stagedPath(name));
}

void StagedFiles::write(const QString &name, const QByteArray &bytes)
{
    const QString error = WholeFile::write(stagedPath(name), bytes);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    m_names << name;
}

void StagedFiles::commit()
{
    // Clears the target names first, so the renames below need not overwrite anything.
    const QStringList movedAside = moveOldAside();
    QStringList placed;
    for (const QString &name : m_names) {
        if (!rename(stagedPath(name), targetPath(name))) {
            restore(placed, movedAside);
            fail(targetPath(name));
        }
        placed << name;
    }
    // The temporary names are gone now, so the destructor has nothing left to remove.
    m_names.clear();
    for (const QString &name : movedAside)
        QFile::remove(oldPath(name));
}

QStringList StagedFiles::moveOldAside()
{
    QStringList moved;
    for (const QString &name : m_names) {
        // A new file that replaces nothing is left out of the list, so restore does not look for
        // an old copy.
        if (!QFileInfo::exists(targetPath(name)))
            continue;
        QFile::remove(oldPath(name)); // left by a run that was killed
        if (!rename(targetPath(name), oldPath(name))) {
            // No new file has been placed yet at this stage.
            restore({}, moved);
            fail(targetPath(name));
        }
        moved << name;
    }
    return moved;
}

void StagedFiles::restore(const QStringList &placed, const QStringList &movedAside)
{
    // The new files go back under their temporary names, so the destructor removes them.
    for (const QString &name : placed)
        rename(targetPath(name), stagedPath(name));
    // This must come second: the loop above frees the names the old files return to.
    for (const QString &name : movedAside)
        rename(oldPath(name), targetPath(name));
}

void StagedFiles::fail(const QString &path) const
{
    throw std::runtime_error(
        QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้").arg(QDir::toNativeSeparators(path)).toStdString());
}

QString StagedFiles::targetPath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

QString StagedFiles::stagedPath(const QString &name) const
{
    return targetPath(name) + QStringLiteral(".part");
}

QString StagedFiles::oldPath(const QString &name) const
{
    return targetPath(name) + QStringLiteral(".old");
}
