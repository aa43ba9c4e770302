#pragma once

#include "core/ui/ProgramPrompts.h"
#include "core/ui/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <set>

// The kinds of question a screen asks through its prompts.
enum class Prompt {
    OpenFile,
    OpenFiles,
    SaveFile,
    Folder,
    Notice,
    Confirm,
    Save,
    FindPerson,
    DataNotFound,
    SelectPerson,
    SqlServer
};

// Stands in for the user in screen tests. Every question is recorded; it is
// answered with the next answer queued for its kind, else with the kind's
// standing answer, else as a cancel would (no file, no, -1, nothing chosen).
// Answers: a path (QString) for a file or folder, a QStringList for several
// files, a bool for a yes-or-no question, a PersonID (int) for a find, a
// citizen id (QString) for a choice of person, the four settings (QStringList
// of server, database, user, password) for SQL Server, meaning OK.
class ScriptedPrompts : public UserPrompts
{
  public:
    struct Question {
        explicit Question(Prompt kind, const QString &text = {}) : kind(kind), text(text) {}

        Prompt kind;
        QString text; // the notice or question; a file dialog's caption
        QString title;
        NoticeKind notice = NoticeKind::Information;
        FileQuestion file{{}, {}};
        int personType = -1;
        const pa__TPersonStructArray *persons = nullptr;
    };

    // Real dialogs, when asked for, are modal over the owner.
    explicit ScriptedPrompts(QWidget *owner = nullptr) : m_real(owner) {}

    void Queue(Prompt kind, const QVariant &answer) { m_queued[kind].append(answer); }
    void Answer(Prompt kind, const QVariant &answer) { m_standing[kind] = answer; }

    QList<Question> Asked;
    int Count(Prompt kind) const;
    // The texts of the questions of a kind, in the order asked.
    QStringList Texts(Prompt kind) const;

    // Called with each question before it is answered.
    std::function<void(const Question &)> OnQuestion;
    // Questions of the kind are still recorded but answered by the program's
    // own dialogs, which a test drives with a ModalDriver.
    void UseRealDialog(Prompt kind) { m_realKinds.insert(kind); }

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
    QVariant ask(const Question &question);
    QVariant askFile(Prompt kind, const FileQuestion &file);
    bool real(Prompt kind) const { return m_realKinds.count(kind) > 0; }

    std::map<Prompt, QList<QVariant>> m_queued;
    std::map<Prompt, QVariant> m_standing;
    std::set<Prompt> m_realKinds;
    ProgramPrompts m_real;
};
