/*
 * Puts the program's questions and notices to the user through modal dialogs over owner(). The
 * file questions share askFiles and differ in mode and in how many names they return. Notices and
 * confirmations use a message box, or longMessage when the text has too many lines. The other
 * questions each create a dialog form and hand back what its Execute returns.
 */
#include "core/ui/ProgramPrompts.h"

#include "core/settings/FDialogSQLConfig.h"
#include "core/ui/FDialogDataNotFound.h"
#include "core/ui/FDialogFindPerson.h"
#include "core/ui/FDialogFolder.h"
#include "core/ui/FDialogSaveData.h"
#include "core/ui/FDialogSelectPerson.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

QStringList askFiles(QWidget *owner, const FileQuestion &question, QFileDialog::AcceptMode accept,
                     QFileDialog::FileMode mode)
{
    QFileDialog dialog(owner, question.caption, question.folder);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (!question.filters.isEmpty())
        dialog.setNameFilters(question.filters);
    // Added by the file dialog to a typed name without a suffix: "list" with "txt" becomes
    // "list.txt".
    dialog.setDefaultSuffix(question.defaultSuffix);
    if (!question.fileName.isEmpty())
        dialog.selectFile(question.fileName);
    // The option is worded as a negative, so the question's flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmOverwrite);
    // Cancelling gives an empty list, which the single-file callers turn into an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QMessageBox::Icon iconOf(UserPrompts::NoticeKind kind)
{
    switch (kind) {
    case UserPrompts::NoticeKind::Warning:
        return QMessageBox::Warning;
    case UserPrompts::NoticeKind::Error:
        return QMessageBox::Critical;
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case UserPrompts::NoticeKind::Information:
        break;
    }
    return QMessageBox::Information;
}

// A message box grows with its text past the screen's edge, its buttons out
// of reach; a text of more lines than this is shown by longMessage instead.
constexpr int MostLinesInABox = 20;

bool isLong(const QString &text)
{
    // Counts line breaks, one fewer than the lines: 19 breaks are 20 lines and still fit a box, 20
    // breaks are 21 lines and do not.
    return text.count(QLatin1Char('\n')) >= MostLinesInABox;
}

// A long text in a dialog that stays on the screen: its first line and its
// last paragraph (after the last blank line: the question) stay in view, the
// lines between scroll. True when accepted (yes, or OK).
bool longMessage(QWidget *owner, const QString &title, const QString &text,
                 QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // For the lines "A", "b", "c", "", "Go on?" blank is 3: "A" stays on top, "b" and "c" scroll,
    // and "Go on?" stands below.
    qsizetype blank = lines.lastIndexOf(QString());
    // With no blank line, or only one at the very start, there is no closing paragraph: everything
    // after the first line scrolls and the lower label is left out.
    if (blank < 1)
        blank = lines.size();
    QDialog dialog(owner);
    dialog.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(lines.first(), &dialog));
    auto *middle = new QPlainTextEdit(lines.mid(1, blank - 1).join(QLatin1Char('\n')), &dialog);
    middle->setObjectName(QStringLiteral("LongText"));
    middle->setReadOnly(true);
    middle->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(middle, 1);
    if (blank < lines.size())
        layout->addWidget(new QLabel(lines.mid(blank + 1).join(QLatin1Char('\n')), &dialog));
    auto *box = new QDialogButtonBox(buttons, &dialog);
    // defaultButton has to be one of buttons, as button() returns null for one the box does not
    // hold.
    box->button(defaultButton)->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    // Without an owner the primary screen sets the limits.
    const QRect screen = (owner ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // Multiplied before dividing to keep whole numbers exact: a screen 600 wide gives 540, one
    // 1000 wide gives 900 and is held to 640.
    dialog.resize(std::min(640, screen.width() * 9 / 10), screen.height() * 6 / 10);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

QString ProgramPrompts::OpenFile(const FileQuestion &question)
{
    // value(0) yields an empty string for the empty list of a cancelled dialog, where indexing
    // would be out of range.
    return askFiles(owner(), question, QFileDialog::AcceptOpen, QFileDialog::ExistingFile).value(0);
}

QStringList ProgramPrompts::OpenFiles(const FileQuestion &question)
{
    return askFiles(owner(), question, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString ProgramPrompts::SaveFile(const FileQuestion &question)
{
    // AnyFile accepts a name that does not exist yet, which a new file needs.
    return askFiles(owner(), question, QFileDialog::AcceptSave, QFileDialog::AnyFile).value(0);
}

QString ProgramPrompts::ChooseFolder()
{
    // The pointer serves this one call and is then dropped; nothing may read the dialog after
    // Execute. The dialogs below are used the same way.
    return (new TFormDialogFolder(owner()))->Execute();
}

void ProgramPrompts::Notice(NoticeKind kind, const QString &title, const QString &text)
{
    if (isLong(text)) {
        longMessage(owner(), title, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    QMessageBox box(iconOf(kind), title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                    QMessageBox::Ok, owner());
    box.exec();
}

bool ProgramPrompts::Confirm(const QString &title, const QString &text)
{
    // No is the default here and in the short box, so a stray Enter does not confirm.
    if (isLong(text))
        return longMessage(owner(), title, text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                           QDialogButtonBox::No);
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? QCoreApplication::applicationName() : title,
                    text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
    // Closing the box without choosing counts as No.
    return box.exec() == QMessageBox::Yes;
}

bool ProgramPrompts::AskSave()
{
    return (new TFormDialogSaveData(owner()))->Execute();
}

int ProgramPrompts::FindPerson(int personType)
{
    return (new TFormDialogFindPerson(owner()))->Execute(personType);
}

void ProgramPrompts::DataNotFound()
{
    (new TFormDialogDataNotFound(owner()))->Execute();
}

QString ProgramPrompts::SelectPerson(const pa__TPersonStructArray *persons)
{
    return (new TFormDialogSelectPerson(owner()))->Execute(persons);
}

bool ProgramPrompts::AskSqlServer(SqlServerLogin &login)
{
    return (new TFormDialogSQLConfig(owner()))
        ->Execute(login.server, login.database, login.user, login.password);
}
