#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Files written under temporary names ("<name>.part") in one folder and put in place together:
// commit() first moves the files they replace aside ("<name>.old"), then renames every new file
// over its name, and only then removes the old ones. When a rename fails, the new files placed so
// far are removed and the old ones put back, so the folder holds either all the new files or the
// files it held before. Whatever is still staged when this ends is removed.
class StagedFiles
{
  public:
    // Renames one file over another; false when it failed.
    using Rename = std::function<bool(const QString &from, const QString &to)>;

    explicit StagedFiles(const QString &folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Writes the file's temporary copy; throws std::runtime_error with the reason when it fails.
    void write(const QString &name, const QByteArray &bytes);
    // Puts every staged file in place, or none; throws std::runtime_error naming the file that
    // could not be renamed.
    void commit();

    // The rename commit() uses (the system's by default).
    Rename rename;

  private:
    QString targetPath(const QString &name) const;
    QString stagedPath(const QString &name) const;
    QString oldPath(const QString &name) const;
    // Moves the replaced files aside; on a failure puts back those already moved and throws.
    QStringList moveOldAside();
    // Undoes a commit that failed: the new files placed go, the old ones come back.
    void restore(const QStringList &placed, const QStringList &movedAside);
    [[noreturn]] void fail(const QString &path) const;

    QString m_folder;
    QStringList m_names;
};
