#include "platform/intake/ValueIntake.h"

#include "platform/dataset/DatabaseError.h"

#include <QDateTime>
#include <cmath>

namespace Intake
{

namespace
{

constexpr int BuddhistEraThreshold = 2500;
constexpr int BuddhistEraOffset = 543;
constexpr int TwoDigitBuddhistCentury = 2500;
constexpr int MaxCodeDigits = 18; // fits 64 bits

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

template <typename T> Reading<T> nothingGiven()
{
    return {};
}

template <typename T> Reading<T> read(T value)
{
    return {std::move(value), {}};
}

template <typename T> Reading<T> refusedAs(const QString &text, const QString &what)
{
    return {std::nullopt, quoted(text) + QLatin1Char(' ') + what};
}

// Thai digits count as the Arabic ones: some schools type them.
QString withArabicDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c.unicode() >= 0x0E50 && c.unicode() <= 0x0E59)
            c = QChar(u'0' + (c.unicode() - 0x0E50));
    return result;
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int gregorianYear(int year)
{
    return year > BuddhistEraThreshold ? year - BuddhistEraOffset : year;
}

std::optional<QDate> dayMonthYear(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString &day = parts[0], &month = parts[1], &year = parts[2];
    if (!allDigits(day) || !allDigits(month) || !allDigits(year) || day.size() > 2 || month.size() > 2)
        return std::nullopt;
    int gregorian = 0;
    if (year.size() == 4)
        gregorian = gregorianYear(year.toInt());
    else if (year.size() == 2)
        gregorian = TwoDigitBuddhistCentury + year.toInt() - BuddhistEraOffset;
    else
        return std::nullopt;
    const QDate date(gregorian, month.toInt(), day.toInt());
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDate> yearMonthDay(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    const QString &year = parts[0], &month = parts[1], &day = parts[2];
    if (!allDigits(day) || !allDigits(month) || !allDigits(year) || year.size() != 4 || month.size() > 2 ||
        day.size() > 2)
        return std::nullopt;
    const QDate date(gregorianYear(year.toInt()), month.toInt(), day.toInt());
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The date part of a text: a time after a blank or a "T" is not looked at.
QString datePart(const QString &text)
{
    QString part = text.section(QLatin1Char(' '), 0, 0);
    const qsizetype t = part.indexOf(QLatin1Char('T'));
    return t > 0 ? part.left(t) : part;
}

} // namespace

Reading<QDate> date(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return nothingGiven<QDate>();
    const QString part = withArabicDigits(datePart(trimmed));
    if (auto read = dayMonthYear(part))
        return Intake::read(*read);
    if (auto read = yearMonthDay(part))
        return Intake::read(*read);
    return refusedAs<QDate>(text, QStringLiteral("ไม่ใช่วันที่"));
}

Reading<QDate> date(const QVariant &source)
{
    if (source.isNull() || !source.isValid())
        return nothingGiven<QDate>();
    const int type = source.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDate value = type == QMetaType::QDate ? source.toDate() : source.toDateTime().date();
        if (!value.isValid())
            return refusedAs<QDate>(source.toString(), QStringLiteral("ไม่ใช่วันที่"));
        return read(value.addYears(gregorianYear(value.year()) - value.year()));
    }
    return date(source.toString());
}

Reading<double> decimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return nothingGiven<double>();
    QString number = withArabicDigits(trimmed);
    if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-')))
        number.remove(0, 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(number) : QStringView(number).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(number).mid(point + 1);
    const bool wholeOk = whole.isEmpty() || allDigits(whole);
    const bool fractionOk = fraction.isEmpty() || allDigits(fraction);
    if (!wholeOk || !fractionOk || (whole.isEmpty() && fraction.isEmpty()))
        return refusedAs<double>(text, QStringLiteral("ไม่ใช่ตัวเลข"));
    bool ok = false;
    const double value = withArabicDigits(trimmed).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refusedAs<double>(text, QStringLiteral("ไม่ใช่ตัวเลข"));
    return read(value);
}

Reading<qint64> wholeNumber(const QString &text)
{
    const Reading<double> number = decimal(text);
    if (!number.value) {
        if (number.refused())
            return refusedAs<qint64>(text, QStringLiteral("ไม่ใช่จำนวนเต็ม"));
        return nothingGiven<qint64>();
    }
    const double value = *number.value;
    if (value != std::floor(value) || std::fabs(value) > 9.0e15)
        return refusedAs<qint64>(text, QStringLiteral("ไม่ใช่จำนวนเต็ม"));
    return read(qint64(value));
}

Reading<QString> citizenId(const QString &text)
{
    if (text.trimmed().isEmpty())
        return nothingGiven<QString>();
    if (auto id = SchoolTexts::citizenId(text))
        return read(*id);
    return refusedAs<QString>(text, QStringLiteral("ไม่ใช่เลขประจำตัวประชาชน 13 หลัก"));
}

Reading<SchoolTexts::SchoolClass> schoolClass(const QString &text)
{
    if (text.trimmed().isEmpty())
        return nothingGiven<SchoolTexts::SchoolClass>();
    if (auto read = SchoolTexts::schoolClass(text))
        return Intake::read(*read);
    return refusedAs<SchoolTexts::SchoolClass>(text, QStringLiteral("ไม่ใช่ชั้นที่รู้จัก"));
}

Reading<int> gender(const QString &text)
{
    // a gender word is looked up as any code is, and said the same way when unknown
    const Reading<QString> found = lookup(text, [](const QString &key) {
        const auto id = SchoolTexts::genderId(key);
        return id ? QString::number(*id) : QString();
    });
    return {found.value ? std::optional(found.value->toInt()) : std::nullopt, found.problem};
}

Reading<int> room(const QString &text)
{
    const Reading<qint64> number = wholeNumber(text);
    if (!number.value && !number.refused())
        return nothingGiven<int>();
    if (!number.value || *number.value < 1 || *number.value > 999)
        return refusedAs<int>(text, QStringLiteral("ไม่ใช่เลขห้อง"));
    return read(int(*number.value));
}

Reading<qint64> studentCode(const QString &text)
{
    QString code = text.trimmed();
    if (code.startsWith(QLatin1Char('\'')))
        code.remove(0, 1);
    code = code.trimmed();
    if (code.isEmpty())
        return nothingGiven<qint64>();
    qsizetype firstNonZero = 0;
    while (firstNonZero < code.size() && code.at(firstNonZero) == QLatin1Char('0'))
        ++firstNonZero;
    const QStringView digits = QStringView(code).mid(firstNonZero);
    if (!allDigits(code) || digits.isEmpty() || digits.size() > MaxCodeDigits)
        return refusedAs<qint64>(text, QStringLiteral("ไม่ใช่รหัสที่เป็นตัวเลข"));
    return read(digits.toLongLong());
}

QString lookupKey(const QString &text)
{
    return SchoolTexts::lookupKey(text);
}

Reading<QString> lookup(const QString &text, const std::function<QString(const QString &key)> &find)
{
    const QString key = lookupKey(text);
    if (key.isEmpty())
        return nothingGiven<QString>();
    const QString id = find(key);
    if (id.isEmpty())
        return {std::nullopt, QStringLiteral("ไม่รู้จัก ") + quoted(text)};
    return read(id);
}

// ---------------------------------------------------------------- the log lines

QString notStoredLine(const QString &code, const QString &column, const QString &problem)
{
    return QStringLiteral("รหัส%1 ช่อง %2: %3 ช่องนี้คงไว้ตามเดิม").arg(code, column, problem);
}

QString failedRowLine(const QString &code)
{
    return QStringLiteral("รหัส") + code + QStringLiteral(" จัดเก็บไม่ได้");
}

QStringList refusedRowLines(const QString &code, const QString &reason)
{
    return {failedRowLine(code), QStringLiteral("  ") + reason};
}

QString codeNotANumberReason(const QString &column, const QString &text)
{
    return unreadKeyReason(column, studentCode(text).problem);
}

QString unreadKeyReason(const QString &column, const QString &problem)
{
    return QStringLiteral("ช่อง %1: %2").arg(column, problem);
}

QString noCodeLine(int rowNumber)
{
    return QStringLiteral("แถวที่ %1 ไม่มีรหัส ไม่ได้จัดเก็บ").arg(rowNumber);
}

QString tooLongReason(const QString &text, const QString &column, int size)
{
    return ValueTooLongError(text, column, size).message();
}

// ---------------------------------------------------------------- one row's readings

RowIntake::RowIntake(QString code) : m_code(std::move(code)) {}

void RowIntake::startRow(const QString &code)
{
    m_code = code;
    m_lines.clear();
}

void RowIntake::note(const QString &column, const QString &problem)
{
    m_lines << notStoredLine(m_code, column, problem);
}

QStringList RowIntake::takeLines()
{
    return std::exchange(m_lines, {});
}

std::optional<QDate> RowIntake::date(const QString &column, const QString &text)
{
    return take(column, Intake::date(text));
}

std::optional<QDate> RowIntake::date(const QString &column, const QVariant &source)
{
    return take(column, Intake::date(source));
}

std::optional<qint64> RowIntake::wholeNumber(const QString &column, const QString &text)
{
    return take(column, Intake::wholeNumber(text));
}

std::optional<double> RowIntake::decimal(const QString &column, const QString &text)
{
    return take(column, Intake::decimal(text));
}

std::optional<QString> RowIntake::citizenId(const QString &column, const QString &text)
{
    return take(column, Intake::citizenId(text));
}

std::optional<SchoolTexts::SchoolClass> RowIntake::schoolClass(const QString &column, const QString &text)
{
    return take(column, Intake::schoolClass(text));
}

std::optional<int> RowIntake::room(const QString &column, const QString &text)
{
    return take(column, Intake::room(text));
}

std::optional<QString> RowIntake::lookup(const QString &column, const QString &text,
                                         const std::function<QString(const QString &key)> &find)
{
    return take(column, Intake::lookup(text, find));
}

} // namespace Intake
