/*
 * Answers a screen's prompts from a script and keeps a record of what was asked. Each prompt
 * method packs its arguments into a Question and hands it to ask(), which logs it and picks an
 * answer as a QVariant; the method then converts that to its own return type. For a kind switched
 * to real dialogs the question is logged all the same, and ask() still uses up a queued answer,
 * but the real dialog decides.
 */
#include "support/ScriptedPrompts.h"

#include <algorithm>

int ScriptedPrompts::Count(Prompt kind) const
{
    return int(
        std::count_if(Asked.begin(), Asked.end(), [kind](const Question &q) { return q.kind == kind; }));
}

QStringList ScriptedPrompts::Texts(Prompt kind) const
{
    QStringList texts;
    for (const Question &q : Asked)
        if (q.kind == kind)
            texts << q.text;
    return texts;
}

QVariant ScriptedPrompts::ask(const Question &question)
{
    Asked << question;
    // The hook runs before the answers are looked up, so it can still queue one for this very
    // question.
    if (OnQuestion)
        OnQuestion(question);
    // With true and false queued for Confirm and true standing, four questions get true, false,
    // true, true.
    QList<QVariant> &queued = m_queued[question.kind];
    if (!queued.isEmpty())
        return queued.takeFirst();
    const auto standing = m_standing.find(question.kind);
    // An invalid QVariant converts to an empty text, an empty list or false, which reads as a
    // cancel.
    return standing == m_standing.end() ? QVariant() : standing->second;
}

QVariant ScriptedPrompts::askFile(Prompt kind, const FileQuestion &file)
{
    Question question(kind, file.caption);
    question.file = file;
    return ask(question);
}

QString ScriptedPrompts::OpenFile(const FileQuestion &question)
{
    const QVariant answer = askFile(Prompt::OpenFile, question);
    return real(Prompt::OpenFile) ? m_real.OpenFile(question) : answer.toString();
}

QStringList ScriptedPrompts::OpenFiles(const FileQuestion &question)
{
    const QVariant answer = askFile(Prompt::OpenFiles, question);
    return real(Prompt::OpenFiles) ? m_real.OpenFiles(question) : answer.toStringList();
}

QString ScriptedPrompts::SaveFile(const FileQuestion &question)
{
    const QVariant answer = askFile(Prompt::SaveFile, question);
    return real(Prompt::SaveFile) ? m_real.SaveFile(question) : answer.toString();
}

QString ScriptedPrompts::ChooseFolder()
{
    const QVariant answer = ask(Question(Prompt::Folder));
    return real(Prompt::Folder) ? m_real.ChooseFolder() : answer.toString();
}

void ScriptedPrompts::Notice(NoticeKind kind, const QString &title, const QString &text)
{
    Question question(Prompt::Notice, text);
    question.title = title;
    question.notice = kind;
    ask(question);
    if (real(Prompt::Notice))
        m_real.Notice(kind, title, text);
}

bool ScriptedPrompts::Confirm(const QString &title, const QString &text)
{
    Question question(Prompt::Confirm, text);
    question.title = title;
    const QVariant answer = ask(question);
    return real(Prompt::Confirm) ? m_real.Confirm(title, text) : answer.toBool();
}

bool ScriptedPrompts::AskSave()
{
    const QVariant answer = ask(Question(Prompt::Save));
    return real(Prompt::Save) ? m_real.AskSave() : answer.toBool();
}

int ScriptedPrompts::FindPerson(int personType)
{
    Question question(Prompt::FindPerson);
    question.personType = personType;
    const QVariant answer = ask(question);
    if (real(Prompt::FindPerson))
        return m_real.FindPerson(personType);
    // An invalid answer would convert to 0, so it is turned into -1 here.
    return answer.isValid() ? answer.toInt() : -1;
}

void ScriptedPrompts::DataNotFound()
{
    ask(Question(Prompt::DataNotFound));
    if (real(Prompt::DataNotFound))
        m_real.DataNotFound();
}

QString ScriptedPrompts::SelectPerson(const pa__TPersonStructArray *persons)
{
    Question question(Prompt::SelectPerson);
    // Only the pointer is kept, so the array must still exist when a test reads it from Asked.
    question.persons = persons;
    const QVariant answer = ask(question);
    return real(Prompt::SelectPerson) ? m_real.SelectPerson(persons) : answer.toString();
}

bool ScriptedPrompts::AskSqlServer(SqlServerLogin &login)
{
    const QStringList answer = ask(Question(Prompt::SqlServer)).toStringList();
    if (real(Prompt::SqlServer))
        return m_real.AskSqlServer(login);
    // No answer gives an empty list, which ends here and leaves login as it was.
    if (answer.size() != 4)
        return false;
    login = {answer[0], answer[1], answer[2], answer[3]};
    return true;
}
