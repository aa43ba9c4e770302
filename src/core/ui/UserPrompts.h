#pragma once

#include <QString>
#include <QStringList>

class pa__TPersonStructArray;

// A file to ask for: the dialog's caption, its name filters ("Name (*.ext)",
// the first one chosen), the folder it opens in (empty: the current one) and
// the suffix a name typed without one receives. A file to write that exists
// already is offered for replacing unless confirmOverwrite is false.
struct FileQuestion {
    FileQuestion(const QString &caption, const QStringList &filters, const QString &folder = {},
                 const QString &defaultSuffix = {})
        : caption(caption), filters(filters), folder(folder), defaultSuffix(defaultSuffix)
    {
    }

    QString caption;
    QStringList filters;
    QString folder;
    QString defaultSuffix;
    QString fileName; // the name a save dialog proposes, in its folder
    bool confirmOverwrite = true;
};

// The four settings of an SQL Server database to read from.
struct SqlServerLogin {
    QString server;
    QString database;
    QString user;
    QString password;
};

// Everything a screen asks of the user or tells the user in a dialog of its
// own: files and folders, notices, yes-or-no questions and the person
// look-ups. A screen reaches it through its host, so that the program shows
// its dialogs and a test answers in their place.
//
// Called on the user-interface thread only: a worker that needs an answer
// hands the question over to that thread and waits for it.
class UserPrompts
{
  public:
    enum class NoticeKind { Information, Warning, Error };

    virtual ~UserPrompts() = default;

    // The chosen file(s); empty when the user cancels.
    virtual QString OpenFile(const FileQuestion &question) = 0;
    virtual QStringList OpenFiles(const FileQuestion &question) = 0;
    // A file to write; an existing one is offered for replacing (FileQuestion).
    virtual QString SaveFile(const FileQuestion &question) = 0;
    // A folder on disk; empty when the user cancels.
    virtual QString ChooseFolder() = 0;

    // A message with an OK button; an empty title leaves the program's name.
    virtual void Notice(NoticeKind kind, const QString &title, const QString &text) = 0;
    // A yes-or-no question; true for yes.
    virtual bool Confirm(const QString &title, const QString &text) = 0;
    // Whether to save what a screen being left holds unsaved; true for save.
    virtual bool AskSave() = 0;

    // Finds a person of a person type (0 students, 1 teachers); the chosen
    // PersonID, or -1.
    virtual int FindPerson(int personType) = 0;
    // Tells that what was looked for is not in the database.
    virtual void DataNotFound() = 0;
    // Chooses one of the persons a name search of the person services
    // returned; the chosen citizen id, or empty.
    virtual QString SelectPerson(const pa__TPersonStructArray *persons) = 0;
    // Asks for the settings of an SQL Server database; the login holds what
    // the dialog showed last, after OK and after cancel alike. True for OK.
    virtual bool AskSqlServer(SqlServerLogin &login) = 0;
};
