#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The declared type of a statement parameter.
enum class ParamType {
    Unknown,
    Integer,
    SmallInt,
    Text,
    DateTime,
    Float,
    Blob,
};

// One named parameter ":Name" of a statement. The value is converted to the
// declared type when it is bound.
class Param
{
  public:
    Param() = default;
    explicit Param(const QString &name) : m_name(name) {}

    QString name() const { return m_name; }
    ParamType type() const { return m_type; }
    void setType(ParamType type) { m_type = type; }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    void clear() { m_value = QVariant(); }
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }

    void setAsInteger(int value);
    void setAsSmallInt(int value);
    void setAsString(const QString &value);
    void setAsDateTime(const QDateTime &value);
    void setAsFloat(double value);
    void setAsBytes(const QByteArray &value);

    // The value as it goes to the driver.
    QVariant boundValue(bool textDates) const;

  private:
    QString m_name;
    ParamType m_type = ParamType::Unknown;
    QVariant m_value;
};

// SQL text with named parameters rewritten to positional ones, so that one
// name may stand at several places and every value is bound, never pasted.
struct ParsedSql {
    QString positionalSql;
    QStringList occurrences; // parameter name of each "?", in order
    QStringList names;       // each name once, in order of first use
};

ParsedSql parseSqlParameters(const QString &sql);
