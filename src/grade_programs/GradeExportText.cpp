/*
 * Turns texts into the bytes of the export files. Values pass through encoded, either by way of
 * fixedWidth or as the fields of record, and file then joins the finished lines. The functions
 * share no state.
 */
#include "grade_programs/GradeExportText.h"

#include "platform/text/Cp874Codec.h"

namespace GradeExportText
{

QByteArray encoded(const QString &value)
{
    QString flat = value;
    for (QChar &c : flat)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return Cp874::fromUnicode(flat);
}

QByteArray fixedWidth(const QString &value, int width)
{
    // Encoded before cutting, because the width counts bytes; in this single-byte code page the
    // cut cannot split a character.
    QByteArray bytes = encoded(value);
    bytes.truncate(width);
    return bytes.leftJustified(width, ' ');
}

QString withoutFirstDot(const QString &text)
{
    QString result = text;
    const qsizetype dot = result.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        result.remove(dot, 1);
    return result;
}

QString courseCode(int coursePosition)
{
    return QLatin1Char('0') + QString::number(coursePosition);
}

QByteArray record(const QStringList &values, const QVector<Enclosed> &layout)
{
    Q_ASSERT(values.size() == layout.size());
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += ',';
        // In a release build the assertion above is gone; the bounds test then writes a value
        // beyond the layout bare instead of reading past its end.
        const bool quoted = i < layout.size() && layout[i] == Enclosed::Quoted;
        if (quoted)
            line += '"';
        line += encoded(values[i]);
        if (quoted)
            line += '"';
    }
    return line;
}

QByteArray file(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace GradeExportText
