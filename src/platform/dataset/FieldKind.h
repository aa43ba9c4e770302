#pragma once

#include <QString>

// The kinds of column the layout uses; a field takes its kind from the
// declared type of its column.
enum class FieldKind {
    Unknown,
    Byte,
    Int16,
    Int32,
    AutoInc,
    Float,
    DateTime,
    Text,
    Memo,
    Blob,
    Boolean,
};

struct ColumnType {
    FieldKind kind = FieldKind::Unknown;
    int size = 0; // characters, for Text
};

// Parses a declared column type ("VARCHAR(60)", "TINYINT", "nvarchar", ...).
ColumnType parseDeclaredType(const QString &declared, bool autoIncrement = false);

bool isIntegerKind(FieldKind kind);
