/*
 * Turns SQL with named parameters into SQL with "?" marks and prepares each parameter's value for
 * the driver. The parser copies the text from left to right, passing over quoted sections and
 * comments, and records which name stands behind each mark. A value is stored as given and
 * converted to its declared type only when boundValue() is called, so type and value may be set
 * separately.
 */
#include "platform/dataset/SqlParameters.h"

#include "platform/dataset/FieldValue.h"

void Param::setAsInteger(int value)
{
    m_type = ParamType::Integer;
    m_value = value;
}

void Param::setAsSmallInt(int value)
{
    m_type = ParamType::SmallInt;
    m_value = value;
}

void Param::setAsString(const QString &value)
{
    m_type = ParamType::Text;
    m_value = value;
}

void Param::setAsDateTime(const QDateTime &value)
{
    m_type = ParamType::DateTime;
    // In Qt 6 a variant holding an invalid date does not count as null, so an empty variant is
    // stored to make isNull() true.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

void Param::setAsFloat(double value)
{
    m_type = ParamType::Float;
    m_value = value;
}

void Param::setAsBytes(const QByteArray &value)
{
    m_type = ParamType::Blob;
    m_value = value;
}

QVariant Param::boundValue(bool textDates) const
{
    // A null of whatever declared type leaves as a null string variant, before any conversion
    // could turn it into 0 or empty text.
    if (isNull())
        return QVariant(QMetaType::fromType<QString>());
    QVariant v = m_value;
    switch (m_type) {
    case ParamType::Integer:
    case ParamType::SmallInt: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // Text "42" becomes the number 42, while "abc" fails to convert and goes on unchanged
        // rather than as 0.
        v = ok ? QVariant(n) : v;
        break;
    }
    case ParamType::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        v = ok ? QVariant(d) : v;
        break;
    }
    case ParamType::Text:
        v = v.toString();
        break;
    case ParamType::DateTime:
        // Only text needs parsing; a value that already holds a date passes through as it is.
        if (v.typeId() == QMetaType::QString)
            v = FieldValue::parseDateTime(v.toString());
        break;
    case ParamType::Blob:
        v = v.toByteArray();
        break;
    case ParamType::Unknown:
        break;
    }
    return FieldValue::toParameter(v, textDates);
}

namespace
{

bool isNameStart(QChar c)
{
    // Only ASCII letters and the underscore may start a name, so the colon in 12:30 starts no
    // parameter.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Copies a quoted section (string literal or quoted name) starting at i.
int skipQuoted(const QString &sql, int i, QChar close, QString &out)
{
    // The opening character is copied before the loop, since for quotes it equals the closing one
    // and would end the section at once.
    out += sql[i++];
    while (i < sql.size()) {
        out += sql[i];
        if (sql[i] == close) {
            // A doubled quote stands for one quote inside the section, so 'it''s' is copied whole
            // instead of ending after "it".
            if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                out += sql[++i];
                ++i;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed section runs to the end of the text, which also ends the caller's loop.
    return i;
}

} // namespace

ParsedSql parseSqlParameters(const QString &sql)
{
    ParsedSql result;
    QString &out = result.positionalSql;
    out.reserve(sql.size());
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            i = skipQuoted(sql, i, QLatin1Char('\''), out);
        } else if (c == QLatin1Char('"')) {
            i = skipQuoted(sql, i, QLatin1Char('"'), out);
        } else if (c == QLatin1Char('[')) {
            i = skipQuoted(sql, i, QLatin1Char(']'), out);
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            // Comments are copied whole, so an apostrophe or a :name inside one has no effect. The
            // line break is left for the next round.
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? sql.size() : end;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? sql.size() : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            // Both colons are taken together; otherwise the second one in "a::int" would start a
            // parameter named int.
            out += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // For "a = :Id OR b = :id OR c = :X" the occurrences are Id, id, X and the names Id,
            // X, while the text gets three marks. Values must be bound in the order of the
            // occurrences.
            result.occurrences.append(name);
            bool known = false;
            for (const QString &n : std::as_const(result.names))
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    known = true;
            if (!known)
                result.names.append(name);
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}
