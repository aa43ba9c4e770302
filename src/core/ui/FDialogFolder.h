#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogFolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QModelIndex;

// Chooses a folder on disk. The list shows the subfolders of the open folder
// (".." leads up); a double click or Enter opens a folder, a single click
// only highlights it. OK answers the open folder. The drive box switches to
// another drive (on this system: a root of the file system). The dialog
// starts at the process's current folder and never changes it.
class TFormDialogFolder : public TFormMasterDialog, public Ui::TFormDialogFolder
{
    Q_OBJECT

  public:
    explicit TFormDialogFolder(QWidget *owner = nullptr);
    ~TFormDialogFolder() override;

    // The chosen folder; empty for none.
    QString Folder;

    QFileSystemModel *FolderModel = nullptr;

    // Shows the dialog modally and returns the chosen folder, or the empty
    // text. The dialog is freed afterwards.
    QString Execute();

    // The open folder, as LabelDirectory shows it.
    QString Directory() const { return m_directory; }
    // Opens a folder (an absolute path); false when it is no readable folder.
    bool OpenDirectory(const QString &path);
    // The roots the drive box offers.
    QStringList Drives() const { return m_drives; }

    void BtnOkClick();
    // Opens the folder of a row of the list (a double click or Enter).
    void DirectoryListBox1Open(const QModelIndex &index);
    void DriveComboBox1Change(int index);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    QString driveOf(const QString &path) const;
    void showDirectoryLabel();

    QString m_directory;
    QStringList m_drives;
    QHash<QString, QString> m_driveFolders; // the folder last open on each drive
};
