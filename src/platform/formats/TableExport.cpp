/*
 * Turns one table of cells into tab-separated text, Excel 2003 XML, HTML or an Excel workbook, and
 * saves the result in the chosen format. Each converter walks the table row by row and leaves it
 * unchanged. The formats differ in how they treat merged cells: XML and HTML carry the spans,
 * skipping the positions a span covers, while the workbook gets the cell values without them.
 * Three converters return finished bytes for the whole-file writing; the workbook saves itself.
 */
#include "platform/formats/TableExport.h"

#include "platform/text/CellTable.h"
#include "platform/text/NumberText.h"
#include "platform/text/WholeFile.h"

#include <QStringList>
#include <QXmlStreamWriter>

namespace TableExport
{

namespace
{

// A sheet name keeps at most 31 characters and none of those a sheet name may not hold.
QString sheetNameOf(QString name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // Characters are replaced one for one, so "a/b" becomes "a_b" and the length the cut below
    // sees is unchanged.
    for (QChar &c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    name = name.left(31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace

QByteArray text(const CellTable &table)
{
    // The UTF-8 byte-order mark lets a reading program recognise the encoding; a table without
    // rows gives the mark alone.
    QByteArray bytes("\xEF\xBB\xBF");
    for (int row = 0; row < table.rowCount(); ++row) {
        bytes += QStringList(table.rowTexts(row)).join(QLatin1Char('\t')).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray spreadsheetXml(const CellTable &table, const QString &sheetName)
{
    // Elements in the default namespace and attributes with the ss prefix, as Excel writes them.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Attributes go to the element started last, so each call must come before that element's text
    // or children. The prefix is plain text here and is bound by the xmlns:ss attribute on
    // Workbook.
    const auto attribute = [&xml](const char *name, const QString &value) {
        xml.writeAttribute(QStringLiteral("ss:") + QLatin1String(name), value);
    };
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeStartElement(QStringLiteral("Workbook"));
    xml.writeAttribute(QStringLiteral("xmlns"),
                       QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    xml.writeAttribute(QStringLiteral("xmlns:ss"),
                       QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    xml.writeStartElement(QStringLiteral("Styles"));
    xml.writeStartElement(QStringLiteral("Style"));
    attribute("ID", QStringLiteral("Header"));
    // An empty element needs no end call: its attributes follow it, and the next writeEndElement
    // closes the Style around it.
    xml.writeEmptyElement(QStringLiteral("Font"));
    attribute("Bold", QStringLiteral("1"));
    xml.writeEndElement(); // Style
    xml.writeStartElement(QStringLiteral("Style"));
    attribute("ID", QStringLiteral("Grouped"));
    xml.writeEmptyElement(QStringLiteral("NumberFormat"));
    attribute("Format", QStringLiteral("#,##0"));
    xml.writeEndElement(); // Style
    xml.writeEndElement(); // Styles
    xml.writeStartElement(QStringLiteral("Worksheet"));
    attribute("Name", sheetNameOf(sheetName));
    xml.writeStartElement(QStringLiteral("Table"));
    for (int row = 0; row < table.rowCount(); ++row) {
        // A Row is written even when it has no cells, since the rows carry no index and are placed
        // by their order.
        xml.writeStartElement(QStringLiteral("Row"));
        int nextColumn = 0; // the column a cell without an index takes
        for (int column = 0; column < table.columnCount(); ++column) {
            const TableCell &cell = table.cell(row, column);
            // An empty cell is left out unless it spans others, because the merge has to be
            // written on it.
            if (cell.covered || (cell.text.isEmpty() && cell.rowSpan == 1 && cell.columnSpan == 1))
                continue;
            xml.writeStartElement(QStringLiteral("Cell"));
            // The index counts from 1. After a cell at column 0 spanning two columns, nextColumn
            // is 2: a cell at column 2 needs no index, but if that one is empty, the cell at
            // column 3 is written with Index 4.
            if (column != nextColumn)
                attribute("Index", QString::number(column + 1));
            // Merges count the extra cells, not the whole span: a span of 3 is written as 2.
            if (cell.columnSpan > 1)
                attribute("MergeAcross", QString::number(cell.columnSpan - 1));
            if (cell.rowSpan > 1)
                attribute("MergeDown", QString::number(cell.rowSpan - 1));
            // A cell takes one style, so a header that is also a grouped number is bold without
            // the grouping format.
            if (cell.header)
                attribute("StyleID", QStringLiteral("Header"));
            else if (cell.isNumber && cell.grouped)
                attribute("StyleID", QStringLiteral("Grouped"));
            if (!cell.text.isEmpty()) {
                xml.writeStartElement(QStringLiteral("Data"));
                attribute("Type", cell.isNumber ? QStringLiteral("Number") : QStringLiteral("String"));
                // A number is written from its value, not from its displayed text, which may hold
                // separators; the Grouped style brings those back on display.
                xml.writeCharacters(cell.isNumber ? NumberText::plain(cell.number) : cell.text);
                xml.writeEndElement(); // Data
            }
            xml.writeEndElement(); // Cell
            nextColumn = column + cell.columnSpan;
        }
        xml.writeEndElement(); // Row
    }
    // Also closes Table, Worksheet and Workbook, which are still open here.
    xml.writeEndDocument();
    return bytes;
}

QByteArray html(const CellTable &table, const QString &title)
{
    QString page =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
        title.toHtmlEscaped() +
        QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"2\">\r\n");
    for (int row = 0; row < table.rowCount(); ++row) {
        page += QStringLiteral("<tr>");
        for (int column = 0; column < table.columnCount(); ++column) {
            const TableCell &cell = table.cell(row, column);
            // A covered position gets no tag, as the spanning cell already fills it and another
            // would push the rest of the row to the right. Empty cells do get one, because HTML
            // places cells by order alone.
            if (cell.covered)
                continue;
            const QString tag = cell.header ? QStringLiteral("th") : QStringLiteral("td");
            page += QLatin1Char('<') + tag;
            if (cell.rowSpan > 1)
                page += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
            if (cell.columnSpan > 1)
                page += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan);
            if (cell.isNumber)
                page += QStringLiteral(" align=\"right\"");
            page +=
                QLatin1Char('>') + cell.text.toHtmlEscaped() + QStringLiteral("</") + tag + QLatin1Char('>');
        }
        page += QStringLiteral("</tr>\r\n");
    }
    page += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return page.toUtf8();
}

XlsWriter workbook(const CellTable &table, const QString &sheetName)
{
    XlsWriter writer(sheetName);
    for (int row = 0; row < table.rowCount(); ++row) {
        // One entry for each column, so skipped cells stay as default entries and the later ones
        // keep their column.
        QVector<XlsCell> cells(table.columnCount());
        bool headersOnly = true;
        for (int column = 0; column < table.columnCount(); ++column) {
            const TableCell &cell = table.cell(row, column);
            if (cell.covered || cell.text.isEmpty())
                continue;
            // Only cells with text count: a row of two headers and a blank is bold, while a single
            // ordinary value makes the whole row plain.
            headersOnly = headersOnly && cell.header;
            if (!cell.isNumber)
                cells[column] = XlsCell::fromText(cell.text);
            else
                cells[column] =
                    cell.grouped ? XlsCell::fromGroupedNumber(cell.number) : XlsCell::fromNumber(cell.number);
        }
        writer.appendRow(cells, headersOnly ? XlsWriter::RowStyle::Bold : XlsWriter::RowStyle::Plain);
    }
    return writer;
}

// Returns the result of the saving call unchanged. The title names the sheet in XML and the
// workbook, heads the HTML page and is not used for text.
QString write(const QString &path, const CellTable &table, Format format, const QString &title)
{
    switch (format) {
    case Format::Text:
        return WholeFile::write(path, text(table));
    case Format::Xml:
        return WholeFile::write(path, spreadsheetXml(table, title));
    case Format::Xls:
        return workbook(table, title).save(path);
    case Format::Html:
        // HTML is written after the switch, so every path through the function returns a value.
        break;
    }
    return WholeFile::write(path, html(table, title));
}

} // namespace TableExport
