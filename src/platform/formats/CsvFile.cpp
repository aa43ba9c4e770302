#include "platform/formats/CsvFile.h"

#include "platform/text/Cp874Codec.h"
#include "platform/text/CsvText.h"
#include "platform/text/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace CsvFile
{

namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// The text of the bytes: UTF-8 when they are valid UTF-8, otherwise code page 874.
QString decoded(const QByteArray &bytes, bool &readAsCp874)
{
    const QByteArray body = bytes.startsWith(ByteOrderMark) ? bytes.mid(ByteOrderMark.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    readAsCp874 = utf8.hasError();
    return readAsCp874 ? Cp874::toUnicode(body) : text;
}

// Splits the text into records of fields.
class Splitter
{
  public:
    explicit Splitter(const QString &text) : m_text(text) {}

    QVector<QStringList> records()
    {
        for (m_at = 0; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (m_inQuotes)
                quoted(c);
            else
                unquoted(c);
        }
        if (m_fieldStarted || !m_fields.isEmpty() || !m_field.isEmpty())
            endRecord();
        return m_records;
    }

  private:
    QChar following() const { return m_at + 1 < m_text.size() ? m_text[m_at + 1] : QChar(); }

    void quoted(QChar c)
    {
        if (c != QLatin1Char('"')) {
            m_field += c;
        } else if (following() == QLatin1Char('"')) {
            m_field += c;
            ++m_at;
        } else {
            m_inQuotes = false;
        }
    }

    void unquoted(QChar c)
    {
        if (c == QLatin1Char('"') && !m_fieldStarted) {
            m_inQuotes = true;
            m_fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && following() == QLatin1Char('\n'))
                ++m_at;
            endRecord();
        } else {
            m_field += c; // a quote inside an unquoted field is text
            m_fieldStarted = true;
        }
    }

    void endField()
    {
        m_fields << m_field;
        m_field.clear();
        m_fieldStarted = false;
    }

    // An empty line is a record without fields.
    void endRecord()
    {
        if (m_fields.isEmpty() && m_field.isEmpty() && !m_fieldStarted) {
            m_records << QStringList();
            return;
        }
        endField();
        m_records << m_fields;
        m_fields.clear();
    }

    const QString &m_text;
    int m_at = 0;
    bool m_inQuotes = false;
    bool m_fieldStarted = false;
    QString m_field;
    QStringList m_fields;
    QVector<QStringList> m_records;
};

} // namespace

Table parse(const QByteArray &bytes)
{
    Table table;
    const QString text = decoded(bytes, table.readAsCp874);
    table.rows = Splitter(text).records();
    while (!table.rows.isEmpty() && table.rows.back().isEmpty())
        table.rows.removeLast();
    for (const QStringList &row : table.rows)
        table.columnCount = std::max(table.columnCount, int(row.size()));
    for (QStringList &row : table.rows)
        while (row.size() < table.columnCount)
            row << QString();
    return table;
}

bool read(const QString &path, Table &table, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(path, file.errorString());
        return false;
    }
    table = parse(bytes);
    return true;
}

QByteArray encode(const QVector<QStringList> &rows, const WriteOptions &options)
{
    const QString lineEnd = options.lineEnd == LineEnd::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        // A lone empty field quoted, since an empty line reads as no fields at all.
        if (row.size() == 1 && row.front().isEmpty())
            text += QLatin1String("\"\"");
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            const bool always = options.alwaysQuoted && options.alwaysQuoted(r, c, row[c]);
            text += CsvText::quoted(row[c], always ? CsvText::Quoting::Always : CsvText::Quoting::AsNeeded);
        }
        text += lineEnd;
    }
    return (options.byteOrderMark ? ByteOrderMark : QByteArray()) + text.toUtf8();
}

QString write(const QString &path, const QVector<QStringList> &rows, const WriteOptions &options)
{
    return WholeFile::write(path, encode(rows, options));
}

} // namespace CsvFile
