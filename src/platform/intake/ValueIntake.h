#pragma once

#include "platform/intake/SchoolTexts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// How every import turns what it was given (a cell's text, or a value of a source database) into
// the value of a target column, or into the reason it does not go in. The Excel, SchoolMIS and GPA
// imports read through this alone: a value means the same whichever way it comes in, and a value
// that does not go in is said with the same line.
//
// A reading has three outcomes: a value to store; nothing given (an empty or blank cell, a null),
// which stores nothing and says nothing; or a given value that cannot be read, which stores nothing
// and has a problem, the phrase its log line is made of.
namespace Intake
{

template <typename T> struct Reading {
    std::optional<T> value;
    QString problem; // empty unless something was given and could not be read

    bool refused() const { return !problem.isEmpty(); }
};

// Dates: day/month/year ("5/1/2551", "05/01/51", "5/1/2008", a time after a blank ignored) or
// year-month-day ("2551-01-05", "2008-01-05T00:00:00"). A four-digit year above 2500 is of the
// Buddhist era and loses 543; one of 2500 or less is Gregorian; a two-digit year is the Buddhist
// year 25yy. Years of one or three digits, other separators, impossible days: not a date.
Reading<QDate> date(const QString &text);
// A source database's value: a date or date-time as it comes (its date part, under the same year
// rule), a text through the text reader, a null as nothing given.
Reading<QDate> date(const QVariant &source);

// Whole numbers ("12", " -3 ", "12.0", Thai digits): not "1.5", "หนึ่ง" or "1,000".
Reading<qint64> wholeNumber(const QString &text);
// Decimal numbers with "." as the decimal point ("1.5", ".5", "-2", Thai digits).
Reading<double> decimal(const QString &text);

// A citizen id: 13 characters, or 17 with its printed separators (SchoolTexts::citizenId).
Reading<QString> citizenId(const QString &text);
// A class text such as "ม.4/1" (SchoolTexts::schoolClass).
Reading<SchoolTexts::SchoolClass> schoolClass(const QString &text);
// A gender word (SchoolTexts::genderId): 0 male, 1 female.
Reading<int> gender(const QString &text);
// A room: a whole number from 1 on.
Reading<int> room(const QString &text);
// A student code that the imports match as a number: one leading apostrophe (Excel's text mark)
// dropped, then digits only, not all zeros, at most 18 of them.
Reading<qint64> studentCode(const QString &text);

// The key a look-up searches its code table with: the text without the blanks at its ends.
QString lookupKey(const QString &text);
// A look-up: find gets the key and gives the id, empty when the table has no such code or name.
Reading<QString> lookup(const QString &text, const std::function<QString(const QString &key)> &find);

// ---------------------------------------------------------------- the log lines

// The line of a given value that was not stored, its row stored without it:
// รหัส<code> ช่อง <column>: <problem> ช่องนี้คงไว้ตามเดิม
QString notStoredLine(const QString &code, const QString &column, const QString &problem);
// The lines of a row that was not stored: the failed-row line, then the reason under it.
QString failedRowLine(const QString &code);
QStringList refusedRowLines(const QString &code, const QString &reason);
// The reason of a row whose code is not a number, for the line under its failed-row line.
QString codeNotANumberReason(const QString &column, const QString &text);
// The reason of a row refused because a value it is found by (a year, a citizen id, a class) cannot
// be read: the column, then the reading's problem.
QString unreadKeyReason(const QString &column, const QString &problem);
// The line of a data row passed over because it has no code (its number counts from 1 as the
// file's rows do, the header included).
QString noCodeLine(int rowNumber);
// The reason of a row refused because a text does not fit its column.
QString tooLongReason(const QString &text, const QString &column, int size);

// ---------------------------------------------------------------- one row's readings

// The readings of one row, each for a named column, keeping the line of every given value that is
// not stored. An import shows the lines only when the row itself is stored: a refused row is told
// by its failed-row line.
class RowIntake
{
  public:
    explicit RowIntake(QString code = {});

    void startRow(const QString &code);
    const QString &code() const { return m_code; }

    std::optional<QDate> date(const QString &column, const QString &text);
    std::optional<QDate> date(const QString &column, const QVariant &source);
    std::optional<qint64> wholeNumber(const QString &column, const QString &text);
    std::optional<double> decimal(const QString &column, const QString &text);
    std::optional<QString> citizenId(const QString &column, const QString &text);
    std::optional<SchoolTexts::SchoolClass> schoolClass(const QString &column, const QString &text);
    std::optional<int> room(const QString &column, const QString &text);
    std::optional<QString> lookup(const QString &column, const QString &text,
                                  const std::function<QString(const QString &key)> &find);

    // Keeps the line of a reading made elsewhere and gives its value.
    template <typename T> std::optional<T> take(const QString &column, const Reading<T> &reading)
    {
        if (reading.refused())
            note(column, reading.problem);
        return reading.value;
    }
    void note(const QString &column, const QString &problem);

    const QStringList &lines() const { return m_lines; }
    // The lines kept so far, the row emptied of them.
    QStringList takeLines();

  private:
    QString m_code;
    QStringList m_lines;
};

} // namespace Intake
