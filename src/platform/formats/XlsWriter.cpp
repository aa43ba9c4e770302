#include "platform/formats/XlsWriter.h"

#include "platform/formats/Biff8.h"
#include "platform/formats/Ole2Storage.h"
#include "platform/text/NumberText.h"
#include "platform/text/WholeFile.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <cstring>

XlsCell XlsCell::fromText(const QString &text)
{
    XlsCell cell;
    cell.kind = Kind::Text;
    cell.text = text;
    return cell;
}

XlsCell XlsCell::fromNumber(double number)
{
    XlsCell cell;
    cell.kind = Kind::Number;
    cell.number = number;
    return cell;
}

XlsCell XlsCell::fromGroupedNumber(double number)
{
    XlsCell cell = fromNumber(number);
    cell.grouped = true;
    return cell;
}

XlsCell XlsCell::fromDate(const QDate &date)
{
    XlsCell cell;
    cell.kind = Kind::Date;
    cell.date = date;
    return cell;
}

XlsCell XlsCell::blank()
{
    XlsCell cell;
    cell.kind = Kind::Blank;
    return cell;
}

namespace
{

// The cell formats (XF records) of the workbook: fifteen style formats Excel expects, then the
// cell formats the sheet uses, plain and bold, each in the number formats below.
const quint16 FirstCellFormat = 15;
enum class NumberShape : quint16 {
    General,
    Date,
    Whole, // Excel's General shows a number of more than 11 digits with an exponent
    Grouped
};
const int NumberShapes = 4;
const quint16 DateFormatId = 164;  // the first id of a format of the workbook's own
const quint16 WholeFormatId = 1;   // built in: "0"
const quint16 GroupedFormatId = 3; // built in: "#,##0"

quint16 cellFormat(XlsWriter::RowStyle style, NumberShape shape)
{
    return FirstCellFormat + (style == XlsWriter::RowStyle::Bold ? NumberShapes : 0) + quint16(shape);
}

NumberShape shapeOf(const XlsCell &cell)
{
    if (cell.kind == XlsCell::Kind::Date)
        return NumberShape::Date;
    if (cell.kind == XlsCell::Kind::Number && cell.grouped)
        return NumberShape::Grouped;
    if (cell.kind == XlsCell::Kind::Number && std::abs(cell.number) >= 1e11 && std::abs(cell.number) < 1e15 &&
        cell.number == std::floor(cell.number))
        return NumberShape::Whole;
    return NumberShape::General;
}
const int MaxTextLength = 32767; // the most characters a cell holds

void putU8(QByteArray &b, quint8 v)
{
    b.append(char(v));
}

void putU16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void putU32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void putF64(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    b.append(bytes, 8);
}

bool isLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// The characters one byte each when all fit, else two (UTF-16LE), as the option byte says.
void putCharacters(QByteArray &b, QStringView text, bool wide)
{
    for (const QChar c : text) {
        if (wide)
            putU16(b, c.unicode());
        else
            putU8(b, quint8(c.unicode()));
    }
}

// A string with its character count in countBytes (1 or 2) bytes and its option byte.
QByteArray unicodeString(const QString &text, int countBytes)
{
    QByteArray b;
    if (countBytes == 1)
        putU8(b, quint8(text.size()));
    else
        putU16(b, quint16(text.size()));
    const bool wide = !isLatin1(text);
    putU8(b, wide ? 1 : 0);
    putCharacters(b, text, wide);
    return b;
}

class RecordStream
{
  public:
    void add(quint16 id, const QByteArray &data)
    {
        putU16(m_bytes, id);
        putU16(m_bytes, quint16(data.size()));
        m_bytes += data;
    }
    int size() const { return m_bytes.size(); }
    QByteArray &bytes() { return m_bytes; }

  private:
    QByteArray m_bytes;
};

// The texts of the cells, each stored once (the SST record), the cells referring to them.
class SharedStrings
{
  public:
    quint32 indexOf(const QString &text)
    {
        ++m_references;
        auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return *found;
        m_strings << text;
        return *m_index.insert(text, quint32(m_strings.size() - 1));
    }

    // The SST record with its CONTINUE records, then the EXTSST record, which tells where every
    // so many strings begin. A string's count and option byte stay in one record with its first
    // character; characters that go on in a CONTINUE record follow an option byte of their own.
    void write(RecordStream &stream) const
    {
        const int perBucket = std::max(8, int((m_strings.size() + 127) / 128));
        QByteArray buckets;
        QByteArray data;
        putU32(data, m_references);
        putU32(data, quint32(m_strings.size()));
        quint16 id = Biff8::Sst;
        const auto flush = [&] {
            stream.add(id, data);
            data.clear();
            id = Biff8::Continue;
        };
        for (int i = 0; i < m_strings.size(); ++i) {
            const QString &text = m_strings[i];
            const bool wide = !isLatin1(text);
            const int charBytes = wide ? 2 : 1;
            if (data.size() + 3 + charBytes > Biff8::MaxRecordData)
                flush();
            if (i % perBucket == 0) {
                putU32(buckets, quint32(stream.size() + 4 + data.size()));
                putU16(buckets, quint16(4 + data.size()));
                putU16(buckets, 0);
            }
            putU16(data, quint16(text.size()));
            putU8(data, wide ? 1 : 0);
            for (int done = 0; done < text.size();) {
                const int room = (Biff8::MaxRecordData - int(data.size())) / charBytes;
                if (room == 0) {
                    flush();
                    putU8(data, wide ? 1 : 0);
                    continue;
                }
                const int take = std::min(room, int(text.size()) - done);
                putCharacters(data, QStringView(text).mid(done, take), wide);
                done += take;
            }
        }
        flush();
        QByteArray extSst;
        putU16(extSst, quint16(perBucket));
        stream.add(Biff8::ExtSst, extSst + buckets);
    }

  private:
    QStringList m_strings;
    QHash<QString, quint32> m_index;
    quint32 m_references = 0;
};

QByteArray bof(quint16 substream)
{
    QByteArray d;
    putU16(d, Biff8::Version);
    putU16(d, substream);
    putU16(d, 0x0DBB); // build
    putU16(d, 0x07CC); // year
    putU32(d, 0);      // file history
    putU32(d, 0x06);   // lowest version that can read the file
    return d;
}

QByteArray window1()
{
    QByteArray d;
    putU16(d, 0);      // left
    putU16(d, 0);      // top
    putU16(d, 0x4000); // width
    putU16(d, 0x2000); // height
    putU16(d, 0x0038); // scroll bars and sheet tabs shown
    putU16(d, 0);      // active sheet
    putU16(d, 0);      // first tab shown
    putU16(d, 1);      // sheets selected
    putU16(d, 600);    // tab bar width in thousandths
    return d;
}

// A 10-point Tahoma, which has the Thai characters, with the Thai character set.
QByteArray font(bool bold)
{
    QByteArray d;
    putU16(d, 200);          // height in twentieths of a point
    putU16(d, bold ? 1 : 0); // the old bold flag, which some readers still take
    putU16(d, 0x7FFF);       // the window text's colour
    putU16(d, bold ? 700 : 400);
    putU16(d, 0); // neither superscript nor subscript
    putU8(d, 0);  // not underlined
    putU8(d, 0);  // family
    putU8(d, 222);
    putU8(d, 0);
    d += unicodeString(QStringLiteral("Tahoma"), 1);
    return d;
}

QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 attributes)
{
    QByteArray d;
    putU16(d, fontIndex);
    putU16(d, format);
    putU16(d, style ? 0xFFF5 : 0x0001); // locked; a style format has no parent
    putU8(d, 0x20);                     // aligned to the bottom
    putU8(d, 0);                        // not rotated
    putU8(d, 0);                        // no indent
    putU8(d, attributes);               // which of the parent's attributes this format replaces
    putU32(d, 0);                       // no borders
    putU32(d, 0);                       // no fill
    putU16(d, 0x20C0);                  // the default pattern colours
    return d;
}

QByteArray styleNormal()
{
    QByteArray d;
    putU16(d, 0x8000); // built-in style of format 0
    putU8(d, 0);       // Normal
    putU8(d, 0xFF);
    return d;
}

QByteArray window2()
{
    QByteArray d;
    putU16(d, 0x06B6); // grid, headers, zeros, outline symbols; the selected and shown sheet
    putU16(d, 0);      // top row
    putU16(d, 0);      // left column
    putU32(d, 0x40);   // the default grid colour
    putU16(d, 0);
    putU16(d, 0);
    putU32(d, 0);
    return d;
}

QString validSheetName(QString name)
{
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.left(31);
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The characters a text takes across: Thai vowels and tone marks above or below a letter take
// none.
int displayWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool combining = u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E);
        if (!combining)
            ++width;
    }
    return width;
}

int displayWidth(const XlsCell &cell)
{
    switch (cell.kind) {
    case XlsCell::Kind::Text:
        return displayWidth(cell.text);
    case XlsCell::Kind::Number: {
        const QString plain = NumberText::plain(cell.number);
        if (!cell.grouped)
            return int(plain.size());
        const int digits = int(plain.size()) - (plain.startsWith(u'-') ? 1 : 0);
        return int(plain.size()) + (digits - 1) / 3; // a separator every three digits
    }
    case XlsCell::Kind::Date:
        return 10;
    case XlsCell::Kind::Empty:
    case XlsCell::Kind::Blank:
        break;
    }
    return 0;
}

// The cell as it can be written: a date before 1900 as its text; a number that is none and an
// empty text as nothing.
XlsCell writable(const XlsCell &cell)
{
    switch (cell.kind) {
    case XlsCell::Kind::Date:
        if (cell.date.isValid() && cell.date.year() < 1900)
            return XlsCell::fromText(cell.date.toString(u"d/M/yyyy"));
        return cell.date.isValid() ? cell : XlsCell();
    case XlsCell::Kind::Number:
        return std::isfinite(cell.number) ? cell : XlsCell();
    case XlsCell::Kind::Text:
        return cell.text.isEmpty() ? XlsCell() : cell;
    case XlsCell::Kind::Empty:
    case XlsCell::Kind::Blank:
        break;
    }
    return cell;
}

void addCell(RecordStream &cells, SharedStrings &strings, int row, int column, const XlsCell &cell,
             XlsWriter::RowStyle style)
{
    QByteArray d;
    putU16(d, quint16(row));
    putU16(d, quint16(column));
    putU16(d, cellFormat(style, shapeOf(cell)));
    switch (cell.kind) {
    case XlsCell::Kind::Text:
        putU32(d, strings.indexOf(cell.text.left(MaxTextLength)));
        cells.add(Biff8::LabelSst, d);
        break;
    case XlsCell::Kind::Number:
        putF64(d, cell.number);
        cells.add(Biff8::Number, d);
        break;
    case XlsCell::Kind::Date:
        putF64(d, double(Biff8::dayOfDate(cell.date)));
        cells.add(Biff8::Number, d);
        break;
    case XlsCell::Kind::Blank:
        cells.add(Biff8::Blank, d);
        break;
    case XlsCell::Kind::Empty:
        break;
    }
}

} // namespace

XlsWriter::XlsWriter(const QString &sheetName) : m_sheetName(validSheetName(sheetName)) {}

void XlsWriter::appendRow(const QVector<XlsCell> &cells, RowStyle style)
{
    m_rows.append({cells, style});
}

void XlsWriter::appendTextRow(const QStringList &texts, RowStyle style)
{
    QVector<XlsCell> cells;
    cells.reserve(texts.size());
    for (const QString &text : texts)
        cells << XlsCell::fromText(text);
    appendRow(cells, style);
}

void XlsWriter::setColumnWidth(int column, int characters)
{
    if (column < 0)
        return;
    if (column >= m_columnWidths.size())
        m_columnWidths.resize(column + 1);
    m_columnWidths[column] = characters;
}

QByteArray XlsWriter::workbookFile(QString &error) const
{
    int columns = 0;
    for (const Row &row : m_rows)
        columns = std::max(columns, int(row.cells.size()));
    if (m_rows.size() > Biff8::MaxRows) {
        error = QStringLiteral("แผ่นงาน Excel 97-2003 มีได้ไม่เกิน 65,536 แถว");
        return {};
    }
    if (columns > Biff8::MaxColumns) {
        error = QStringLiteral("แผ่นงาน Excel 97-2003 มีได้ไม่เกิน 256 คอลัมน์");
        return {};
    }

    // The sheet first, to know its shared strings; the globals go before it in the stream.
    SharedStrings strings;
    QVector<int> widths(columns, 0);
    RecordStream cells;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows[r];
        for (int c = 0; c < row.cells.size(); ++c) {
            const XlsCell cell = writable(row.cells[c]);
            if (cell.kind == XlsCell::Kind::Empty)
                continue;
            widths[c] = std::max(widths[c], displayWidth(cell));
            addCell(cells, strings, r, c, cell, row.style);
        }
    }

    RecordStream globals;
    globals.add(Biff8::Bof, bof(Biff8::GlobalsSubstream));
    QByteArray codePage;
    putU16(codePage, 1200); // UTF-16
    globals.add(Biff8::CodePage, codePage);
    globals.add(Biff8::Window1, window1());
    globals.add(Biff8::DateMode, QByteArray(2, '\0'));
    for (int i = 0; i < 4; ++i)
        globals.add(Biff8::Font, font(i == 1));
    QByteArray dateFormat;
    putU16(dateFormat, DateFormatId);
    globals.add(Biff8::Format, dateFormat + unicodeString(QStringLiteral("d/M/yyyy"), 2));
    for (int i = 0; i < FirstCellFormat; ++i)
        globals.add(Biff8::Xf, xf(0, 0, true, i == 0 ? 0x00 : 0xF4));
    for (const bool bold : {false, true}) {
        // Which attributes replace the parent style's: the font when bold, the number format.
        const quint8 font = bold ? 0x08 : 0x00;
        globals.add(Biff8::Xf, xf(bold ? 1 : 0, 0, false, font));
        globals.add(Biff8::Xf, xf(bold ? 1 : 0, DateFormatId, false, font | 0x04));
        globals.add(Biff8::Xf, xf(bold ? 1 : 0, WholeFormatId, false, font | 0x04));
        globals.add(Biff8::Xf, xf(bold ? 1 : 0, GroupedFormatId, false, font | 0x04));
    }
    globals.add(Biff8::Style, styleNormal());
    const int sheetOffsetAt = globals.size() + 4;
    QByteArray boundSheet(4, '\0'); // the sheet's offset, filled in below
    putU16(boundSheet, 0);          // a visible worksheet
    globals.add(Biff8::BoundSheet, boundSheet + unicodeString(m_sheetName, 1));
    strings.write(globals);
    globals.add(Biff8::Eof, {});
    qToLittleEndian(quint32(globals.size()), globals.bytes().data() + sheetOffsetAt);

    RecordStream sheet;
    sheet.add(Biff8::Bof, bof(Biff8::WorksheetSubstream));
    if (!m_footer.isEmpty())
        sheet.add(Biff8::Footer, unicodeString(m_footer.left(255), 2));
    for (int c = 0; c < columns; ++c) {
        const int set = m_columnWidths.value(c);
        const int characters = set > 0 ? set : std::clamp(widths[c] + 2, 8, 80);
        QByteArray d;
        putU16(d, quint16(c));
        putU16(d, quint16(c));
        putU16(d, quint16(std::min(characters, 255) * 256));
        putU16(d, FirstCellFormat);
        putU16(d, 0);
        putU16(d, 0);
        sheet.add(Biff8::ColInfo, d);
    }
    QByteArray dimensions;
    putU32(dimensions, 0);
    putU32(dimensions, quint32(m_rows.size()));
    putU16(dimensions, 0);
    putU16(dimensions, quint16(columns));
    putU16(dimensions, 0);
    sheet.add(Biff8::Dimensions, dimensions);
    sheet.bytes() += cells.bytes();
    sheet.add(Biff8::Window2, window2());
    sheet.add(Biff8::Eof, {});

    return Ole2Storage::withStream(QStringLiteral("Workbook"), globals.bytes() + sheet.bytes(), error);
}

QString XlsWriter::save(const QString &path) const
{
    return WholeFile::write(path, [this](QIODevice &device) -> QString {
        QString error;
        const QByteArray file = workbookFile(error);
        if (!error.isEmpty())
            return error;
        return device.write(file) == file.size() ? QString() : device.errorString();
    });
}
