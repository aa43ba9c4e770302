/*
 * Sorts declared SQL column types into field kinds by searching the upper-cased declaration for
 * known words.
 */
#include "platform/dataset/FieldKind.h"

#include <QRegularExpression>

bool isIntegerKind(FieldKind kind)
{
    // Boolean counts as an integer kind because FieldValue stores it as a whole number.
    return kind == FieldKind::Byte || kind == FieldKind::Int16 || kind == FieldKind::Int32 ||
           kind == FieldKind::AutoInc || kind == FieldKind::Boolean;
}

ColumnType parseDeclaredType(const QString &declared, bool autoIncrement)
{
    const QString t = declared.trimmed().toUpper();
    ColumnType result;
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)"));
    const auto sizeMatch = sizePattern.match(t);
    // Takes the first number after a bracket: "VARCHAR(60)" gives 60 and "VARCHAR(MAX)" gives 0.
    const int size = sizeMatch.hasMatch() ? sizeMatch.captured(1).toInt() : 0;

    // The order of the tests matters. "TINYINT" and "SMALLINT" also contain "INT", so they must be
    // tested before it or both would become Int32. An auto-increment column skips the name tests
    // altogether.
    if (autoIncrement) {
        result.kind = FieldKind::AutoInc;
    } else if (t.contains(QLatin1String("TINYINT"))) {
        result.kind = FieldKind::Byte;
    } else if (t.contains(QLatin1String("SMALLINT"))) {
        result.kind = FieldKind::Int16;
    } else if (t.contains(QLatin1String("INT"))) {
        result.kind = FieldKind::Int32;
    } else if (t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL"))) {
        result.kind = FieldKind::Boolean;
    } else if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("REAL")) ||
               t.contains(QLatin1String("FLOAT")) || t.contains(QLatin1String("NUMERIC")) ||
               t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("MONEY"))) {
        result.kind = FieldKind::Float;
    } else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) {
        result.kind = FieldKind::DateTime;
    } else if (t.contains(QLatin1String("CHAR"))) {
        // A character type without a length, such as "nvarchar", becomes a Memo, so no length
        // limit is applied to it.
        result.kind = size > 0 ? FieldKind::Text : FieldKind::Memo;
        result.size = size;
    } else if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")) ||
               t.contains(QLatin1String("MEMO"))) {
        result.kind = FieldKind::Memo;
    } else if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("IMAGE")) ||
               t.contains(QLatin1String("BINARY"))) {
        result.kind = FieldKind::Blob;
    }
    // A declaration that matches no word keeps the kind Unknown and size 0.
    return result;
}
