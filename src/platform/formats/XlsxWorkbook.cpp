#include "platform/formats/XlsxWorkbook.h"

#include "platform/formats/ZipArchive.h"
#include "platform/text/WholeFile.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <optional>

namespace
{

const QString CalcChainContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml");
const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

// The parts of a new workbook; 2000-01-01 as their time, so that a new workbook's bytes do not
// depend on the clock.
const time_t NewPartTime = 946684800;

const char NewContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    "</Types>";

const char NewPackageRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/>)"
    "</Relationships>";

const char NewWorkbook[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                           "\n"
                           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                           R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
                           "</workbook>";

const char NewWorkbookRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/>)"
    "</Relationships>";

const char NewSheet[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                        "\n"
                        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                        R"(<dimension ref="A1"/><sheetData/></worksheet>)";

const char NewStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Tahoma"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
    R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    "</styleSheet>";

// ---- XML text -------------------------------------------------------------------------------

// Attributes by qualified name, namespace declarations included, in the order written.
using Attributes = QVector<QPair<QString, QString>>;

QString attribute(const Attributes &attributes, const QString &name)
{
    for (const auto &pair : attributes)
        if (pair.first == name)
            return pair.second;
    return {};
}

void setAttribute(Attributes &attributes, const QString &name, const QString &value)
{
    for (auto &pair : attributes)
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    attributes.append({name, value});
}

// Each character written as a reference, and its reference.
using References = QHash<QChar, QString>;

QString withReferences(const QString &value, const References &references)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value)
        out += references.value(c, QString(c));
    return out;
}

// Blanks other than the space are written as references, as attribute-value normalisation would
// turn them into spaces.
QString escapedAttribute(const QString &value)
{
    static const References references = {{'&', "&amp;"}, {'<', "&lt;"},   {'"', "&quot;"},
                                          {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};
    return withReferences(value, references);
}

bool isXmlControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

// True when text holds "_xHHHH_" at position i, the spreadsheet form of an escaped character.
bool isEscapeAt(const QString &text, int i)
{
    if (i + 7 > text.size() || text[i] != QLatin1Char('_') || text[i + 1] != QLatin1Char('x') ||
        text[i + 6] != QLatin1Char('_'))
        return false;
    bool hex = false;
    text.mid(i + 2, 4).toUInt(&hex, 16);
    return hex;
}

// Cell text as XML character data. Control characters XML cannot hold are written "_xHHHH_", and
// an "_xHHHH_" of the text itself has its "_" written so, as spreadsheet programs read them; a
// carriage return is written as a reference, which the reader's line-end handling leaves alone.
QString escapedText(const QString &text)
{
    static const References references = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\r', "&#13;"}};
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isXmlControl(c) || isEscapeAt(text, i))
            out += QLatin1String("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0') +
                   QLatin1Char('_');
        else
            out += references.value(c, QString(c));
    }
    return out;
}

QString startTag(const QString &name, const Attributes &attributes, bool selfClosing)
{
    QString tag = QLatin1Char('<') + name;
    for (const auto &pair : attributes)
        tag += QLatin1Char(' ') + pair.first + QLatin1String("=\"") + escapedAttribute(pair.second) +
               QLatin1Char('"');
    return tag + (selfClosing ? QLatin1String("/>") : QLatin1String(">"));
}

QString endTag(const QString &name)
{
    return QLatin1String("</") + name + QLatin1Char('>');
}

// "x:" for "x:sheetData", empty for "sheetData".
QString prefixOf(const QString &qualifiedName)
{
    const int colon = qualifiedName.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : qualifiedName.left(colon + 1);
}

// The text of a part and its byte-order mark, if it had one.
struct XmlText {
    QString text;
    QByteArray byteOrderMark;

    QByteArray bytes() const { return byteOrderMark + text.toUtf8(); }
};

bool decode(const QByteArray &bytes, XmlText &xml)
{
    static const QByteArray Bom("\xEF\xBB\xBF");
    xml.byteOrderMark = bytes.startsWith(Bom) ? Bom : QByteArray();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    xml.text = utf8.decode(bytes.mid(xml.byteOrderMark.size()));
    return !utf8.hasError();
}

// The most attributes, namespace declarations included, one element may have. The reader checks
// each attribute against all those before it, so an element with a hundred thousand takes minutes;
// the elements of a workbook's parts have a few dozen at most.
constexpr int MaxAttributes = 200;

// Where the text's first start tag with more than MaxAttributes attributes begins; -1 when none
// has. Comments, processing instructions, character-data sections, declarations and end tags are
// passed over; whatever else is wrong with the text is left to the reader.
qsizetype tagWithTooManyAttributes(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = text.indexOf(QLatin1Char('<'));
    while (i >= 0) {
        const QStringView rest = QStringView(text).mid(i);
        const QLatin1String close = rest.startsWith(u"<!--")                           ? QLatin1String("-->")
                                    : rest.startsWith(u"<![CDATA[")                    ? QLatin1String("]]>")
                                    : rest.startsWith(u"<?")                           ? QLatin1String("?>")
                                    : rest.startsWith(u"<!") || rest.startsWith(u"</") ? QLatin1String(">")
                                                                                       : QLatin1String();
        qsizetype end = -1;
        if (close.size() > 0) {
            end = text.indexOf(close, i + 2);
        } else {
            int attributes = 0;
            QChar quote;
            for (end = i + 1; end < size; ++end) {
                const QChar c = text[end];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('=') && ++attributes > MaxAttributes) {
                    return i;
                } else if (c == QLatin1Char('>')) {
                    break;
                }
            }
        }
        if (end < 0 || end >= size)
            return -1;
        i = text.indexOf(QLatin1Char('<'), end);
    }
    return -1;
}

// A reader that knows where in the text each element's tags begin and end. The reader's own offset
// before a token is no start: after character data it has already taken the "<" that follows them.
// A tag holds no "<" of its own (an attribute value has it as a reference), so a tag begins at the
// last "<" before its end.
class Scanner
{
  public:
    explicit Scanner(const QString &text) : m_text(text)
    {
        feed();
        const qsizetype tag = tagWithTooManyAttributes(text);
        if (tag >= 0)
            refuse(QStringLiteral("แท็กที่อักขระที่ %1 มีแอตทริบิวต์เกิน %2 ตัว").arg(tag + 1).arg(MaxAttributes));
    }

    QXmlStreamReader::TokenType next()
    {
        auto token = m_xml.readNext();
        while (token == QXmlStreamReader::Invalid &&
               m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_fed < m_text.size()) {
            feed();
            token = m_xml.readNext();
        }
        m_end = m_xml.characterOffset();
        if (token == QXmlStreamReader::EndElement && m_emptyElement)
            m_start = m_end; // the end of an element written "<x/>" takes no text of its own
        else if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
            m_start = m_text.lastIndexOf(QLatin1Char('<'), m_end - 1);
        else
            m_start = m_end;
        m_emptyElement = token == QXmlStreamReader::StartElement && m_text.at(m_end - 2) == QLatin1Char('/');
        return token;
    }
    // Stops the reading: the text is refused for the reason given.
    void refuse(const QString &reason) { m_xml.raiseError(reason); }
    bool atEnd() const { return m_xml.atEnd(); }
    bool failed() const { return m_xml.hasError(); }
    QString errorString() const { return m_xml.errorString(); }
    const QXmlStreamReader &xml() const { return m_xml; }
    // Where the element's start or end tag that was read last begins and ends.
    qint64 tokenStart() const { return m_start; }
    qint64 tokenEnd() const { return m_end; }

  private:
    // The text is given to the reader a piece at a time: given whole, it would keep copies of all of
    // it, several times the text's own size. A piece does not end between the two halves of a
    // surrogate pair.
    void feed()
    {
        qsizetype size = std::min<qsizetype>(PieceSize, m_text.size() - m_fed);
        if (size > 0 && m_fed + size < m_text.size() && m_text.at(m_fed + size - 1).isHighSurrogate())
            ++size;
        m_xml.addData(m_text.mid(m_fed, size));
        m_fed += size;
    }

    static constexpr qsizetype PieceSize = 1 << 20;
    const QString m_text;
    qsizetype m_fed = 0;
    QXmlStreamReader m_xml;
    qint64 m_start = 0;
    qint64 m_end = 0;
    bool m_emptyElement = false;
};

Attributes attributesOf(const QXmlStreamReader &xml)
{
    Attributes attributes;
    for (const auto &declaration : xml.namespaceDeclarations())
        attributes.append({declaration.prefix().isEmpty()
                               ? QStringLiteral("xmlns")
                               : QLatin1String("xmlns:") + declaration.prefix().toString(),
                           declaration.namespaceUri().toString()});
    for (const auto &item : xml.attributes())
        attributes.append({item.qualifiedName().toString(), item.value().toString()});
    return attributes;
}

// An element's place in its text: [start, tagEnd) is its start tag (the whole element when it
// closes itself), [tagEnd, innerEnd) its content, [start, end) all of it.
struct Element {
    qint64 start = 0;
    qint64 tagEnd = 0;
    qint64 innerEnd = 0;
    qint64 end = -1; // -1: the text ended inside the element
    QString qualifiedName;
    Attributes attributes;
    QString relationshipId; // its r:id attribute

    bool selfClosing() const { return end == tagEnd; }
    QString inner(const QString &text) const { return text.mid(tagEnd, innerEnd - tagEnd); }
};

// Reads the element the scanner stands on, through its end tag.
Element readElement(Scanner &scan)
{
    Element element;
    element.start = scan.tokenStart();
    element.tagEnd = scan.tokenEnd();
    element.qualifiedName = scan.xml().qualifiedName().toString();
    element.attributes = attributesOf(scan.xml());
    for (const auto &item : scan.xml().attributes())
        if (item.name() == QLatin1String("id") &&
            item.namespaceUri().endsWith(QLatin1String("/relationships")))
            element.relationshipId = item.value().toString();
    for (int depth = 0; !scan.atEnd();) {
        const auto token = scan.next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement && depth-- == 0) {
            element.innerEnd = scan.tokenStart();
            element.end = scan.tokenEnd();
            break;
        }
    }
    return element;
}

struct Splice {
    qint64 start;
    qint64 end;
    QString text;
};

QString spliced(QString text, QVector<Splice> splices)
{
    std::sort(splices.begin(), splices.end(),
              [](const Splice &a, const Splice &b) { return a.start > b.start; });
    for (const Splice &splice : splices)
        text.replace(int(splice.start), int(splice.end - splice.start), splice.text);
    return text;
}

// ---- Package parts --------------------------------------------------------------------------

// The part a relationship of sourcePart points to, as a name in the archive.
QString targetPart(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml", "_rels/.rels" for the package itself.
QString relationshipsPart(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1) + QLatin1String(".rels");
}

struct Relationship {
    QString id;
    QString type;
    QString target;
    Element element;
};

bool hasType(const Relationship &relationship, const char *kind)
{
    return relationship.type.endsWith(QLatin1Char('/') + QLatin1String(kind));
}

// ---- The first worksheet --------------------------------------------------------------------

QString elementXml(const QString &qualifiedName, const Attributes &attributes, const QString &inner)
{
    if (inner.isEmpty())
        return startTag(qualifiedName, attributes, true);
    return startTag(qualifiedName, attributes, false) + inner + endTag(qualifiedName);
}

// The style of a cell's XML, empty when it has none.
QString styleOf(QStringView cellXml)
{
    if (cellXml.isEmpty())
        return {};
    QXmlStreamReader xml(cellXml.toString());
    xml.setNamespaceProcessing(false); // the cell's prefix is declared outside it
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes().value(QLatin1String("s")).toString();
    return {};
}

// A row's start tag or a cell as the file has it: where it lies in the sheet's text. A sheet holds
// hundreds of thousands of cells, so each is a few numbers rather than strings of its own.
struct ReadRow {
    int number = 0;
    qint32 start = 0; // the start tag, "<row ...>" or "<row .../>"
    qint32 tagEnd = 0;
    bool numbered = false; // it has its r attribute
};

struct ReadCell {
    int row = 0;
    int column = 0;
    qint32 start = 0; // the whole element
    qint32 end = 0;
    bool referenced = false; // it has its r attribute
};

// Sorts the items by key, keeping of those with the same key the one read last, as a reader that
// takes the file in order would.
template <typename Item, typename Key> void keepLastOfEachKey(std::vector<Item> &items, Key key)
{
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item &a, const Item &b) { return key(a) < key(b); });
    auto kept = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (std::next(it) != items.end() && key(*std::next(it)) == key(*it))
            continue;
        *kept++ = *it;
    }
    items.erase(kept, items.end());
    items.shrink_to_fit();
}

// Where the qualified name of the tag that begins at start ends.
qsizetype nameEnd(QStringView text, qsizetype start)
{
    qsizetype at = start + 1;
    while (at < text.size() && !text[at].isSpace() && text[at] != QLatin1Char('/') &&
           text[at] != QLatin1Char('>'))
        ++at;
    return at;
}

// The tag's text with an attribute added after its name.
QString withAttribute(QStringView tag, const QString &name, const QString &value)
{
    const qsizetype at = nameEnd(tag, 0);
    return tag.left(at).toString() + QLatin1Char(' ') + name + QLatin1String("=\"") +
           escapedAttribute(value) + QLatin1Char('"') + tag.mid(at).toString();
}

// The last row and the last column (XFD) a worksheet can have.
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;
// The most row elements and cells a first worksheet may hold: far more than a workbook the exports
// update ever has (a year's transcript of a big school has some hundred thousand cells), and few
// enough that what is kept of them stays some tens of megabytes.
constexpr int MaxRowElements = MaxRow;
constexpr int MaxCells = 1000000;
// The most relationships one part, or content-type overrides the package, may list: a workbook
// lists a few for each of its sheets.
constexpr int MaxListed = 10000;

// The row of a row's number text, 0 when it is none a worksheet can have.
int rowOf(const QString &number)
{
    bool ok = false;
    const int row = number.toInt(&ok);
    return ok && row >= 1 && row <= MaxRow ? row : 0;
}

// The column of a cell reference such as "AB12" (28), 0 when it is no reference to a cell a
// worksheet can have.
int columnOf(const QString &reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char letter = reference[i].toUpper().toLatin1();
        if (letter < 'A' || letter > 'Z')
            break;
        column = column * 26 + (letter - 'A' + 1);
        if (column > MaxColumn)
            return 0;
    }
    const QString row = reference.mid(i);
    return column > 0 && !row.isEmpty() && row[0].isDigit() && rowOf(row) > 0 ? column : 0;
}

// False with the reason when two members have the same name but for case: a package's part names
// are compared without case, so which of them a reader takes is not known.
bool namesDiffer(const QVector<ZipArchive::Member> &members, QString &error)
{
    QHash<QString, QString> names;
    for (const ZipArchive::Member &member : members) {
        const QString name = QString::fromUtf8(member.name);
        const auto same = names.constFind(name.toCaseFolded());
        if (same != names.constEnd()) {
            error = QStringLiteral("แฟ้มเสียหาย: ส่วน %1 และ %2 มีชื่อเดียวกัน (ชื่อส่วนไม่แยกตัวพิมพ์เล็กและใหญ่)")
                        .arg(*same, name);
            return false;
        }
        names.insert(name.toCaseFolded(), name);
    }
    return true;
}

QString failedToOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: %2").arg(path, reason);
}

} // namespace

// ---- The package ----------------------------------------------------------------------------

struct XlsxWorkbook::Package {
    QVector<ZipArchive::Member> members;

    QString workbookPart;
    XmlText workbook;
    Element firstSheet;
    std::optional<Element> calcPr;
    qint64 calcPrPlace = 0; // where a new calculation element goes
    QString workbookPrefix;
    QString sheetName;
    bool renamed = false;

    // Dropped with the calculation chain: its parts and the two parts that name it, without it.
    QStringList calcChainParts;
    QVector<QPair<QString, QByteArray>> withoutCalcChain;

    QString sheetPart;
    XmlText sheet;
    qint64 sheetDataStart = -1;
    qint64 sheetDataEnd = -1;
    QString sheetDataName;
    std::optional<Element> dimension;
    // The rows and cells of the file, by number and by row and column; the cells written over or
    // added, by row and column.
    std::vector<ReadRow> readRows;
    std::vector<ReadCell> readCells;
    std::map<int, std::map<int, QString>> written;
    bool cellsChanged = false;

    static std::unique_ptr<Package> newWorkbook();
    static std::unique_ptr<Package> read(QVector<ZipArchive::Member> members, QString &error);

    int memberIndex(const QString &part) const;
    bool partText(const QString &part, XmlText &xml, QString &error) const;
    bool readRelationships(const QString &part, QVector<Relationship> &relationships, XmlText &xml,
                           QString &error) const;
    bool loadWorkbookPart(QString &error);
    bool loadFirstSheet(QString &error);
    bool findCalcChain(const QVector<Relationship> &relationships, const XmlText &relationshipsXml,
                       QString &error);
    bool readSheetData(Scanner &scan);
    void readRow(Scanner &scan, int &lastRow);

    QString prefix() const { return prefixOf(sheetDataName); }
    QStringView readCellXml(const ReadCell &cell, QString &buffer) const;
    QStringView cellXml(int row, int column, QString &buffer) const;
    QString rowStartTag(const ReadRow &row, bool changed, bool empty) const;
    void appendRow(QString &xml, int number, const ReadRow *row) const;
    QByteArray workbookBytes() const;
    QByteArray sheetBytes() const;
    QString sheetDataXml() const;
    QString dimensionReference() const;
    QVector<ZipArchive::Member> savedMembers() const;
};

int XlsxWorkbook::Package::memberIndex(const QString &part) const
{
    for (int i = 0; i < members.size(); ++i)
        if (QString::fromUtf8(members[i].name).compare(part, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool XlsxWorkbook::Package::partText(const QString &part, XmlText &xml, QString &error) const
{
    const int index = memberIndex(part);
    if (index < 0) {
        error = QStringLiteral("ไม่มีส่วน %1 ในสมุดงาน").arg(part);
        return false;
    }
    if (!decode(members[index].content, xml)) {
        error = QStringLiteral("ส่วน %1 ไม่ใช่ข้อความ UTF-8").arg(part);
        return false;
    }
    return true;
}

bool XlsxWorkbook::Package::readRelationships(const QString &part, QVector<Relationship> &relationships,
                                              XmlText &xml, QString &error) const
{
    const QString relsPart = relationshipsPart(part);
    if (!partText(relsPart, xml, error))
        return false;
    Scanner scan(xml.text);
    while (!scan.atEnd()) {
        if (scan.next() != QXmlStreamReader::StartElement ||
            scan.xml().name() != QLatin1String("Relationship"))
            continue;
        if (relationships.size() >= MaxListed) {
            scan.refuse(QStringLiteral("มีความสัมพันธ์เกิน %1 รายการ").arg(MaxListed));
            break;
        }
        Relationship relationship;
        relationship.element = readElement(scan);
        const Attributes &attributes = relationship.element.attributes;
        relationship.id = attribute(attributes, QStringLiteral("Id"));
        relationship.type = attribute(attributes, QStringLiteral("Type"));
        if (attribute(attributes, QStringLiteral("TargetMode")) != QLatin1String("External"))
            relationship.target = targetPart(part, attribute(attributes, QStringLiteral("Target")));
        relationships << relationship;
    }
    if (scan.failed()) {
        error = QStringLiteral("ส่วน %1 เสีย: %2").arg(relsPart, scan.errorString());
        return false;
    }
    return true;
}

std::unique_ptr<XlsxWorkbook::Package> XlsxWorkbook::Package::newWorkbook()
{
    const auto member = [](const char *name, const char *content) {
        return ZipArchive::Member{name, content, NewPartTime};
    };
    const QVector<ZipArchive::Member> members = {
        member("[Content_Types].xml", NewContentTypes),
        member("_rels/.rels", NewPackageRelationships),
        member("xl/workbook.xml", NewWorkbook),
        member("xl/_rels/workbook.xml.rels", NewWorkbookRelationships),
        member("xl/worksheets/sheet1.xml", NewSheet),
        member("xl/styles.xml", NewStyles),
    };
    QString error;
    auto package = read(members, error);
    Q_ASSERT(package);
    return package;
}

std::unique_ptr<XlsxWorkbook::Package> XlsxWorkbook::Package::read(QVector<ZipArchive::Member> members,
                                                                   QString &error)
{
    if (!namesDiffer(members, error))
        return nullptr;
    auto package = std::make_unique<Package>();
    package->members = std::move(members);
    QVector<Relationship> relationships;
    XmlText xml;
    if (!package->readRelationships(QString(), relationships, xml, error))
        return nullptr;
    const auto office = std::find_if(relationships.begin(), relationships.end(),
                                     [](const Relationship &r) { return hasType(r, "officeDocument"); });
    package->workbookPart =
        office == relationships.end() ? QStringLiteral("xl/workbook.xml") : office->target;
    if (!package->loadWorkbookPart(error) || !package->loadFirstSheet(error))
        return nullptr;
    return package;
}

bool XlsxWorkbook::Package::loadWorkbookPart(QString &error)
{
    if (!partText(workbookPart, workbook, error))
        return false;
    // Children of the workbook that come after the calculation settings.
    static const QStringList after = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                      "smartTagPr",     "smartTagTypes",       "webPublishing",
                                      "fileRecoveryPr", "webPublishObjects",   "extLst"};
    Scanner scan(workbook.text);
    bool sheetFound = false;
    bool placeFound = false;
    for (int depth = 0; !scan.atEnd();) {
        const auto token = scan.next();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 1 && !placeFound)
                calcPrPlace = scan.tokenStart();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = scan.xml().name();
        if (depth == 0) {
            workbookPrefix = prefixOf(scan.xml().qualifiedName().toString());
            ++depth;
        } else if (depth == 1 && name == QLatin1String("sheets")) {
            ++depth;
        } else if (depth == 2 && name == QLatin1String("sheet") && !sheetFound) {
            firstSheet = readElement(scan);
            sheetFound = true;
        } else if (depth == 1 && name == QLatin1String("calcPr")) {
            calcPr = readElement(scan);
        } else {
            if (depth == 1 && !placeFound && after.contains(name.toString())) {
                calcPrPlace = scan.tokenStart();
                placeFound = true;
            }
            readElement(scan);
        }
    }
    if (scan.failed()) {
        error = QStringLiteral("ส่วน %1 เสีย: %2").arg(workbookPart, scan.errorString());
        return false;
    }
    if (!sheetFound) {
        error = QStringLiteral("สมุดงานไม่มีแผ่นงาน");
        return false;
    }
    sheetName = attribute(firstSheet.attributes, QStringLiteral("name"));
    return true;
}

bool XlsxWorkbook::Package::loadFirstSheet(QString &error)
{
    QVector<Relationship> relationships;
    XmlText relationshipsXml;
    if (!readRelationships(workbookPart, relationships, relationshipsXml, error))
        return false;
    const auto sheetRelationship =
        std::find_if(relationships.begin(), relationships.end(),
                     [this](const Relationship &r) { return r.id == firstSheet.relationshipId; });
    if (sheetRelationship == relationships.end() || !hasType(*sheetRelationship, "worksheet")) {
        error = QStringLiteral("แผ่นงานแรก %1 ไม่ใช่ตาราง").arg(sheetName);
        return false;
    }
    sheetPart = sheetRelationship->target;
    if (!partText(sheetPart, sheet, error) || !findCalcChain(relationships, relationshipsXml, error))
        return false;
    // The sheet is written from its text, which gives back the same bytes: its bytes need no room
    // beside it.
    members[memberIndex(sheetPart)].content = QByteArray();
    Scanner scan(sheet.text);
    while (!scan.atEnd()) {
        if (scan.next() != QXmlStreamReader::StartElement)
            continue;
        const auto name = scan.xml().name();
        if (name == QLatin1String("dimension") && !dimension)
            dimension = readElement(scan);
        else if (name == QLatin1String("sheetData") && sheetDataStart < 0 && !readSheetData(scan))
            break;
    }
    if (scan.failed()) {
        error = QStringLiteral("ส่วน %1 เสีย: %2").arg(sheetPart, scan.errorString());
        return false;
    }
    if (sheetDataEnd < 0) {
        error = QStringLiteral("ส่วน %1 ไม่มีตารางข้อมูล").arg(sheetPart);
        return false;
    }
    return true;
}

bool XlsxWorkbook::Package::findCalcChain(const QVector<Relationship> &relationships,
                                          const XmlText &relationshipsXml, QString &error)
{
    QVector<Splice> relationshipCuts;
    for (const Relationship &relationship : relationships)
        if (hasType(relationship, "calcChain")) {
            calcChainParts << relationship.target;
            relationshipCuts << Splice{relationship.element.start, relationship.element.end, {}};
        }
    XmlText contentTypes;
    if (!partText(ContentTypesPart, contentTypes, error))
        return false;
    QVector<Splice> overrideCuts;
    int overrides = 0;
    Scanner scan(contentTypes.text);
    while (!scan.atEnd()) {
        if (scan.next() != QXmlStreamReader::StartElement || scan.xml().name() != QLatin1String("Override"))
            continue;
        if (++overrides > MaxListed) {
            scan.refuse(QStringLiteral("มีการกำหนดชนิดของส่วนเกิน %1 รายการ").arg(MaxListed));
            break;
        }
        const Element override = readElement(scan);
        const QString part =
            targetPart(QString(), attribute(override.attributes, QStringLiteral("PartName")));
        const bool chain =
            attribute(override.attributes, QStringLiteral("ContentType")) == CalcChainContentType;
        if (chain && !calcChainParts.contains(part, Qt::CaseInsensitive))
            calcChainParts << part;
        if (chain || calcChainParts.contains(part, Qt::CaseInsensitive))
            overrideCuts << Splice{override.start, override.end, {}};
    }
    if (scan.failed()) {
        error = QStringLiteral("ส่วน %1 เสีย: %2").arg(ContentTypesPart, scan.errorString());
        return false;
    }
    if (!relationshipCuts.isEmpty())
        withoutCalcChain.append(
            {relationshipsPart(workbookPart),
             XmlText{spliced(relationshipsXml.text, relationshipCuts), relationshipsXml.byteOrderMark}
                 .bytes()});
    if (!overrideCuts.isEmpty())
        withoutCalcChain.append(
            {ContentTypesPart,
             XmlText{spliced(contentTypes.text, overrideCuts), contentTypes.byteOrderMark}.bytes()});
    return true;
}

bool XlsxWorkbook::Package::readSheetData(Scanner &scan)
{
    sheetDataStart = scan.tokenStart();
    sheetDataName = scan.xml().qualifiedName().toString();
    int lastRow = 0;
    while (!scan.atEnd()) {
        const auto token = scan.next();
        if (token == QXmlStreamReader::EndElement) {
            sheetDataEnd = scan.tokenEnd();
            keepLastOfEachKey(readRows, [](const ReadRow &row) { return row.number; });
            keepLastOfEachKey(readCells,
                              [](const ReadCell &cell) { return std::pair(cell.row, cell.column); });
            return true;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (scan.xml().name() == QLatin1String("row"))
            readRow(scan, lastRow);
        else
            readElement(scan);
    }
    return false;
}

// Reads a row and its cells, giving each its place where the file left it to its order.
void XlsxWorkbook::Package::readRow(Scanner &scan, int &lastRow)
{
    const QXmlStreamAttributes rowAttributes = scan.xml().attributes();
    const bool numbered = rowAttributes.hasAttribute(QLatin1String("r"));
    const QString numberText =
        numbered ? rowAttributes.value(QLatin1String("r")).toString() : QString::number(lastRow + 1);
    const int number = rowOf(numberText);
    if (number == 0) {
        scan.refuse(QStringLiteral("เลขแถว \"%1\" ไม่ถูกต้อง").arg(numberText));
        return;
    }
    if (readRows.size() >= size_t(MaxRowElements)) {
        scan.refuse(QStringLiteral("แผ่นงานมีแถวเกิน %1 แถว").arg(MaxRowElements));
        return;
    }
    lastRow = number;
    readRows.push_back({number, qint32(scan.tokenStart()), qint32(scan.tokenEnd()), numbered});
    int lastColumn = 0;
    while (!scan.atEnd()) {
        const auto token = scan.next();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool isCell = scan.xml().name() == QLatin1String("c");
        const QString reference = scan.xml().attributes().value(QLatin1String("r")).toString();
        const Element element = readElement(scan);
        if (!isCell)
            continue;
        const int column = reference.isEmpty() ? lastColumn + 1 : columnOf(reference);
        if (column == 0 || column > MaxColumn) {
            scan.refuse(
                QStringLiteral("ตำแหน่งเซลล์ \"%1\" ไม่ถูกต้อง")
                    .arg(reference.isEmpty() ? XlsxWorkbook::cellReference(number, column) : reference));
            return;
        }
        if (readCells.size() >= size_t(MaxCells)) {
            scan.refuse(QStringLiteral("แผ่นงานมีเซลล์เกิน %1 เซลล์").arg(MaxCells));
            return;
        }
        readCells.push_back(
            {number, column, qint32(element.start), qint32(element.end), !reference.isEmpty()});
        lastColumn = column;
    }
}

QStringView XlsxWorkbook::Package::readCellXml(const ReadCell &cell, QString &buffer) const
{
    const QStringView xml = QStringView(sheet.text).mid(cell.start, cell.end - cell.start);
    if (cell.referenced)
        return xml;
    buffer = withAttribute(xml, QStringLiteral("r"), XlsxWorkbook::cellReference(cell.row, cell.column));
    return buffer;
}

// The cell's XML as it will be written, empty when there is no such cell.
QStringView XlsxWorkbook::Package::cellXml(int row, int column, QString &buffer) const
{
    const auto writtenRow = written.find(row);
    if (writtenRow != written.end()) {
        const auto cell = writtenRow->second.find(column);
        if (cell != writtenRow->second.end())
            return cell->second;
    }
    const auto cell = std::lower_bound(readCells.begin(), readCells.end(), std::pair(row, column),
                                       [](const ReadCell &c, const std::pair<int, int> &place) {
                                           return std::pair(c.row, c.column) < place;
                                       });
    if (cell == readCells.end() || cell->row != row || cell->column != column)
        return {};
    return readCellXml(*cell, buffer);
}

QString XlsxWorkbook::Package::dimensionReference() const
{
    int top = 0, bottom = 0, left = 0, right = 0;
    const auto take = [&](int number, int column) {
        top = top == 0 ? number : std::min(top, number);
        bottom = std::max(bottom, number);
        left = left == 0 ? column : std::min(left, column);
        right = std::max(right, column);
    };
    for (const ReadCell &cell : readCells)
        take(cell.row, cell.column);
    for (const auto &[number, cells] : written)
        for (const auto &[column, xml] : cells)
            take(number, column);
    if (top == 0)
        return QStringLiteral("A1");
    const QString first = XlsxWorkbook::cellReference(top, left);
    const QString last = XlsxWorkbook::cellReference(bottom, right);
    return first == last ? first : first + QLatin1Char(':') + last;
}

// The row's start tag as it will be written: with its number where the file left it to its order,
// without its span of columns once its cells change (a hint, which may no longer hold).
QString XlsxWorkbook::Package::rowStartTag(const ReadRow &row, bool changed, bool empty) const
{
    static const QRegularExpression spans(QStringLiteral(R"(\s+spans\s*=\s*("[^"]*"|'[^']*'))"));
    QStringView tag = QStringView(sheet.text).mid(row.start, row.tagEnd - row.start);
    tag.chop(tag.endsWith(u"/>") ? 2 : 1);
    QString head =
        row.numbered ? tag.toString() : withAttribute(tag, QStringLiteral("r"), QString::number(row.number));
    if (changed)
        head.remove(spans);
    return head + (empty ? QLatin1String("/>") : QLatin1String(">"));
}

void XlsxWorkbook::Package::appendRow(QString &xml, int number, const ReadRow *row) const
{
    const auto writtenRow = written.find(number);
    const std::map<int, QString> noCells;
    const std::map<int, QString> &writtenCells = writtenRow == written.end() ? noCells : writtenRow->second;
    auto cell = std::lower_bound(readCells.begin(), readCells.end(), number,
                                 [](const ReadCell &c, int n) { return c.row < n; });
    const bool empty = writtenCells.empty() && (cell == readCells.end() || cell->row != number);
    const QString name = row ? QStringView(sheet.text)
                                   .mid(row->start + 1, nameEnd(sheet.text, row->start) - row->start - 1)
                                   .toString()
                             : prefix() + QLatin1String("row");
    if (row)
        xml += rowStartTag(*row, writtenRow != written.end(), empty);
    else
        xml += startTag(name, {{QStringLiteral("r"), QString::number(number)}}, empty);
    if (empty)
        return;
    QString buffer;
    auto next = writtenCells.begin();
    for (; cell != readCells.end() && cell->row == number; ++cell) {
        for (; next != writtenCells.end() && next->first < cell->column; ++next)
            xml += next->second;
        if (next != writtenCells.end() && next->first == cell->column)
            xml += (next++)->second;
        else
            xml += readCellXml(*cell, buffer);
    }
    for (; next != writtenCells.end(); ++next)
        xml += next->second;
    xml += endTag(name);
}

QString XlsxWorkbook::Package::sheetDataXml() const
{
    if (readRows.empty() && written.empty())
        return startTag(sheetDataName, {}, true);
    QString xml = startTag(sheetDataName, {}, false);
    auto row = readRows.begin();
    auto writtenRow = written.begin();
    while (row != readRows.end() || writtenRow != written.end()) {
        const bool fromFile =
            writtenRow == written.end() || (row != readRows.end() && row->number <= writtenRow->first);
        const int number = fromFile ? row->number : writtenRow->first;
        appendRow(xml, number, fromFile ? &*row : nullptr);
        if (fromFile)
            ++row;
        if (writtenRow != written.end() && writtenRow->first == number)
            ++writtenRow;
    }
    return xml + endTag(sheetDataName);
}

QByteArray XlsxWorkbook::Package::sheetBytes() const
{
    QVector<Splice> splices = {{sheetDataStart, sheetDataEnd, sheetDataXml()}};
    if (dimension) {
        Attributes attributes = dimension->attributes;
        setAttribute(attributes, QStringLiteral("ref"), dimensionReference());
        splices << Splice{dimension->start, dimension->end,
                          startTag(dimension->qualifiedName, attributes, true)};
    }
    return XmlText{spliced(sheet.text, splices), sheet.byteOrderMark}.bytes();
}

QByteArray XlsxWorkbook::Package::workbookBytes() const
{
    QVector<Splice> splices;
    if (renamed) {
        Attributes attributes = firstSheet.attributes;
        setAttribute(attributes, QStringLiteral("name"), sheetName);
        splices << Splice{firstSheet.start, firstSheet.tagEnd,
                          startTag(firstSheet.qualifiedName, attributes, firstSheet.selfClosing())};
    }
    if (cellsChanged && calcPr) {
        Attributes attributes = calcPr->attributes;
        setAttribute(attributes, QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        splices << Splice{calcPr->start, calcPr->tagEnd,
                          startTag(calcPr->qualifiedName, attributes, calcPr->selfClosing())};
    } else if (cellsChanged) {
        splices << Splice{calcPrPlace, calcPrPlace,
                          startTag(workbookPrefix + QLatin1String("calcPr"),
                                   {{QStringLiteral("fullCalcOnLoad"), QStringLiteral("1")}}, true)};
    }
    return XmlText{spliced(workbook.text, splices), workbook.byteOrderMark}.bytes();
}

QVector<ZipArchive::Member> XlsxWorkbook::Package::savedMembers() const
{
    QVector<ZipArchive::Member> saved = members;
    const auto replace = [&](const QString &part, const QByteArray &content) {
        for (ZipArchive::Member &member : saved)
            if (QString::fromUtf8(member.name).compare(part, Qt::CaseInsensitive) == 0)
                member.content = content;
    };
    if (renamed || cellsChanged)
        replace(workbookPart, workbookBytes());
    replace(sheetPart, cellsChanged ? sheetBytes() : sheet.bytes());
    if (!cellsChanged)
        return saved;
    for (const auto &[part, content] : withoutCalcChain)
        replace(part, content);
    saved.erase(std::remove_if(saved.begin(), saved.end(),
                               [this](const ZipArchive::Member &member) {
                                   return calcChainParts.contains(QString::fromUtf8(member.name),
                                                                  Qt::CaseInsensitive);
                               }),
                saved.end());
    return saved;
}

// ---- XlsxWorkbook ---------------------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook() : m_package(Package::newWorkbook()) {}
XlsxWorkbook::~XlsxWorkbook() = default;
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook &&) noexcept = default;
XlsxWorkbook &XlsxWorkbook::operator=(XlsxWorkbook &&) noexcept = default;

QString XlsxWorkbook::open(const QString &path)
{
    QVector<ZipArchive::Member> members;
    QString error;
    if (!ZipArchive::readMembers(path, members, error))
        return failedToOpen(path, error);
    auto package = Package::read(std::move(members), error);
    if (!package)
        return failedToOpen(path, error);
    m_package = std::move(package);
    return {};
}

QString XlsxWorkbook::firstSheetName() const
{
    return m_package->sheetName;
}

void XlsxWorkbook::renameFirstSheet(const QString &name)
{
    m_package->sheetName = name;
    m_package->renamed = true;
}

void XlsxWorkbook::setText(int row, int column, const QString &text)
{
    Q_ASSERT(row >= 1 && column >= 1);
    const QString prefix = m_package->prefix();
    QString buffer;
    const QString style = styleOf(m_package->cellXml(row, column, buffer));
    Attributes attributes = {{QStringLiteral("r"), cellReference(row, column)}};
    if (!style.isEmpty())
        attributes.append({QStringLiteral("s"), style});
    QString inner;
    if (!text.isEmpty()) {
        attributes.append({QStringLiteral("t"), QStringLiteral("inlineStr")});
        const bool blankAtAnEnd = text.front().isSpace() || text.back().isSpace();
        const QString t = prefix + QLatin1Char('t');
        inner = startTag(prefix + QLatin1String("is"), {}, false) +
                startTag(t, blankAtAnEnd ? Attributes{{"xml:space", "preserve"}} : Attributes{}, false) +
                escapedText(text) + endTag(t) + endTag(prefix + QLatin1String("is"));
    }
    m_package->written[row][column] = elementXml(prefix + QLatin1String("c"), attributes, inner);
    m_package->cellsChanged = true;
}

void XlsxWorkbook::removeRowsBelow(int row)
{
    Package &package = *m_package;
    const auto firstRow = std::upper_bound(package.readRows.begin(), package.readRows.end(), row,
                                           [](int n, const ReadRow &r) { return n < r.number; });
    const auto firstCell = std::upper_bound(package.readCells.begin(), package.readCells.end(), row,
                                            [](int n, const ReadCell &c) { return n < c.row; });
    const auto firstWritten = package.written.upper_bound(row);
    if (firstRow == package.readRows.end() && firstWritten == package.written.end())
        return;
    package.readRows.erase(firstRow, package.readRows.end());
    package.readCells.erase(firstCell, package.readCells.end());
    package.written.erase(firstWritten, package.written.end());
    package.cellsChanged = true;
}

QString XlsxWorkbook::save(const QString &path) const
{
    QByteArray archive;
    QString error;
    if (!ZipArchive::buildArchive(m_package->savedMembers(), archive, error))
        return QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(path, error);
    return WholeFile::write(path, archive);
}

QString XlsxWorkbook::columnName(int column)
{
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

QString XlsxWorkbook::cellReference(int row, int column)
{
    return columnName(column) + QString::number(row);
}
