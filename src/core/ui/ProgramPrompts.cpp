#include "core/ui/ProgramPrompts.h"

#include "core/settings/FDialogSQLConfig.h"
#include "core/ui/FDialogDataNotFound.h"
#include "core/ui/FDialogFindPerson.h"
#include "core/ui/FDialogFolder.h"
#include "core/ui/FDialogSaveData.h"
#include "core/ui/FDialogSelectPerson.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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
    dialog.setDefaultSuffix(question.defaultSuffix);
    if (!question.fileName.isEmpty())
        dialog.selectFile(question.fileName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmOverwrite);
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
    case UserPrompts::NoticeKind::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QString ProgramPrompts::OpenFile(const FileQuestion &question)
{
    return askFiles(owner(), question, QFileDialog::AcceptOpen, QFileDialog::ExistingFile).value(0);
}

QStringList ProgramPrompts::OpenFiles(const FileQuestion &question)
{
    return askFiles(owner(), question, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString ProgramPrompts::SaveFile(const FileQuestion &question)
{
    return askFiles(owner(), question, QFileDialog::AcceptSave, QFileDialog::AnyFile).value(0);
}

QString ProgramPrompts::ChooseFolder()
{
    return (new TFormDialogFolder(owner()))->Execute();
}

void ProgramPrompts::Notice(NoticeKind kind, const QString &title, const QString &text)
{
    QMessageBox box(iconOf(kind), title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                    QMessageBox::Ok, owner());
    box.exec();
}

bool ProgramPrompts::Confirm(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? QCoreApplication::applicationName() : title,
                    text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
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
