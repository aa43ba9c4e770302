/*
 * Turns SchoolMIS cells and header lines into codes, names, column plans and shape tests, keeping
 * no state between calls. The header readers start at column 4 and leave the columns before it
 * unread. Both shape tests rest on resultsHeaderColumn, one wanting a marked column and the other
 * none, so no header line can pass both.
 */
#include "schoolmis_upload/SchoolMisRules.h"

#include "platform/intake/ValueIntake.h"

#include <QRegularExpression>

namespace SchoolMis
{

namespace
{

const QChar Apostrophe = QLatin1Char('\'');
const QChar Blank = QLatin1Char(' ');

QString withoutApostrophe(const QString &code)
{
    return code.startsWith(Apostrophe) ? code.mid(1) : code;
}

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isSubjectHeader(const QString &header)
{
    // The blank and the name are required: "ท21101 ไทย" matches, a bare "ท21101" does not.
    static const QRegularExpression subject(QStringLiteral("^[^\\d\\s]{1,3}\\d{3,6}\\s+\\S"));
    return subject.match(header.trimmed()).hasMatch();
}

QString trimmedRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// A year header's year, fallback when it is no whole number.
int yearOr(const QString &text, int fallback)
{
    return int(Intake::wholeNumber(text).value.value_or(fallback));
}

} // namespace

QString processedCode(const QString &cell, bool zeroFill, int width)
{
    QString code = withoutApostrophe(cell.trimmed()).trimmed();
    // rightJustified does not cut by default, so with width 5 "123" becomes "00123" while
    // "1234567" stays whole.
    if (zeroFill)
        code = code.rightJustified(qMin(width, MaxCodeLength), QLatin1Char('0'));
    return code;
}

NameParts splitName(const QString &cell)
{
    NameParts parts;
    const QString text = cell.trimmed();
    const int blank = text.indexOf(Blank);
    parts.hasBlank = blank >= 0;
    parts.first = parts.hasBlank ? text.left(blank).trimmed() : text;
    parts.last = parts.hasBlank ? text.mid(blank + 1).trimmed() : QString();
    return parts;
}

std::optional<int> firstYear(const QStringList &header, int defaultYear)
{
    const QString cell = header.value(4);
    const QString word = cell.section(Blank, 0, 0);
    if (word.size() != 4)
        return std::nullopt;
    return yearOr(word, defaultYear);
}

ResultsPlan resultsPlan(const QStringList &header, int startYear, int curriculum, int defaultYear,
                        const std::function<int(const QString &code, int year)> &subjectOf)
{
    ResultsPlan plan;
    plan.columns.resize(header.size());
    int year = startYear, term = 0;
    bool yearSeen = false;
    for (int c = 4; c < header.size(); ++c) {
        const QString h = trimmedRight(header[c]);
        if (h.isEmpty()) {
            // An empty header starts a term: the first after a year header means term 1, one after
            // a subject means term 2. So "2564", "", subject, "", subject puts the first subject
            // in term 1 and the second in term 2.
            if (curriculum > 1)
                term = yearSeen ? 1 : 2;
            continue;
        }
        yearSeen = false;
        const int blank = h.indexOf(Blank);
        const QString word = blank < 0 ? h : h.left(blank);
        if (word.size() == 4) {
            yearSeen = true;
            year = yearOr(word, defaultYear);
            if (blank >= 0 && h.contains(QStringLiteral("ภาค"))) {
                const QChar last = h.back();
                // The blanks at the end are already cut, so "2564 ภาค 1" ends in its digit and
                // gives term 1; without a digit there the term is 0.
                term = last >= QLatin1Char('0') && last <= QLatin1Char('9') ? last.unicode() - '0' : 0;
            }
        } else if (blank >= 0) {
            // Year and term are those carried from the headers to the left; a title without a
            // blank is no subject and keeps subjectId -1.
            plan.columns[c] = {subjectOf(word, year), year, term};
        }
    }
    return plan;
}

int yearHeaderColumn(const QStringList &header)
{
    for (int c = 4; c < header.size(); ++c) {
        const QString word = header[c].trimmed().section(Blank, 0, 0);
        if (word.size() == 4 && allDigits(word))
            return c;
    }
    return -1;
}

int subjectHeaderColumn(const QStringList &header)
{
    for (int c = 4; c < header.size(); ++c)
        if (isSubjectHeader(header[c]))
            return c;
    return -1;
}

int resultsHeaderColumn(const QStringList &header)
{
    const int year = yearHeaderColumn(header), subject = subjectHeaderColumn(header);
    // With one of them -1, qMax picks the column that was found; qMin would report none. With both
    // -1 the result is -1.
    if (year < 0 || subject < 0)
        return qMax(year, subject);
    return qMin(year, subject);
}

bool fitsStudentRecords(const QStringList &header)
{
    return header.size() >= StudentRecordColumns && resultsHeaderColumn(header) < 0;
}

bool fitsResults(const QStringList &header)
{
    return resultsHeaderColumn(header) >= 0;
}

std::optional<int> laterGrade(const QVariant &reGrade, const QVariant &reStudyGrade)
{
    // The re-study grade is tried first, so it wins when both are set.
    for (const QVariant &grade : {reStudyGrade, reGrade})
        if (!grade.isNull() && grade.toInt() != 0)
            return grade.toInt();
    return std::nullopt;
}

} // namespace SchoolMis
