#pragma once

#include "platform/dataset/FieldKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class Query;

enum class FieldRole {
    Data,       // a column of the result
    Calculated, // set by the query's calculated-fields handler
    Lookup,     // a value shown for a key, taken from another query
};

// One field of a query: reads and writes the value of the query's current
// row. Field objects live as long as their query and keep their settings
// (default expression, read-only flag, handlers) across reopening.
class Field
{
    friend class Query;

  public:
    Field(Query *query, const QString &name, FieldRole role, ColumnType type);

    Query *dataSet() const { return m_query; }
    QString fieldName() const { return m_name; }
    FieldKind kind() const { return m_type.kind; }
    int size() const { return m_type.size; }
    FieldRole role() const { return m_role; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Applied to a new row: a literal such as "1" or "0", read as the field's kind.
    QString defaultExpression() const { return m_defaultExpression; }
    void setDefaultExpression(const QString &expression) { m_defaultExpression = expression; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    // Throws DatabaseError when the value is not a whole number; a null reads as 0.
    int asInteger() const;
    int asIntegerOr(int fallback) const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    bool asBoolean() const;

    // Assignment needs the query in edit or insert state. Text longer than
    // the field is cut to its size.
    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(int value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsDateTime(const QDateTime &value) { setValue(value); }
    void setAsBytes(const QByteArray &value) { setValue(value); }
    void clear() { setValue(QVariant()); }

    // The value the current row had when it was read (the original key of an
    // edited row).
    QVariant oldValue() const;

    // Runs after the value of the current row changed through setValue.
    std::function<void(Field &)> onChange;

    // Look-up definition (role Lookup).
    QString lookupKeyField() const { return m_keyField; }
    Query *lookupDataSet() const { return m_lookupDataSet; }
    QString lookupKeyFields() const { return m_lookupKeyField; }
    QString lookupResultField() const { return m_lookupResultField; }

  private:
    Query *m_query;
    QString m_name;
    FieldRole m_role;
    ColumnType m_type;
    int m_index = -1; // position in the row values; -1 for look-ups and absent fields
    QString m_displayLabel;
    QString m_defaultExpression;
    bool m_readOnly = false;

    QString m_keyField;
    Query *m_lookupDataSet = nullptr;
    QString m_lookupKeyField;
    QString m_lookupResultField;
};
