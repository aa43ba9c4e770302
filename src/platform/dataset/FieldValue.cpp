/*
 * Converts values between the driver, the fields and statement parameters, steered by the declared
 * kind of the column. Reading is lenient: fromDatabase does not throw for a value it cannot
 * convert, but passes it on or gives null. Assigning is strict: toStorage throws with the field
 * name in the message, and toStorageWhole adds checks against loss before it hands over to
 * toStorage. Dates in text form go through one parser in both directions, and toParameter writes
 * the form which that parser reads back.
 */
#include "platform/dataset/FieldValue.h"

#include "platform/dataset/DatabaseError.h"

#include <QByteArray>
#include <cmath>
#include <limits>

namespace FieldValue
{

QString dateTimeToText(const QDateTime &value)
{
    // The year comes first and each part is padded with zeros, so for four-digit years comparing
    // the texts gives the order in time. Milliseconds are dropped.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace
{

// Reads n decimal digits at position; -1 when one of them is not a digit.
int digitsAt(const QString &text, int position, int n)
{
    // The caller must have checked that position + n lies within the text, as no bound is tested
    // here.
    int value = 0;
    for (int i = position; i < position + n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QDateTime parseDateTime(const QString &text)
{
    // Read by hand: this runs for every date of every row that is loaded.
    const QString t = text.trimmed();
    // The length is tested first, so that the characters at 4 and 7 exist.
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return {};
    // A year that is not four digits reads as -1, which QDate would take as 1 BC.
    const int year = digitsAt(t, 0, 4);
    const QDate date(year, digitsAt(t, 5, 2), digitsAt(t, 8, 2));
    if (year < 0 || !date.isValid())
        return {};
    if (t.size() == 10)
        return QDateTime(date, QTime(0, 0));
    if (t.size() < 16 || (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) ||
        t[13] != QLatin1Char(':'))
        return {};
    int seconds = 0;
    // Lengths 17 and 18 are rejected, since they hold only part of the seconds. From 19 on the
    // seconds are read, and whatever follows the point is ignored: "2024-03-05 10:20:30.75" gives
    // 10:20:30.
    if (t.size() >= 19) {
        if (t[16] != QLatin1Char(':'))
            return {};
        seconds = digitsAt(t, 17, 2);
        if (t.size() > 19 && t[19] != QLatin1Char('.'))
            return {};
    } else if (t.size() != 16) {
        return {};
    }
    // A part that is not made of digits arrives here as -1, which makes the time invalid.
    const QTime time(digitsAt(t, 11, 2), digitsAt(t, 14, 2), seconds);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace
{

[[noreturn]] void conversionError(const QVariant &value, const QString &fieldName, const QString &what)
{
    throw DatabaseError(QStringLiteral("'%1' %2 (%3)").arg(value.toString(), what, fieldName));
}

QVariant toInteger(FieldKind kind, const QVariant &value, const QString &fieldName)
{
    qint64 number = 0;
    bool ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        number = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Double:
    // Infinity and NaN are refused before rounding, because llround has no defined result for
    // them. 2.5 becomes 3.
    case QMetaType::Float: {
        const double d = value.toDouble();
        ok = std::isfinite(d);
        number = ok ? qint64(std::llround(d)) : 0;
        break;
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Blank text clears the field instead of raising an error.
        if (text.isEmpty())
            return {};
        number = text.toLongLong(&ok);
        break;
    }
    default:
        number = value.toLongLong(&ok);
    }
    if (!ok)
        conversionError(value, fieldName, QStringLiteral("ไม่ใช่ตัวเลขจำนวนเต็ม"));
    // This range stays in force for Int32, AutoInc and Boolean. A Byte given 300 throws. The check
    // also makes the cast to int below lossless.
    qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
    if (kind == FieldKind::Byte) {
        low = 0;
        high = 255;
    } else if (kind == FieldKind::Int16) {
        low = -32768;
        high = 32767;
    }
    if (number < low || number > high)
        throw DatabaseError(QStringLiteral("ค่า %1 อยู่นอกช่วงที่ใช้ได้ของ %2 (%3 ถึง %4)")
                                .arg(number)
                                .arg(fieldName)
                                .arg(low)
                                .arg(high));
    return QVariant(int(number));
}

} // namespace

QVariant fromDatabase(FieldKind kind, const QVariant &raw)
{
    if (raw.isNull() || !raw.isValid())
        return {};
    switch (kind) {
    case FieldKind::Byte:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::AutoInc:
    case FieldKind::Boolean: {
        // A value that does not read as a whole number is tried as a double, so the text "2.5"
        // gives 3. If that fails too, the raw value is kept.
        bool ok = false;
        const qint64 n = raw.toLongLong(&ok);
        if (ok)
            return QVariant(int(n));
        const double d = raw.toDouble(&ok);
        return ok ? QVariant(int(std::llround(d))) : raw;
    }
    case FieldKind::Float: {
        bool ok = false;
        const double d = raw.toDouble(&ok);
        return ok ? QVariant(d) : raw;
    }
    case FieldKind::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return QDateTime(raw.toDate(), QTime(0, 0));
        // Unlike the number kinds, an unreadable date text becomes null and is not passed on raw.
        const QDateTime dt = parseDateTime(raw.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldKind::Text:
    case FieldKind::Memo:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    case FieldKind::Blob:
        return raw.typeId() == QMetaType::QByteArray ? raw : QVariant(raw.toByteArray());
    case FieldKind::Unknown:
        return raw;
    }
    return raw;
}

QVariant toStorage(FieldKind kind, int size, const QVariant &value, const QString &fieldName)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case FieldKind::Byte:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::AutoInc:
    case FieldKind::Boolean:
        return toInteger(kind, value, fieldName);
    case FieldKind::Float: {
        // Blank text means null here, as it does for the integer kinds.
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        if (!ok)
            conversionError(value, fieldName, QStringLiteral("ไม่ใช่ตัวเลข"));
        return d;
    }
    case FieldKind::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? value : QVariant();
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(QDateTime(value.toDate(), QTime(0, 0))) : QVariant();
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // Only the forms parseDateTime knows are accepted, so "31/12/2024" throws.
        const QDateTime dt = parseDateTime(text);
        if (!dt.isValid())
            conversionError(value, fieldName, QStringLiteral("ไม่ใช่วันที่ที่ถูกต้อง"));
        return dt;
    }
    case FieldKind::Text: {
        QString text = value.toString();
        // With size 4, "abcdef" is stored as "abcd". A size of 0 means no limit.
        if (size > 0 && text.size() > size)
            text.truncate(size);
        return text;
    }
    case FieldKind::Memo:
        return value.toString();
    case FieldKind::Blob:
        return value.toByteArray();
    case FieldKind::Unknown:
        return value;
    }
    return value;
}

QVariant toStorageWhole(FieldKind kind, int size, const QVariant &value, const QString &fieldName)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Only floating-point values need this test: 2.0 passes and 2.5 throws, where toStorage would
    // round it to 3. The text "2.5" is already refused by toInteger.
    const bool fraction = (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) &&
                          value.toDouble() != std::trunc(value.toDouble());
    if (isIntegerKind(kind) && fraction)
        conversionError(value, fieldName, QStringLiteral("ไม่ใช่ตัวเลขจำนวนเต็ม"));
    if (kind == FieldKind::Text && size > 0) {
        if (value.toString().size() > size)
            throw ValueTooLongError(value.toString(), fieldName, size);
    }
    return toStorage(kind, size, value, fieldName);
}

QVariant toParameter(const QVariant &value, bool textDates)
{
    // An invalid variant has no type, so it is replaced by a null typed as text; a null that has a
    // type keeps it.
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (value.isNull())
        return QVariant(value.metaType());
    if (textDates) {
        if (value.typeId() == QMetaType::QDateTime)
            return dateTimeToText(value.toDateTime());
        if (value.typeId() == QMetaType::QDate)
            return dateTimeToText(QDateTime(value.toDate(), QTime(0, 0)));
    }
    return value;
}

QString displayText(FieldKind kind, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (kind == FieldKind::DateTime || value.typeId() == QMetaType::QDateTime) {
        // A time of exactly midnight is taken as a date without time and shown as "05/03/2024".
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Binary data has no text form for display, so it shows as empty.
    if (kind == FieldKind::Blob)
        return {};
    return value.toString();
}

} // namespace FieldValue
