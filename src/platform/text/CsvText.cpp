/*
 * Builds a record by passing each field through quoted before joining, so that a comma inside a
 * field is not taken for a separator.
 */
#include "platform/text/CsvText.h"

#include <algorithm>

namespace CsvText
{

QString quoted(const QString &field, Quoting quoting)
{
    static const QString special = QStringLiteral(",\"\r\n");
    const bool needsQuotes =
        quoting == Quoting::Always ||
        std::any_of(field.begin(), field.end(), [](QChar c) { return special.contains(c); });
    if (!needsQuotes)
        return field;
    // The inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    QString inner = field;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString record(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields)
        written << quoted(field);
    return written.join(QLatin1Char(','));
}

} // namespace CsvText
