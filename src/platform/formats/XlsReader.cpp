#include "platform/formats/XlsReader.h"

#include "platform/formats/Biff8.h"
#include "platform/formats/Ole2Storage.h"
#include "platform/text/NumberText.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cmath>
#include <cstring>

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
        switch (record.id) {
        case Biff8::FilePass:
            error = QStringLiteral("แฟ้มมีรหัสผ่าน ให้เปิดใน Excel แล้วเอารหัสผ่านออกก่อน");
            return false;
        case Biff8::DateMode:
            globals.date1904 = record.size >= 2 && u16(record.data) == 1;
            break;
        case Biff8::Format:
            if (record.size >= 2)
                customDateFormats.insert(u16(record.data),
                                         isDateFormat(withContinues(record, 2, cursor).unicodeString(2)));
            break;
        case Biff8::Xf:
            if (record.size >= 4)
                xfFormats << u16(record.data + 2);
            break;
        case Biff8::BoundSheet:
            // The first worksheet in the tab order; chart and macro sheets are passed over.
            if (globals.firstSheet < 0 && record.size >= 8 && record.data[5] == 0) {
                globals.firstSheet = u32(record.data);
                globals.firstSheetName = withContinues(record, 6, cursor).unicodeString(1);
            }
            break;
        case Biff8::Sst:
            if (!readSharedStrings(record, cursor, globals.sharedStrings)) {
                error = damaged();
                return false;
            }
            break;
        default:
            break;
        }
    }
    if (cursor.damaged() || record.id != Biff8::Eof) {
        error = damaged();
        return false;
    }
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

// The rows of the sheet as its cells come, in any order.
class SheetTable
{
  public:
    void set(int row, int column, const QString &text)
    {
        if (text.isEmpty() || column >= Biff8::MaxColumns)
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
            cells.resize(m_columns);
        sheet.columnCount = m_columns;
        sheet.rows = std::move(m_rows);
    }

  private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
};

class SheetReader
{
  public:
    SheetReader(const Globals &globals, SheetTable &table) : m_globals(globals), m_table(table) {}

    bool read(const QByteArray &stream)
    {
        RecordCursor cursor(stream, m_globals.firstSheet);
        Record record;
        if (!cursor.next(record) || record.id != Biff8::Bof)
            return false;
        // Charts inside the sheet come as substreams of their own, BOF to EOF.
        int depth = 1;
        while (depth > 0 && cursor.next(record)) {
            if (record.id == Biff8::Bof)
                ++depth;
            else if (record.id == Biff8::Eof)
                --depth;
            else if (depth == 1 && !readCell(record, cursor))
                return false;
        }
        return depth == 0;
    }

  private:
    bool isDate(int xf) const { return xf < m_globals.xfIsDate.size() && m_globals.xfIsDate[xf]; }

    void setNumber(int row, int column, int xf, double value)
    {
        m_table.set(row, column, isDate(xf) ? dateText(value, m_globals.date1904) : NumberText::plain(value));
    }

    // One record of the sheet; false when it is damaged.
    bool readCell(const Record &record, RecordCursor &cursor)
    {
        const uchar *d = record.data;
        const int size = record.size;
        switch (record.id) {
        case Biff8::Number:
            if (size < 14)
                return false;
            setNumber(u16(d), u16(d + 2), u16(d + 4), f64(d + 6));
            break;
        case Biff8::Rk:
            if (size < 10)
                return false;
            setNumber(u16(d), u16(d + 2), u16(d + 4), rkValue(u32(d + 6)));
            break;
        case Biff8::MulRk:
            if (size < 6)
                return false;
            for (int at = 4, column = u16(d + 2); at + 6 <= size - 2; at += 6, ++column)
                setNumber(u16(d), column, u16(d + at), rkValue(u32(d + at + 2)));
            break;
        case Biff8::LabelSst: {
            if (size < 10)
                return false;
            const quint32 index = u32(d + 6);
            if (index >= quint32(m_globals.sharedStrings.size()))
                return false;
            m_table.set(u16(d), u16(d + 2), m_globals.sharedStrings[int(index)]);
            break;
        }
        case Biff8::Label:
        case Biff8::RString: {
            if (size < 8)
                return false;
            ContinuedData text = withContinues(record, 6, cursor);
            m_table.set(u16(d), u16(d + 2), text.unicodeString(2));
            return !text.failed();
        }
        case Biff8::BoolErr:
            if (size < 8)
                return false;
            if (d[7] == 0) // an error cell has no value to give
                m_table.set(u16(d), u16(d + 2), d[6] ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case Biff8::Formula:
            return size >= 14 && readFormula(d);
        case Biff8::String: {
            if (m_stringRow < 0)
                break;
            ContinuedData text = withContinues(record, 0, cursor);
            m_table.set(m_stringRow, m_stringColumn, text.unicodeString(2));
            m_stringRow = -1;
            return !text.failed();
        }
        default:
            break;
        }
        return true;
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
};

// The workbook stream of the file; false with the reason when there is none to read.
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
    switch (Ole2Storage::readStream(file, QStringLiteral("Workbook"), stream)) {
    case Ole2Storage::StreamRead::Read:
        return true;
    case Ole2Storage::StreamRead::NotReadable:
        error = damaged();
        return false;
    case Ole2Storage::StreamRead::NoSuchStream:
        break;
    }
    QStringList names;
    Ole2Storage::streamNames(file, names);
    if (names.contains(QStringLiteral("EncryptedPackage"), Qt::CaseInsensitive))
        error = QStringLiteral("แฟ้มมีรหัสผ่าน ให้เปิดใน Excel แล้วเอารหัสผ่านออกก่อน");
    else if (names.contains(QStringLiteral("Book"), Qt::CaseInsensitive))
        error = QStringLiteral("เป็นแฟ้ม Excel รุ่นก่อน 97 ให้บันทึกเป็น Excel 97-2003 (.xls) ก่อน");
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
