/*
 * Lets the user walk the folder tree and answers the folder that is open when OK is pressed. Moves
 * by double click, Enter key or drive box all go through OpenDirectory, which checks the target
 * and then brings the list, the drive box and the path label in line with m_directory. Folder is
 * kept apart from m_directory and is filled only by BtnOkClick, so cancelling returns the empty
 * text that Execute set.
 */
#include "core/ui/FDialogFolder.h"

#include "platform/widgets/Look.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

namespace
{

// Gives a folder one plain spelling, absolute and without "." or ".." parts or doubled slashes, so
// that paths can be compared as text with the entries of m_drives. Symbolic links are not
// resolved.
QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TFormDialogFolder::TFormDialogFolder(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogFolder::setupUi(Content());
    setObjectName(QStringLiteral("FormDialogFolder"));
    resize(366, 412);

    const QString shape = QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                              .arg(Look::css(Look::back()), Look::css(Look::fromBgr(0xFFD1A4)));
    for (QFrame *frame : {Shape1, Shape2, Shape4})
        frame->setStyleSheet(shape);
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPointSize(8);
    for (QLabel *label : {Label1, Label2}) {
        label->setFont(captionFont);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    }
    LabelDirectory->setStyleSheet(QStringLiteral("color: white;"));
    fcImager2->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(20, 20));
    fcImager1->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(48, 48));
    BtnOk->setStyleSheet(Look::buttonStyle() + QStringLiteral(" QPushButton { padding: 0px; }"));
    BtnCancel->setStyleSheet(Look::buttonStyle() + QStringLiteral(" QPushButton { padding: 0px; }"));
    DriveComboBox1->setStyleSheet(QStringLiteral("QComboBox { background: white; color: black; }"));
    DirectoryListBox1->setStyleSheet(QStringLiteral("QListView { background: white; color: black; }"));

    // Folders only; ".." is kept as the way up.
    FolderModel = new QFileSystemModel(this);
    FolderModel->setObjectName(QStringLiteral("FolderModel"));
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDot | QDir::Drives);
    FolderModel->setReadOnly(true);
    DirectoryListBox1->setModel(FolderModel);

    // The drives: the roots of the mounted file systems.
    for (const QFileInfo &drive : QDir::drives())
        m_drives << cleanFolder(drive.absoluteFilePath());
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = cleanFolder(volume.rootPath());
        // QDir::drives and the mounted volumes can name the same root, so one already listed is
        // skipped; volumes that are not ready are left out.
        if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() && !m_drives.contains(root))
            m_drives << root;
    }
    std::sort(m_drives.begin(), m_drives.end());
    // Has to be filled before the first OpenDirectory, which looks up the folder's drive in
    // m_drives and then in this box.
    DriveComboBox1->addItems(m_drives);

    // The list opens at the process's current folder.
    OpenDirectory(QDir::currentPath());

    DirectoryListBox1->installEventFilter(this);
    connect(DirectoryListBox1, &QAbstractItemView::doubleClicked, this,
            &TFormDialogFolder::DirectoryListBox1Open);
    // The activated signal is sent for a choice by the user, even when the same drive is picked
    // again, and not for an index set from code.
    connect(DriveComboBox1, &QComboBox::activated, this, &TFormDialogFolder::DriveComboBox1Change);
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogFolder::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogFolder::~TFormDialogFolder() = default;

QString TFormDialogFolder::Execute()
{
    Folder.clear();
    ShowModal();
    const QString result = Folder;
    return result;
}

void TFormDialogFolder::BtnOkClick()
{
    Folder = m_directory;
    BtnCloseClick();
}

// Finds the longest root that holds the path, as one root can lie inside another. With / and
// /mnt/usb listed, /mnt/usb/a gives /mnt/usb, while /mnt/usb2 gives / because the prefix is
// compared with its closing slash. Empty when no root fits.
QString TFormDialogFolder::driveOf(const QString &path) const
{
    QString best;
    for (const QString &drive : m_drives) {
        const QString prefix = drive.endsWith(QLatin1Char('/')) ? drive : drive + QLatin1Char('/');
        const bool under = path == drive || path.startsWith(prefix);
        if (under && drive.size() > best.size())
            best = drive;
    }
    return best;
}

bool TFormDialogFolder::OpenDirectory(const QString &path)
{
    const QString folder = cleanFolder(path);
    const QFileInfo info(folder);
    // Tested before anything changes, so a refused folder leaves the open folder, the list and the
    // label as they were.
    if (!info.isDir() || !info.isReadable())
        return false;
    m_directory = folder;
    FolderModel->setRootPath(folder);
    DirectoryListBox1->setRootIndex(FolderModel->index(folder));
    DirectoryListBox1->clearSelection();
    const QString drive = driveOf(folder);
    if (!drive.isEmpty()) {
        // Remembered so that DriveComboBox1Change can return to this folder when the drive is
        // chosen again.
        m_driveFolders.insert(drive, folder);
        const QSignalBlocker blocker(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(DriveComboBox1->findText(drive));
    }
    showDirectoryLabel();
    return true;
}

void TFormDialogFolder::DirectoryListBox1Open(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The way up is worked out from m_directory, not from the row's own path. At the root of the
    // file system cdUp fails and the list stays where it is.
    if (FolderModel->fileName(index) == QLatin1String("..")) {
        QDir up(m_directory);
        if (up.cdUp())
            OpenDirectory(up.absolutePath());
        return;
    }
    OpenDirectory(FolderModel->filePath(index));
}

void TFormDialogFolder::DriveComboBox1Change(int index)
{
    const QString drive = DriveComboBox1->itemText(index);
    if (drive.isEmpty())
        return;
    // A drive not visited yet opens at its root; the second call does the same when the remembered
    // folder has since gone or become unreadable.
    if (!OpenDirectory(m_driveFolders.value(drive, drive)))
        OpenDirectory(drive);
}

void TFormDialogFolder::showDirectoryLabel()
{
    // A long path is shortened in the middle; the whole path is in the hint.
    LabelDirectory->setText(LabelDirectory->fontMetrics().elidedText(
        QDir::toNativeSeparators(m_directory), Qt::ElideMiddle, LabelDirectory->width()));
    LabelDirectory->setToolTip(QDir::toNativeSeparators(m_directory));
}

void TFormDialogFolder::resizeEvent(QResizeEvent *event)
{
    TFormMasterDialog::resizeEvent(event);
    // The label's text was cut to fit the former width, so it is cut afresh from the full path.
    showDirectoryLabel();
}

bool TFormDialogFolder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DirectoryListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DirectoryListBox1Open(DirectoryListBox1->currentIndex());
            // The key ends here and does not reach the list's own key handling. With no current
            // row the call above returns without effect.
            return true;
        }
    }
    return TFormMasterDialog::eventFilter(watched, event);
}
