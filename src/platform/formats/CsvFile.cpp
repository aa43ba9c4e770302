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

// What a line's bytes above 127 show of the encoding it was written in.
enum class LineKind {
    Plain,       // none: both encodings read the line alike
    Utf8,        // UTF-8 giving Thai, or giving nothing foreign when code page 874 cannot be
    Cp874,       // not UTF-8, or UTF-8 only by chance, giving letters of unrelated scripts
    Either,      // both, UTF-8 giving only Western letters and punctuation: the file decides
    Utf8Only,    // UTF-8 giving letters of unrelated scripts, with bytes code page 874 leaves undefined
    DamagedUtf8, // UTF-8 Thai with bytes outside its sequences
    Neither,     // neither encoding reads it
};

enum class Script { Thai, Western, Foreign };

Script scriptOf(char32_t c)
{
    if ((c >= 0x0E01 && c <= 0x0E3A) || (c >= 0x0E3F && c <= 0x0E5B))
        return Script::Thai;
    // letters of Western names, the no-break space, general punctuation and currency signs
    if ((c >= 0x00A0 && c <= 0x017F) || (c >= 0x2000 && c <= 0x20CF))
        return Script::Western;
    return Script::Foreign;
}

char32_t codePointOf(const uchar *p, int length)
{
    static const uchar leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & leadBits[length];
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    return c;
}

struct LineEvidence {
    LineKind kind = LineKind::Plain;
    int undefinedByte = -1; // the first byte code page 874 leaves undefined
};

// Reads the line both ways. Thai text in code page 874 forms a UTF-8 sequence now and then
// ("นางสาว" holds D2 A7, a Cyrillic letter), but hardly ever one that gives Thai.
LineEvidence evidenceOf(const uchar *p, qsizetype size)
{
    LineEvidence evidence;
    bool high = false, utf8 = true;
    int thai = 0, foreign = 0;
    for (qsizetype at = 0; at < size;) {
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        high = true;
        const int length = sequenceLength(p + at, size - at);
        if (length == 0) {
            utf8 = false;
        } else {
            const Script script = scriptOf(codePointOf(p + at, length));
            thai += script == Script::Thai;
            foreign += script == Script::Foreign;
        }
        at += std::max(length, 1);
    }
    for (qsizetype at = 0; at < size && evidence.undefinedByte < 0; ++at)
        if (!Cp874::defines(p[at]))
            evidence.undefinedByte = p[at];
    const bool cp874 = evidence.undefinedByte < 0;
    if (!high)
        evidence.kind = LineKind::Plain;
    else if (utf8 && thai > 0)
        evidence.kind = LineKind::Utf8;
    else if (utf8 && !cp874)
        evidence.kind = foreign > 0 ? LineKind::Utf8Only : LineKind::Utf8;
    else if (utf8)
        evidence.kind = foreign > 0 ? LineKind::Cp874 : LineKind::Either;
    else if (thai > 0)
        evidence.kind = LineKind::DamagedUtf8;
    else
        evidence.kind = cp874 ? LineKind::Cp874 : LineKind::Neither;
    return evidence;
}

// The encoding that the lines which show theirs mostly have; Undecided when none shows one.
enum class FileEncoding { Utf8, Cp874, Undecided };

FileEncoding majorityOf(const QVector<LineEvidence> &lines)
{
    qsizetype utf8 = 0, cp874 = 0;
    for (const LineEvidence &line : lines) {
        utf8 += line.kind == LineKind::Utf8;
        cp874 += line.kind == LineKind::Cp874;
    }
    if (utf8 == 0 && cp874 == 0)
        return FileEncoding::Undecided;
    return utf8 >= cp874 ? FileEncoding::Utf8 : FileEncoding::Cp874;
}

QString notCp874(int byte)
{
    return QStringLiteral("มีไบต์ 0x%1 ซึ่งไม่ใช่อักขระของรหัสภาษาไทย 874").arg(QString::number(byte, 16).toUpper());
}

// How a line is read: the empty text, or why it is left out.
struct LineReading {
    bool cp874 = false;
    QString refusal;
};

LineReading readingOf(const LineEvidence &line, FileEncoding file)
{
    const QString neither = file == FileEncoding::Utf8    ? notUtf8()
                            : file == FileEncoding::Cp874 ? notCp874(line.undefinedByte)
                                                          : QStringLiteral("มีไบต์ที่ไม่ใช่ทั้ง UTF-8 "
                                                                           "และรหัสภาษาไทย 874");
    switch (line.kind) {
    case LineKind::Plain:
    case LineKind::Utf8:
        return {};
    case LineKind::Cp874:
        return {true, {}};
    case LineKind::Either:
        // a file that shows nothing else is taken as the Thai it gives in code page 874
        return {file != FileEncoding::Utf8, {}};
    case LineKind::Utf8Only:
        return file == FileEncoding::Cp874 ? LineReading{true, neither} : LineReading{};
    case LineKind::DamagedUtf8:
        return {false, notUtf8()};
    case LineKind::Neither:
        return {file != FileEncoding::Utf8, neither};
    }
    return {};
}

// The file's text, the lines that are left out for bytes the encoding does not read, and how the
// lines with bytes above 127 were read.
struct Decoded {
    QString text;
    QVector<RefusedLine> badLines;
    QString refusal;
    bool cp874Lines = false;
    bool utf8Lines = false;
};

// The lines of a file marked as UTF-8 are all UTF-8.
void decodeUtf8(const QByteArray &body, Decoded &decoded)
{
    decoded.text.reserve(body.size());
    int line = 1;
    for (qsizetype at = 0; at < body.size(); ++line) {
        const qsizetype end = lineEnd(body, at);
        if (!appendUtf8(body.constData() + at, body.constData() + end, decoded.text))
            decoded.badLines << RefusedLine{line, notUtf8()};
        at = end;
    }
}

// Each line of an unmarked file is read as its own bytes show, a line that shows nothing of its
// own as most of the others.
void decodeByEvidence(const QByteArray &body, Decoded &decoded)
{
    const auto *bytes = reinterpret_cast<const uchar *>(body.constData());
    QVector<qsizetype> starts;
    QVector<LineEvidence> lines;
    for (qsizetype at = 0; at < body.size(); at = lineEnd(body, at)) {
        starts << at;
        lines << evidenceOf(bytes + at, lineEnd(body, at) - at);
    }
    starts << body.size();
    const FileEncoding file = majorityOf(lines);
    decoded.text.reserve(body.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const char *begin = body.constData() + starts[i];
        const char *end = body.constData() + starts[i + 1];
        const LineReading reading = readingOf(lines[i], file);
        if (reading.cp874)
            decoded.text += Cp874::toUnicode(QByteArray::fromRawData(begin, end - begin));
        else
            appendUtf8(begin, end, decoded.text);
        if (!reading.refusal.isEmpty())
            decoded.badLines << RefusedLine{int(i + 1), reading.refusal};
        else if (lines[i].kind != LineKind::Plain)
            (reading.cp874 ? decoded.cp874Lines : decoded.utf8Lines) = true;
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
Decoded decoded(const QByteArray &bytes)
{
    Decoded decoded;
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
    if (marked)
        decodeUtf8(body, decoded);
    else
        decodeByEvidence(body, decoded);
    return decoded;
}

// Splits the text into records of fields, line by line. A record that spans a bad line, or has
// more than MaxFields fields, is left out with the line's number; a quote that does not close a
// field refuses the whole text.
class Splitter
{
  public:
    Splitter(const QString &text, const QVector<RefusedLine> &badLines) : m_text(text), m_badLines(badLines)
    {
    }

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
        while (m_nextBad < m_badLines.size() && m_badLines[m_nextBad].line <= m_line) {
            if (m_badLine.line == 0)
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
        if (m_badLine.line > 0)
            m_refused << m_badLine;
        else if (m_tooWide)
            m_refused << RefusedLine{m_recordLine, tooWide()};
        else
            m_records << std::move(m_fields);
        m_fields = QStringList();
        m_badLine = {};
        m_tooWide = false;
        m_recordLine = m_line + 1;
    }

    const QString &m_text;
    const QVector<RefusedLine> &m_badLines;
    qsizetype m_at = 0;
    int m_line = 1;       // the line of the character at m_at
    int m_recordLine = 1; // the line the record began on
    int m_quoteLine = 0;  // the line the open quoted field began on
    qsizetype m_nextBad = 0;
    RefusedLine m_badLine; // the first bad line of the record, line 0 for none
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
    const Decoded text = decoded(bytes);
    table.readAsCp874 = text.cp874Lines && !text.utf8Lines;
    table.mixedEncodings = text.cp874Lines && text.utf8Lines;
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
