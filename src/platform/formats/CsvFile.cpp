#include "platform/formats/CsvFile.h"

#include "platform/text/Cp874Codec.h"
#include "platform/text/CsvText.h"
#include "platform/text/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace CsvFile
{

namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

QString notUtf8()
{
    return QStringLiteral("มีไบต์ที่ไม่ใช่ UTF-8");
}

QString tooWide()
{
    return QStringLiteral("มีเกิน %1 ช่อง").arg(MaxFields);
}

QString atLine(int line, const QString &reason)
{
    return QStringLiteral("บรรทัด %1: %2").arg(line).arg(reason);
}

// The length of the well-formed multi-byte UTF-8 sequence at p, 0 when there is none.
int sequenceLength(const uchar *p, qsizetype left)
{
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        length = 2;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        length = 3;
        low = p[0] == 0xE0 ? 0xA0 : low;   // no overlong forms
        high = p[0] == 0xED ? 0x9F : high; // no surrogates
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        length = 4;
        low = p[0] == 0xF0 ? 0x90 : low;
        high = p[0] == 0xF4 ? 0x8F : high;
    }
    if (length == 0 || left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

// Whether the bytes are UTF-8 on the evidence of their bytes above 127: at least as many of them
// form well-formed sequences as stand outside one. Thai text in code page 874 forms a sequence
// now and then ("นางสาว" holds D2 A7), but far more bytes of it stand alone.
bool looksLikeUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype sequences = 0, strays = 0;
    for (qsizetype at = 0; at < size;) {
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        const int length = sequenceLength(p + at, size - at);
        length > 0 ? ++sequences : ++strays;
        at += std::max(length, 1);
    }
    return sequences >= strays;
}

// Appends the UTF-8 bytes to text, each byte outside a well-formed sequence as U+FFFD; false when
// there was one.
bool appendUtf8(const char *begin, const char *end, QString &text)
{
    bool valid = true;
    const char *run = begin;
    for (const char *p = begin; p < end;) {
        if (uchar(*p) < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(reinterpret_cast<const uchar *>(p), end - p);
        if (length > 0) {
            p += length;
            continue;
        }
        text += QString::fromUtf8(run, p - run);
        text += QChar(QChar::ReplacementCharacter);
        valid = false;
        run = ++p;
    }
    text += QString::fromUtf8(run, end - run);
    return valid;
}

// The end of the line that begins at `at`, its line end included: LF, CR LF or a lone CR.
qsizetype lineEnd(const QByteArray &bytes, qsizetype at)
{
    while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r')
        ++at;
    if (at < bytes.size() && bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        ++at;
    return std::min(at + 1, bytes.size());
}

// The file's text, and the numbers of its lines that held bytes outside the encoding.
struct Decoded {
    QString text;
    QVector<int> badLines;
    QString refusal;
};

void decodeUtf8(const QByteArray &body, Decoded &decoded)
{
    decoded.text.reserve(body.size());
    int line = 1;
    for (qsizetype at = 0; at < body.size(); ++line) {
        const qsizetype end = lineEnd(body, at);
        if (!appendUtf8(body.constData() + at, body.constData() + end, decoded.text))
            decoded.badLines << line;
        at = end;
    }
}

// The wide encodings, known only by their byte-order marks (the longer marks first).
struct WideEncoding {
    const char *mark;
    int markSize;
    QStringConverter::Encoding encoding;
    const char *name;
};
const WideEncoding WideEncodings[] = {
    {"\xFF\xFE\0\0", 4, QStringConverter::Utf32LE, "UTF-32"},
    {"\0\0\xFE\xFF", 4, QStringConverter::Utf32BE, "UTF-32"},
    {"\xFF\xFE", 2, QStringConverter::Utf16LE, "UTF-16"},
    {"\xFE\xFF", 2, QStringConverter::Utf16BE, "UTF-16"},
};

// A file marked as UTF-16 or UTF-32 is read as such or refused; true when it is so marked.
bool decodeWide(const QByteArray &bytes, Decoded &decoded)
{
    for (const WideEncoding &wide : WideEncodings) {
        const QByteArrayView mark(wide.mark, wide.markSize);
        if (!bytes.startsWith(mark))
            continue;
        QStringDecoder decoder(wide.encoding, QStringConverter::Flag::Stateless);
        const QByteArrayView body = QByteArrayView(bytes).sliced(mark.size());
        decoded.text = decoder.decode(body);
        // a character cut at the end is no error to a decoder without state
        if (decoder.hasError() || body.size() % wide.markSize != 0) {
            decoded.text.clear();
            decoded.refusal =
                QStringLiteral("แฟ้มข้อความ %1 เสียหาย มีลำดับไบต์ที่อ่านเป็นอักขระไม่ได้").arg(QLatin1String(wide.name));
        }
        return true;
    }
    return false;
}

// The text of the bytes, by the evidence of their byte-order mark and of their bytes.
Decoded decoded(const QByteArray &bytes, bool &readAsCp874)
{
    Decoded decoded;
    readAsCp874 = false;
    if (decodeWide(bytes, decoded))
        return decoded;
    const bool marked = bytes.startsWith(ByteOrderMark);
    const QByteArray body = marked ? bytes.mid(ByteOrderMark.size()) : bytes;
    const qsizetype zero = body.indexOf('\0');
    if (zero >= 0) {
        decoded.refusal = atLine(int(body.left(zero).count('\n')) + 1,
                                 QStringLiteral("มีไบต์ศูนย์ ไม่ใช่แฟ้มข้อความ UTF-8 หรือรหัส 874 "
                                                "(แฟ้ม UTF-16 ต้องมีเครื่องหมายลำดับไบต์)"));
        return decoded;
    }
    if (marked || looksLikeUtf8(body)) {
        decodeUtf8(body, decoded);
    } else {
        readAsCp874 = true;
        decoded.text = Cp874::toUnicode(body);
    }
    return decoded;
}

// Splits the text into records of fields, line by line. A record that spans a bad line, or has
// more than MaxFields fields, is left out with the line's number; a quote that does not close a
// field refuses the whole text.
class Splitter
{
  public:
    Splitter(const QString &text, const QVector<int> &badLines) : m_text(text), m_badLines(badLines) {}

    void split(Table &table)
    {
        enterLine();
        for (m_at = 0; m_at < m_text.size() && m_refusal.isEmpty(); ++m_at) {
            const QChar c = m_text[m_at];
            if (m_inQuotes)
                quoted(c);
            else
                unquoted(c);
        }
        if (m_refusal.isEmpty() && m_inQuotes)
            m_refusal = atLine(m_quoteLine, QStringLiteral("เครื่องหมายคำพูดที่เปิดไว้ไม่ได้ปิดจนจบแฟ้ม"));
        if (!m_refusal.isEmpty()) {
            table.refusal = m_refusal;
            return;
        }
        if (m_fieldStarted || !m_fields.isEmpty() || !m_field.isEmpty())
            endRecord();
        table.rows = std::move(m_records);
        table.refusedLines = std::move(m_refused);
    }

  private:
    QChar following() const { return m_at + 1 < m_text.size() ? m_text[m_at + 1] : QChar(); }

    // Whether c ends a line, a CR before an LF leaving that to the LF.
    bool endsLine(QChar c) const
    {
        return c == QLatin1Char('\n') || (c == QLatin1Char('\r') && following() != QLatin1Char('\n'));
    }

    void enterLine()
    {
        while (m_nextBad < m_badLines.size() && m_badLines[m_nextBad] <= m_line) {
            if (m_badLine == 0)
                m_badLine = m_badLines[m_nextBad];
            ++m_nextBad;
        }
    }

    void quoted(QChar c)
    {
        if (c != QLatin1Char('"')) {
            m_field += c;
            if (endsLine(c)) {
                ++m_line;
                enterLine();
            }
        } else if (following() == QLatin1Char('"')) {
            m_field += c;
            ++m_at;
        } else if (following().isNull() || following() == QLatin1Char(',') ||
                   following() == QLatin1Char('\r') || following() == QLatin1Char('\n')) {
            m_inQuotes = false;
        } else {
            m_refusal = atLine(m_quoteLine, QStringLiteral("มีอักขระอื่นต่อท้ายเครื่องหมายคำพูดปิด "
                                                           "เครื่องหมายคำพูดในช่องต้องเขียนซ้ำเป็น \"\""));
        }
    }

    void unquoted(QChar c)
    {
        if (c == QLatin1Char('"') && !m_fieldStarted) {
            m_inQuotes = true;
            m_fieldStarted = true;
            m_quoteLine = m_line;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && following() == QLatin1Char('\n'))
                ++m_at;
            endRecord();
            ++m_line;
            enterLine();
        } else {
            m_field += c; // a quote inside an unquoted field is text
            m_fieldStarted = true;
        }
    }

    // Fields past MaxFields are not kept: the record is then refused.
    void endField()
    {
        if (m_fields.size() < MaxFields)
            m_fields << std::move(m_field);
        else
            m_tooWide = true;
        m_field = QString();
        m_fieldStarted = false;
    }

    // An empty line is a record without fields. Each record keeps only the room its fields take.
    void endRecord()
    {
        if (!m_fields.isEmpty() || !m_field.isEmpty() || m_fieldStarted)
            endField();
        if (m_badLine > 0)
            m_refused << RefusedLine{m_badLine, notUtf8()};
        else if (m_tooWide)
            m_refused << RefusedLine{m_recordLine, tooWide()};
        else
            m_records << std::move(m_fields);
        m_fields = QStringList();
        m_badLine = 0;
        m_tooWide = false;
        m_recordLine = m_line + 1;
    }

    const QString &m_text;
    const QVector<int> &m_badLines;
    qsizetype m_at = 0;
    int m_line = 1;       // the line of the character at m_at
    int m_recordLine = 1; // the line the record began on
    int m_quoteLine = 0;  // the line the open quoted field began on
    qsizetype m_nextBad = 0;
    int m_badLine = 0; // the first bad line of the record, 0 for none
    bool m_tooWide = false;
    bool m_inQuotes = false;
    bool m_fieldStarted = false;
    QString m_refusal;
    QString m_field;
    QStringList m_fields;
    QVector<QStringList> m_records;
    QVector<RefusedLine> m_refused;
};

} // namespace

Table parse(const QByteArray &bytes)
{
    Table table;
    const Decoded text = decoded(bytes, table.readAsCp874);
    if (!text.refusal.isEmpty()) {
        table.refusal = text.refusal;
        return table;
    }
    Splitter(text.text, text.badLines).split(table);
    while (!table.rows.isEmpty() && table.rows.back().isEmpty())
        table.rows.removeLast();
    for (const QStringList &row : table.rows)
        table.columnCount = std::max(table.columnCount, int(row.size()));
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
    error = table.refusal;
    return error.isEmpty();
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
