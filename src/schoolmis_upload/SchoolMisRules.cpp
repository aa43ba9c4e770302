#include "schoolmis_upload/SchoolMisRules.h"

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

QString trimmedRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// An integer text as its value, fallback when it is none.
int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString processedCode(const QString &cell, bool zeroFill, int width)
{
    QString code = withoutApostrophe(cell);
    if (zeroFill)
        code = code.rightJustified(qMin(width, MaxCodeLength), QLatin1Char('0'));
    return code;
}

std::optional<qint64> numericCode(const QString &code)
{
    QString digits = withoutApostrophe(code.trimmed());
    int zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    digits = digits.mid(zeros);
    // 18 digits always fit in 64 bits
    if (!allDigits(digits) || digits.size() > 18)
        return std::nullopt;
    return digits.toLongLong();
}

QDate birthDate(const QString &cell)
{
    if (cell.size() < 8)
        return {};
    const QStringList parts = cell.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return {};
    const QString yearText = parts.mid(2).join(QLatin1Char('/')).trimmed();
    int year = integerOr(yearText, 0);
    if (year > 2500)
        year -= 543;
    else if (year >= 0 && year < 100 && yearText.size() <= 2)
        year = 2500 + year - 543;
    bool dayOk = false, monthOk = false;
    const int day = parts[0].trimmed().toInt(&dayOk);
    const int month = parts[1].trimmed().toInt(&monthOk);
    if (!dayOk || !monthOk)
        return {};
    return QDate(year, month, day);
}

int roomOf(const QString &cell)
{
    return integerOr(cell, 1);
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
    return integerOr(word, defaultYear);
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
            if (curriculum > 1)
                term = yearSeen ? 1 : 2;
            continue;
        }
        yearSeen = false;
        const int blank = h.indexOf(Blank);
        const QString word = blank < 0 ? h : h.left(blank);
        if (word.size() == 4) {
            yearSeen = true;
            year = integerOr(word, defaultYear);
            if (blank >= 0 && h.contains(QStringLiteral("ภาค"))) {
                const QChar last = h.back();
                term = last >= QLatin1Char('0') && last <= QLatin1Char('9') ? last.unicode() - '0' : 0;
            }
        } else if (blank >= 0) {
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

bool fitsStudentRecords(const QStringList &header)
{
    return header.size() >= StudentRecordColumns && yearHeaderColumn(header) < 0;
}

bool fitsResults(const QStringList &header)
{
    return yearHeaderColumn(header) >= 0;
}

std::optional<int> laterGrade(const QVariant &reGrade, const QVariant &reStudyGrade)
{
    for (const QVariant &grade : {reStudyGrade, reGrade})
        if (!grade.isNull() && grade.toInt() != 0)
            return grade.toInt();
    return std::nullopt;
}

} // namespace SchoolMis
