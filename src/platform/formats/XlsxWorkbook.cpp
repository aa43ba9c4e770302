#include "platform/formats/XlsxWorkbook.h"

#include "platform/formats/ZipArchive.h"
#include "platform/text/WholeFile.h"

#include <QDir>
#include <QHash>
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

bool hasAttribute(const Attributes &attributes, const QString &name)
{
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const auto &pair) { return pair.first == name; });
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

void removeAttribute(Attributes &attributes, const QString &name)
{
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [&](const auto &pair) { return pair.first == name; }),
                     attributes.end());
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
    explicit Scanner(const QString &text) : m_text(text), m_xml(text)
    {
        const qsizetype tag = tagWithTooManyAttributes(text);
        if (tag >= 0)
            refuse(QStringLiteral("แท็กที่อักขระที่ %1 มีแอตทริบิวต์เกิน %2 ตัว").arg(tag + 1).arg(MaxAttributes));
    }

    QXmlStreamReader::TokenType next()
    {
        const auto token = m_xml.readNext();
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
    const QString m_text;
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

// A cell as the file has it, its XML a view into the sheet's text (a sheet holds hundreds of
// thousands of cells, each of which would otherwise cost its own strings), or as written.
struct Cell {
    QStringView read;
    QString written;

    QStringView xml() const { return written.isNull() ? read : QStringView(written); }
};

// The style of a cell's XML, empty when it has none.
QString styleOf(const Cell &cell)
{
    if (cell.xml().isEmpty())
        return {};
    QXmlStreamReader xml(cell.xml().toString());
    xml.setNamespaceProcessing(false); // the cell's prefix is declared outside it
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes().value(QLatin1String("s")).toString();
    return {};
}

struct Row {
    QString qualifiedName;
    Attributes attributes;
    std::map<int, Cell> cells;
    bool changed = false;
};

// The last row and the last column (XFD) a worksheet can have.
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;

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
    std::map<int, Row> rows;
    bool cellsChanged = false;

    static std::unique_ptr<Package> newWorkbook();
    static std::unique_ptr<Package> read(const QVector<ZipArchive::Member> &members, QString &error);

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

std::unique_ptr<XlsxWorkbook::Package> XlsxWorkbook::Package::read(const QVector<ZipArchive::Member> &members,
                                                                   QString &error)
{
    auto package = std::make_unique<Package>();
    package->members = members;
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
    Scanner scan(contentTypes.text);
    while (!scan.atEnd()) {
        if (scan.next() != QXmlStreamReader::StartElement || scan.xml().name() != QLatin1String("Override"))
            continue;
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

// Reads a row and its cells, giving each its reference where the file left it to its place.
void XlsxWorkbook::Package::readRow(Scanner &scan, int &lastRow)
{
    Attributes attributes = attributesOf(scan.xml());
    const QString numberText =
        hasAttribute(attributes, "r") ? attribute(attributes, "r") : QString::number(lastRow + 1);
    const int number = rowOf(numberText);
    if (number == 0) {
        scan.refuse(QStringLiteral("เลขแถว \"%1\" ไม่ถูกต้อง").arg(numberText));
        return;
    }
    setAttribute(attributes, QStringLiteral("r"), QString::number(number));
    lastRow = number;
    Row &row = rows[number];
    row.qualifiedName = scan.xml().qualifiedName().toString();
    row.attributes = attributes;
    int lastColumn = 0;
    while (!scan.atEnd()) {
        const auto token = scan.next();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool isCell = scan.xml().name() == QLatin1String("c");
        const Element element = readElement(scan);
        if (!isCell)
            continue;
        const QString reference = attribute(element.attributes, QStringLiteral("r"));
        const int column = reference.isEmpty() ? lastColumn + 1 : columnOf(reference);
        if (column == 0 || column > MaxColumn) {
            scan.refuse(
                QStringLiteral("ตำแหน่งเซลล์ \"%1\" ไม่ถูกต้อง")
                    .arg(reference.isEmpty() ? XlsxWorkbook::cellReference(number, column) : reference));
            return;
        }
        Cell &cell = row.cells[column];
        if (reference.isEmpty()) {
            Attributes attributes = element.attributes;
            setAttribute(attributes, QStringLiteral("r"), XlsxWorkbook::cellReference(number, column));
            cell = {{}, elementXml(element.qualifiedName, attributes, element.inner(sheet.text))};
        } else {
            cell = {QStringView(sheet.text).mid(element.start, element.end - element.start), {}};
        }
        lastColumn = column;
    }
}

QString XlsxWorkbook::Package::dimensionReference() const
{
    int top = 0, bottom = 0, left = 0, right = 0;
    for (const auto &[number, row] : rows)
        for (const auto &[column, cell] : row.cells) {
            top = top == 0 ? number : std::min(top, number);
            bottom = std::max(bottom, number);
            left = left == 0 ? column : std::min(left, column);
            right = std::max(right, column);
        }
    if (top == 0)
        return QStringLiteral("A1");
    const QString first = XlsxWorkbook::cellReference(top, left);
    const QString last = XlsxWorkbook::cellReference(bottom, right);
    return first == last ? first : first + QLatin1Char(':') + last;
}

QString XlsxWorkbook::Package::sheetDataXml() const
{
    if (rows.empty())
        return startTag(sheetDataName, {}, true);
    QString xml = startTag(sheetDataName, {}, false);
    for (const auto &[number, row] : rows) {
        Attributes attributes = row.attributes;
        if (row.changed)
            removeAttribute(attributes, QStringLiteral("spans")); // a hint, which may no longer hold
        xml += startTag(row.qualifiedName, attributes, row.cells.empty());
        if (row.cells.empty())
            continue;
        for (const auto &[column, cell] : row.cells)
            xml += cell.xml();
        xml += endTag(row.qualifiedName);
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
    if (!cellsChanged)
        return saved;
    replace(sheetPart, sheetBytes());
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
    auto package = Package::read(members, error);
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
    Row &target = m_package->rows[row];
    if (target.qualifiedName.isEmpty()) {
        target.qualifiedName = prefix + QLatin1String("row");
        target.attributes = {{QStringLiteral("r"), QString::number(row)}};
    }
    Cell &cell = target.cells[column];
    const QString style = styleOf(cell);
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
    cell = {{}, elementXml(prefix + QLatin1String("c"), attributes, inner)};
    target.changed = true;
    m_package->cellsChanged = true;
}

void XlsxWorkbook::removeRowsBelow(int row)
{
    auto &rows = m_package->rows;
    const auto first = rows.upper_bound(row);
    if (first == rows.end())
        return;
    rows.erase(first, rows.end());
    m_package->cellsChanged = true;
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
