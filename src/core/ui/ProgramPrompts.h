#pragma once

#include "core/ui/UserPrompts.h"

#include <QPointer>
#include <QWidget>

// The program's own dialogs for the user prompts: the standard file dialog
// and message boxes (their buttons in Thai through the application's
// standard texts) and the program's folder, person and SQL Server dialogs.
// Each dialog is modal over the owner given.
class ProgramPrompts : public UserPrompts
{
  public:
    explicit ProgramPrompts(QWidget *owner) : m_owner(owner) {}

    QString OpenFile(const FileQuestion &question) override;
    QStringList OpenFiles(const FileQuestion &question) override;
    QString SaveFile(const FileQuestion &question) override;
    QString ChooseFolder() override;
    void Notice(NoticeKind kind, const QString &title, const QString &text) override;
    bool Confirm(const QString &title, const QString &text) override;
    bool AskSave() override;
    int FindPerson(int personType) override;
    void DataNotFound() override;
    QString SelectPerson(const pa__TPersonStructArray *persons) override;
    bool AskSqlServer(SqlServerLogin &login) override;

  private:
    QWidget *owner() const { return m_owner; }

    QPointer<QWidget> m_owner;
};

// The prompts a dialog or a panel asks through: those its owner gave,
// otherwise the program's own dialogs over it.
class GivenPrompts
{
  public:
    explicit GivenPrompts(QWidget *widget) : m_own(widget) {}

    UserPrompts &Get() { return m_given ? *m_given : m_own; }
    void Give(UserPrompts *prompts) { m_given = prompts; }

  private:
    UserPrompts *m_given = nullptr;
    ProgramPrompts m_own;
};
