#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The private-education office's three workbooks, "student", "course" and "transcript" (.xlsx in a
// folder): a first sheet named like the kind, a title row and one row of texts per record.
namespace OpecWorkbooks
{

// The office's three-digit code of a ComBPrefix id written as text; the text must match a key
// exactly (no trimming, no leading zero). Unknown ids give "003" for a father, "005" for a mother.
QString prefixCode(const QString &prefixIdText, bool forMother);

// An English full name split into first and last name: an optional title up to the first full stop
// is dropped, the first name ends at the first blank; without a blank both are empty.
struct EnglishName {
    QString first;
    QString last;
};
EnglishName splitEnglishName(const QString &name);

struct Kind {
    QString name; // the file's name without ".xlsx", and the sheet's name
    QStringList titles;
    // Parameters :AcademicYear and, for student and transcript, :ALL, :ClassID (and :CurriculumID).
    QString sql;
    QStringList (*row)(const QSqlRecord &record);
    QString (*logLine)(const QSqlRecord &record);
};

Kind student();
Kind course();
Kind transcript();

} // namespace OpecWorkbooks
