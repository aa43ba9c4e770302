#include "platform/formats/XlsReader.h"

#include "platform/formats/Biff8.h"
#include "platform/formats/Ole2Storage.h"
#include "platform/text/NumberText.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

QString XlsSheet::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    return rows[row].value(column);
}

namespace XlsReader
{

namespace
{

QString notXls()
{
    return QStringLiteral("ไม่ใช่แฟ้ม Excel 97-2003 (.xls)");
}

QString damaged()
{
    return QStringLiteral("แฟ้มเสียหาย อ่านข้อมูลได้ไม่ครบ");
}

// The data of the records that have one size only: what a reader needs of them.
const int XfSize = 20;
const int DateModeSize = 2;
const int NumberSize = 14;
const int RkSize = 10;
const int LabelSstSize = 10;
const int BoolErrSize = 8;
const int BlankSize = 6;
const int RowSize = 16;
const int ColInfoSize = 10; // then 2 reserved bytes, of which some writers leave out one or both
const int DimensionsSize = 14;
const int Window2Size = 18;
const int Window2ShortSize = 10; // without the zoom factors, as charts and some writers have it
const int FormulaFixedSize = 22; // then the formula's tokens
const int BofTypeOffset = 2;
const int RecordHeaderSize = 4;

// Whether a record of that size holds data of that size. Some writers leave a few bytes after
// the data (a record two bytes longer than its text, a BOOLERR of 9 bytes); fewer than a record
// header only, so that a length made longer by damage cannot take in a whole record unseen: the
// next record then begins inside another one, which its id shows.
bool holds(int size, int dataSize)
{
    return size >= dataSize && size - dataSize < RecordHeaderSize;
}

quint16 u16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

double f64(const uchar *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number stored in 30 bits: an integer or the top of a double, maybe to be divided by 100.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

struct Record {
    quint16 id = 0;
    const uchar *data = nullptr;
    int size = 0;
};

// The records of the workbook stream one after another from an offset.
class RecordCursor
{
  public:
    RecordCursor(const QByteArray &stream, qint64 offset) : m_stream(stream), m_pos(offset) {}

    // The next record; false at the end of the stream, or when a record runs past it (damaged).
    bool next(Record &record)
    {
        if (m_pos + 4 > m_stream.size()) {
            m_damaged = m_pos != m_stream.size();
            return false;
        }
        const uchar *header = reinterpret_cast<const uchar *>(m_stream.constData()) + m_pos;
        record.id = u16(header);
        record.size = u16(header + 2);
        record.data = header + 4;
        if (m_pos + 4 + record.size > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        m_pos += 4 + record.size;
        return true;
    }

    // The next record when it is a CONTINUE record.
    bool nextContinue(Record &record)
    {
        if (m_pos + 4 > m_stream.size() ||
            u16(reinterpret_cast<const uchar *>(m_stream.constData()) + m_pos) != Biff8::Continue)
            return false;
        return next(record);
    }

    bool damaged() const { return m_damaged; }
    // Where the next record begins.
    qint64 position() const { return m_pos; }

  private:
    const QByteArray &m_stream;
    qint64 m_pos;
    bool m_damaged = false;
};

// The data of a record and of the CONTINUE records after it, read as one. Only the characters
// of a string notice where a CONTINUE record begins: there a new option byte says whether the
// rest of them are stored in one or two bytes each.
class ContinuedData
{
  public:
    void add(const uchar *data, int size)
    {
        if (size > 0)
            m_parts.append({data, size});
    }

    bool failed() const { return m_failed; }
    // True when nothing failed and the bytes left, if any, are fewer than a record header (see
    // holds()).
    bool endsWithin() const
    {
        qint64 left = 0;
        for (int i = m_part; i < m_parts.size(); ++i)
            left += m_parts[i].size - (i == m_part ? m_pos : 0);
        return !m_failed && left < RecordHeaderSize;
    }

    quint8 byte()
    {
        if (!toData())
            return 0;
        return m_parts[m_part].data[m_pos++];
    }
    // Little-endian; the low part is read first (the operands of | come in no set order).
    quint16 word()
    {
        const quint16 low = byte();
        return quint16(low | byte() << 8);
    }
    quint32 dword()
    {
        const quint32 low = word();
        return low | quint32(word()) << 16;
    }

    void skip(qint64 count)
    {
        while (count > 0 && toData()) {
            const qint64 step = std::min<qint64>(count, m_parts[m_part].size - m_pos);
            m_pos += int(step);
            count -= step;
        }
    }

    // A string with its character count in countBytes (1 or 2) bytes, then its option byte,
    // its rich-text runs and phonetic data being skipped.
    QString unicodeString(int countBytes)
    {
        const int count = countBytes == 1 ? byte() : word();
        const quint8 options = byte();
        const int runs = (options & 0x08) ? word() : 0;
        const quint32 phonetic = (options & 0x04) ? dword() : 0;
        const QString text = characters(count, options & 0x01);
        skip(qint64(runs) * 4 + phonetic);
        return text;
    }

  private:
    struct Part {
        const uchar *data;
        int size;
    };

    // True when a byte is left in this part or a later one, which it then points at.
    bool toData()
    {
        while (m_part < m_parts.size() && m_pos == m_parts[m_part].size) {
            ++m_part;
            m_pos = 0;
        }
        if (m_part == m_parts.size())
            m_failed = true;
        return !m_failed;
    }

    QString characters(int count, bool wide)
    {
        QString text;
        text.reserve(count);
        while (count > 0) {
            if (m_part >= m_parts.size()) {
                m_failed = true;
                return text;
            }
            if (m_pos == m_parts[m_part].size) {
                // The characters go on in the next CONTINUE record, behind an option byte.
                if (!toData())
                    return text;
                wide = m_parts[m_part].data[m_pos++] & 0x01;
                continue;
            }
            const uchar *p = m_parts[m_part].data + m_pos;
            const int take = std::min(count, (m_parts[m_part].size - m_pos) / (wide ? 2 : 1));
            if (take == 0) {
                m_failed = true; // half a character at the end of a record
                return text;
            }
            if (wide) {
                const int start = text.size();
                text.resize(start + take);
                QChar *out = text.data() + start;
                for (int i = 0; i < take; ++i) // the bytes need not be aligned
                    out[i] = QChar(u16(p + 2 * i));
            } else {
                text.append(QString::fromLatin1(reinterpret_cast<const char *>(p), take));
            }
            m_pos += take * (wide ? 2 : 1);
            count -= take;
        }
        return text;
    }

    QVector<Part> m_parts;
    int m_part = 0;
    int m_pos = 0;
    bool m_failed = false;
};

ContinuedData withContinues(const Record &record, int from, RecordCursor &cursor)
{
    ContinuedData data;
    if (from < record.size)
        data.add(record.data + from, record.size - from);
    Record more;
    while (cursor.nextContinue(more))
        data.add(more.data, more.size);
    return data;
}

// Whether a number format shows a date or a time: after its quoted texts, escaped characters,
// bracketed parts and "General" are taken out, it has date or time codes and no digit places.
bool isDateFormat(QString format)
{
    format.remove(QStringLiteral("general"), Qt::CaseInsensitive);
    int dateCodes = 0;
    int digitPlaces = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            i = format.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'[') {
            i = format.indexOf(u']', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (QStringView(u"dmyhsDMYHSวดป").contains(c)) {
            ++dateCodes;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            ++digitPlaces;
        }
    }
    return dateCodes > 0 && digitPlaces == 0;
}

// The built-in formats that show dates or times, the Thai ones among them.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

// What the workbook's global records say that the first worksheet needs.
struct Globals {
    QStringList sharedStrings;
    QVector<bool> xfIsDate;
    bool date1904 = false;
    qint64 firstSheet = -1;
    QString firstSheetName;
    qint64 end = 0;              // where the record after the globals' EOF begins
    QVector<qint64> sheetStarts; // of every sheet, in the order of the BOUNDSHEET records
};

bool readSharedStrings(const Record &sst, RecordCursor &cursor, QStringList &strings)
{
    if (sst.size < 8)
        return false;
    ContinuedData data = withContinues(sst, 8, cursor);
    const quint32 unique = u32(sst.data + 4);
    strings.reserve(int(std::min<quint32>(unique, 1u << 20)));
    for (quint32 i = 0; i < unique && !data.failed(); ++i)
        strings << data.unicodeString(2);
    return !data.failed();
}

// Whether a record of that id may come where it is: a chart's records only inside the chart's own
// BOF and EOF, the globals' own only in the globals (see Biff8::isOutsideWorksheets()). Any other id is
// damage: a record read from inside another one after a length was changed, or a record whose id was changed.
enum class Place { Globals, Sheet, ChartInSheet };

bool isInPlace(quint16 id, Place place)
{
    if (!Biff8::isKnownRecord(id))
        return false;
    switch (place) {
    case Place::Globals:
        return !Biff8::isChartRecord(id);
    case Place::Sheet:
        return !Biff8::isChartRecord(id) && !Biff8::isOutsideWorksheets(id);
    case Place::ChartInSheet:
        return true;
    }
    return false;
}

// One record of the globals; false when it is damaged, or with error set when the workbook cannot
// be read for another reason. A record that holds nothing of the cells is taken as far as it can be
// read: a format whose text runs past its record, a sheet name cut short.
bool readGlobal(const Record &record, RecordCursor &cursor, Globals &globals,
                QHash<int, bool> &customDateFormats, QVector<quint16> &xfFormats, QString &error)
{
    switch (record.id) {
    case Biff8::FilePass:
        error = QStringLiteral("แฟ้มมีรหัสผ่าน ให้เปิดใน Excel แล้วเอารหัสผ่านออกก่อน");
        return false;
    case Biff8::DateMode:
        if (!holds(record.size, DateModeSize))
            return false;
        globals.date1904 = u16(record.data) == 1;
        return true;
    case Biff8::Format:
        if (record.size >= 2)
            customDateFormats.insert(u16(record.data),
                                     isDateFormat(withContinues(record, 2, cursor).unicodeString(2)));
        return true;
    case Biff8::Xf:
        if (!holds(record.size, XfSize))
            return false;
        xfFormats << u16(record.data + 2);
        return true;
    case Biff8::BoundSheet: {
        if (record.size < 6)
            return false;
        const QString name = withContinues(record, 6, cursor).unicodeString(1);
        globals.sheetStarts << u32(record.data);
        // The first worksheet in the tab order; chart and macro sheets are passed over.
        if (globals.firstSheet < 0 && record.data[5] == 0) {
            globals.firstSheet = u32(record.data);
            globals.firstSheetName = name;
        }
        return true;
    }
    case Biff8::Sst:
        return readSharedStrings(record, cursor, globals.sharedStrings);
    default:
        return true;
    }
}

bool readGlobals(const QByteArray &stream, Globals &globals, QString &error)
{
    RecordCursor cursor(stream, 0);
    Record record;
    if (!cursor.next(record) || record.id != Biff8::Bof || record.size < 4 ||
        u16(record.data) != Biff8::Version || u16(record.data + 2) != Biff8::GlobalsSubstream) {
        error = QStringLiteral("เป็นแฟ้ม Excel รุ่นอื่น ไม่ใช่ Excel 97-2003 (.xls)");
        return false;
    }
    QHash<int, bool> customDateFormats;
    QVector<quint16> xfFormats;
    while (cursor.next(record) && record.id != Biff8::Eof) {
        if (!isInPlace(record.id, Place::Globals) ||
            !readGlobal(record, cursor, globals, customDateFormats, xfFormats, error)) {
            if (error.isEmpty())
                error = damaged();
            return false;
        }
    }
    if (cursor.damaged() || record.id != Biff8::Eof || record.size != 0) {
        error = damaged();
        return false;
    }
    globals.end = cursor.position();
    if (globals.firstSheet < 0) {
        error = QStringLiteral("ไม่พบแผ่นงานในแฟ้ม");
        return false;
    }
    for (const quint16 format : xfFormats)
        globals.xfIsDate << customDateFormats.value(format, isBuiltInDateFormat(format));
    return true;
}

// The date of a day number as "d/M/yyyy", the time of day dropped.
QString dateText(double serial, bool date1904)
{
    const double lastDay = 2958465; // 31/12/9999
    if (!(serial >= 0 && serial <= lastDay))
        return NumberText::plain(serial);
    // Rounded to the second first, so that 23:59:59.9995 is the next day as Excel shows it.
    const qint64 day = qint64(std::floor(std::round(serial * 86400) / 86400));
    return Biff8::dateOfDay(day, date1904).toString(u"d/M/yyyy");
}

// The rows of the sheet as its cells come, in any order, each as wide as its own cells.
class SheetTable
{
  public:
    void set(int row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (row >= m_rows.size())
            m_rows.resize(row + 1);
        QStringList &cells = m_rows[row];
        if (column >= cells.size())
            cells.resize(column + 1);
        cells[column] = text;
        m_columns = std::max(m_columns, column + 1);
    }

    void moveTo(XlsSheet &sheet)
    {
        for (QStringList &cells : m_rows)
            cells.squeeze();
        sheet.columnCount = m_columns;
        sheet.rows = std::move(m_rows);
    }

  private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
};

// The cells of the first worksheet. Its records must hold together: its BOF says it is a
// worksheet, every record has an id a workbook may hold there, each record the reader knows
// holds the data its kind has (see holds()), each cell lies within the sheet's columns and the
// workbook's cell formats, and the sheet's EOF is followed by the next sheet or the end of the
// stream. After the last sheet of the stream some writers leave bytes of their own; they are
// taken when the sheet came whole, up to the WINDOW2 record that follows its cells.
class SheetReader
{
  public:
    SheetReader(const Globals &globals, SheetTable &table) : m_globals(globals), m_table(table) {}

    bool read(const QByteArray &stream)
    {
        // The sheets follow the globals: a gap before the first would be a sheet whose entry in
        // the globals was lost, and the sheet read might then not be the first.
        if (*std::min_element(m_globals.sheetStarts.cbegin(), m_globals.sheetStarts.cend()) != m_globals.end)
            return false;
        RecordCursor cursor(stream, m_globals.firstSheet);
        Record record;
        if (!cursor.next(record) || record.id != Biff8::Bof || record.size < 4 ||
            u16(record.data + BofTypeOffset) != Biff8::WorksheetSubstream)
            return false;
        // Charts inside the sheet come as substreams of their own, BOF to EOF.
        int depth = 1;
        while (depth > 0 && cursor.next(record)) {
            if (!isInPlace(record.id, depth == 1 ? Place::Sheet : Place::ChartInSheet))
                return false;
            if (record.id == Biff8::Bof)
                ++depth;
            else if (record.id == Biff8::Eof && record.size == 0)
                --depth;
            else if (record.id == Biff8::Eof || (depth == 1 && !readRecord(record, cursor)))
                return false;
        }
        return depth == 0 && endsWhereTheNextBegins(stream, cursor.position());
    }

  private:
    bool endsWhereTheNextBegins(const QByteArray &stream, qint64 end) const
    {
        qint64 next = stream.size();
        for (const qint64 start : m_globals.sheetStarts)
            if (start > m_globals.firstSheet)
                next = std::min(next, start);
        if (next < stream.size())
            return end == next;
        if (m_sawWindow)
            return true;
        for (qint64 at = end; at < stream.size(); ++at)
            if (stream[at] != 0)
                return false;
        return true;
    }

    bool isDate(int xf) const { return m_globals.xfIsDate[xf]; }
    // A cell's format is one of the workbook's: one past them means that XF records were lost.
    bool isFormat(int xf) const { return xf < m_globals.xfIsDate.size(); }

    void setNumber(int row, int column, int xf, double value)
    {
        m_table.set(row, column, isDate(xf) ? dateText(value, m_globals.date1904) : NumberText::plain(value));
    }

    static bool isFormula(quint16 id)
    {
        return id == Biff8::Formula || id == Biff8::Formula3 || id == Biff8::Formula4;
    }

    // Whether the record is one cell with its row, column and format first.
    static bool isCell(quint16 id)
    {
        return id == Biff8::Number || id == Biff8::Rk || id == Biff8::LabelSst || id == Biff8::Label ||
               id == Biff8::RString || id == Biff8::BoolErr || id == Biff8::Blank || isFormula(id);
    }

    // One record of the sheet; false when it is damaged.
    bool readRecord(const Record &record, RecordCursor &cursor)
    {
        const uchar *d = record.data;
        const int size = record.size;
        if (isCell(record.id) && size >= 6 && (u16(d + 2) >= Biff8::MaxColumns || !isFormat(u16(d + 4))))
            return false;
        switch (record.id) {
        case Biff8::Number:
            if (!holds(size, NumberSize))
                return false;
            setNumber(u16(d), u16(d + 2), u16(d + 4), f64(d + 6));
            break;
        case Biff8::Rk:
            if (!holds(size, RkSize))
                return false;
            setNumber(u16(d), u16(d + 2), u16(d + 4), rkValue(u32(d + 6)));
            break;
        case Biff8::MulRk:
            return readMulRk(d, size);
        case Biff8::MulBlank:
            return mulBlankHoldsTogether(d, size);
        case Biff8::LabelSst: {
            if (!holds(size, LabelSstSize))
                return false;
            const quint32 index = u32(d + 6);
            if (index >= quint32(m_globals.sharedStrings.size()))
                return false;
            m_table.set(u16(d), u16(d + 2), m_globals.sharedStrings[int(index)]);
            break;
        }
        case Biff8::Label:
        case Biff8::RString:
            return readLabel(record, cursor);
        case Biff8::BoolErr:
            if (!holds(size, BoolErrSize))
                return false;
            if (d[7] == 0) // an error cell has no value to give
                m_table.set(u16(d), u16(d + 2), d[6] ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case Biff8::Formula:
        case Biff8::Formula3:
        case Biff8::Formula4:
            return formulaHoldsTogether(record) && readFormula(d);
        case Biff8::String: {
            ContinuedData text = withContinues(record, 0, cursor);
            const QString value = text.unicodeString(2);
            if (m_stringRow >= 0)
                m_table.set(m_stringRow, m_stringColumn, value);
            m_stringRow = -1;
            return text.endsWithin();
        }
        case Biff8::Blank:
            return holds(size, BlankSize);
        case Biff8::Row:
            return holds(size, RowSize);
        case Biff8::ColInfo:
            return holds(size, ColInfoSize);
        case Biff8::Dimensions:
            // one only: another is a cell whose id was changed
            return holds(size, DimensionsSize) && !std::exchange(m_sawDimensions, true);
        case Biff8::Window2:
            m_sawWindow = true;
            return holds(size, Window2Size) || holds(size, Window2ShortSize);
        default:
            return Biff8::fixedSize(record.id) < 0 || holds(size, Biff8::fixedSize(record.id));
        }
        return true;
    }

    // The fixed part, then as many bytes of tokens as it counts (more may follow: the data of
    // array constants). Excel 3 and 4 counted them at offset 16, before the 4 bytes added since;
    // a formula under their ids may be laid out either way.
    static bool formulaHoldsTogether(const Record &record)
    {
        const uchar *d = record.data;
        const int size = record.size;
        const bool laidOutSince97 = size >= FormulaFixedSize && size >= FormulaFixedSize + u16(d + 20);
        if (record.id == Biff8::Formula)
            return laidOutSince97;
        const int olderFixedSize = FormulaFixedSize - 4;
        return laidOutSince97 || (size >= olderFixedSize && size >= olderFixedSize + u16(d + 16));
    }

    // Numbers in a row of cells side by side: the row, the first column, six bytes a cell, the
    // last column.
    bool readMulRk(const uchar *d, int size)
    {
        const int cells = (size - 6) / 6;
        if (size < 12 || (size - 6) % 6 != 0 || u16(d + size - 2) != u16(d + 2) + cells - 1 ||
            u16(d + size - 2) >= Biff8::MaxColumns)
            return false;
        for (int i = 0; i < cells; ++i)
            if (!isFormat(u16(d + 4 + 6 * i)))
                return false;
        for (int i = 0, column = u16(d + 2); i < cells; ++i, ++column)
            setNumber(u16(d), column, u16(d + 4 + 6 * i), rkValue(u32(d + 6 + 6 * i)));
        return true;
    }

    // Empty cells side by side: the row, the first column, the format of each, the last column.
    bool mulBlankHoldsTogether(const uchar *d, int size) const
    {
        const int cells = (size - 6) / 2;
        if (size < 8 || size % 2 != 0 || u16(d + size - 2) != u16(d + 2) + cells - 1 ||
            u16(d + size - 2) >= Biff8::MaxColumns)
            return false;
        for (int i = 0; i < cells; ++i)
            if (!isFormat(u16(d + 4 + 2 * i)))
                return false;
        return true;
    }

    // A text cell; its text fills the record, but for the formatting runs of a rich one.
    bool readLabel(const Record &record, RecordCursor &cursor)
    {
        if (record.size < 8)
            return false;
        ContinuedData text = withContinues(record, 6, cursor);
        m_table.set(u16(record.data), u16(record.data + 2), text.unicodeString(2));
        if (record.id == Biff8::RString)
            text.skip(qint64(text.word()) * 4);
        return text.endsWithin();
    }

    // A formula's last computed value: a number, or a marker in the top two bytes for the
    // other kinds, a text then following in a STRING record.
    bool readFormula(const uchar *d)
    {
        const int row = u16(d);
        const int column = u16(d + 2);
        const uchar *value = d + 6;
        if (u16(value + 6) != 0xFFFF) {
            setNumber(row, column, u16(d + 4), f64(value));
            return true;
        }
        switch (value[0]) {
        case 0:
            m_stringRow = row;
            m_stringColumn = column;
            break;
        case 1:
            m_table.set(row, column, value[2] ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        default: // an error or the empty text
            break;
        }
        return true;
    }

    const Globals &m_globals;
    SheetTable &m_table;
    int m_stringRow = -1;
    int m_stringColumn = 0;
    bool m_sawWindow = false;
    bool m_sawDimensions = false;
};

QString olderThan97()
{
    return QStringLiteral("เป็นแฟ้ม Excel รุ่นก่อน 97 ให้บันทึกเป็น Excel 97-2003 (.xls) ก่อน");
}

// Whether the stream begins with the BOF record of an Excel 97-2003 workbook's globals.
bool beginsAsBiff8(const QByteArray &stream)
{
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    return stream.size() >= 8 && u16(p) == Biff8::Bof && u16(p + 2) >= 4 && u16(p + 4) == Biff8::Version;
}

// The workbook stream of the file, whatever the letter case of its name: "Workbook", or "Book" as
// Excel 5 and 95 name theirs and some writers of Excel 97-2003 workbooks too (the BOF record tells
// them apart); false with the reason when there is none to read.
bool workbookStream(const QByteArray &file, QByteArray &stream, QString &error)
{
    if (file.startsWith("PK\x03\x04")) {
        error = QStringLiteral("เป็นแฟ้ม Excel 2007 ขึ้นไป (.xlsx) ให้บันทึกเป็น Excel 97-2003 (.xls) ก่อน");
        return false;
    }
    if (!Ole2Storage::hasSignature(file)) {
        error = notXls();
        return false;
    }
    for (const QString &name : {QStringLiteral("Workbook"), QStringLiteral("Book")}) {
        switch (Ole2Storage::readStream(file, name, stream)) {
        case Ole2Storage::StreamRead::Read:
            if (name == QStringLiteral("Book") && !beginsAsBiff8(stream)) {
                stream.clear();
                error = olderThan97();
                return false;
            }
            return true;
        case Ole2Storage::StreamRead::NotReadable:
            error = damaged();
            return false;
        case Ole2Storage::StreamRead::NoSuchStream:
            break;
        }
    }
    QStringList names;
    Ole2Storage::streamNames(file, names);
    if (names.contains(QStringLiteral("EncryptedPackage"), Qt::CaseInsensitive))
        error = QStringLiteral("แฟ้มมีรหัสผ่าน ให้เปิดใน Excel แล้วเอารหัสผ่านออกก่อน");
    else
        error = notXls();
    return false;
}

} // namespace

bool readFirstSheet(const QByteArray &file, XlsSheet &sheet, QString &error)
{
    sheet = XlsSheet();
    QByteArray stream;
    Globals globals;
    if (!workbookStream(file, stream, error) || !readGlobals(stream, globals, error))
        return false;
    SheetTable table;
    SheetReader reader(globals, table);
    if (!reader.read(stream)) {
        error = damaged();
        return false;
    }
    sheet.name = globals.firstSheetName;
    table.moveTo(sheet);
    return true;
}

bool readFirstSheet(const QString &path, XlsSheet &sheet, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        sheet = XlsSheet();
        error = QStringLiteral("เปิดแฟ้มไม่ได้: %1").arg(file.errorString());
        return false;
    }
    return readFirstSheet(file.readAll(), sheet, error);
}

} // namespace XlsReader
