/*
 * Runs a screen's statement into a pivot table, shows it in a grid with a chart below, and prints
 * or exports it. OpenFrame leads to ReloadData, which puts the rows from ReadRows into m_table and
 * refreshes the grid; the grid's tableChanged signal then leads to RefreshChart. The chart follows
 * what the grid shows, whereas printing and exporting compute their own result from m_table with
 * the groups expanded. The chart settings are held in the radio buttons alone, and RefreshChart
 * reads them there.
 */
#include "analysis/FMasterPivot.h"

#include "analysis/ExportFileName.h"
#include "analysis/PivotChart.h"

#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/SqlRows.h"
#include "platform/pivot/PivotModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPdf.h"
#include "platform/report/TablePages.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PivotView.h"
#include "platform/widgets/ReportPreview.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Ties an export format to the filter and the default extension of the file question. The pointers
// refer to string literals, so nothing has to be freed.
struct ExportFormat {
    TableExport::Format format;
    const char *filter;
    const char *extension;
};

const ExportFormat exportFormats[] = {
    {TableExport::Format::Xls, "Excel files (*.xls)", "xls"},
    {TableExport::Format::Text, "Text files (*.txt)", "txt"},
    {TableExport::Format::Xml, "XML files (*.xml)", "xml"},
    {TableExport::Format::Html, "HTML files (*.htm *.html)", "html"},
};

// Finds the row of a format. A format without a row falls back to the first one, so its file
// question would offer the Excel filter and extension while Export still writes the format it was
// given.
const ExportFormat &exportFormat(TableExport::Format format)
{
    for (const ExportFormat &candidate : exportFormats)
        if (candidate.format == format)
            return candidate;
    return exportFormats[0];
}

} // namespace

TFrameMasterPivot::TFrameMasterPivot(const QVector<PivotField> &fields, const QString &sql,
                                     const QString &title, QWidget *owner)
    : TFrameMasterFrame(owner), m_table(fields), m_sql(sql), m_title(title)
{
    auto *layout = new QVBoxLayout(this);
    // Empty at first and placed above the table; a derived screen fills it through TopStrip.
    m_topStrip = new QHBoxLayout;
    layout->addLayout(m_topStrip);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    DBPivotGrid = new PivotView(m_table, splitter);
    DBPivotGrid->setObjectName(QStringLiteral("DBPivotGrid"));
    ChartGrid = new PivotChart(splitter);
    ChartGrid->setObjectName(QStringLiteral("ChartGrid"));
    splitter->addWidget(DBPivotGrid);
    splitter->addWidget(ChartGrid);
    // The sizes act as proportions when the real height differs: 297 of 497 gives the table about
    // 60 percent.
    splitter->setSizes({297, 200});
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    const auto button = [this, bottom](const char *name, const QString &text) {
        // The frame is named as the parent because the bottom layout does not belong to a widget
        // yet; it joins the main layout further down.
        auto *result = new QPushButton(text, this);
        result->setObjectName(QLatin1String(name));
        result->setFlat(true);
        result->setStyleSheet(Look::buttonStyle());
        bottom->addWidget(result);
        return result;
    };
    BtnPrint = button("BtnPrint", QStringLiteral("พิมพ์"));
    BtnExcel = button("BtnExcel", QStringLiteral("Excel"));
    BtnText = button("BtnText", QStringLiteral("Text"));
    BtnXML = button("BtnXML", QStringLiteral("XML "));
    BtnHTML = button("BtnHTML", QStringLiteral("HTML"));
    bottom->addStretch(1);
    // Has to come before the selection can change, as the selection handler below reads BtnSelect.
    buildChartStrip(bottom);
    layout->addLayout(bottom);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrameMasterPivot::BtnPrintClick);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrameMasterPivot::BtnExcelClick);
    connect(BtnText, &QPushButton::clicked, this, &TFrameMasterPivot::BtnTextClick);
    connect(BtnXML, &QPushButton::clicked, this, &TFrameMasterPivot::BtnXMLClick);
    connect(BtnHTML, &QPushButton::clicked, this, &TFrameMasterPivot::BtnHTMLClick);

    connect(DBPivotGrid, &PivotView::tableChanged, this, &TFrameMasterPivot::RefreshChart);
    // A new selection matters to the chart just when it shows the selected cells, so otherwise the
    // redraw is spared. This follows the selection model the grid has now; giving the grid another
    // model would create a new one without this connection.
    connect(DBPivotGrid->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (BtnSelect->isChecked())
            RefreshChart();
    });
}

void TFrameMasterPivot::buildChartStrip(QHBoxLayout *bottom)
{
    bottom->addWidget(new QLabel(QStringLiteral("รูปแบบแผนภูมิ"), this));
    // Makes a framed pair of radio buttons with the first one checked, so the chart starts with
    // the whole table and with categories from the rows.
    const auto pair = [this, bottom](const char *firstName, const QString &firstText, const char *secondName,
                                     const QString &secondText) {
        auto *frame = new QGroupBox(this);
        auto *frameLayout = new QHBoxLayout(frame);
        // A group for each pair keeps the two choices independent: picking rows or columns does
        // not undo all or selected.
        auto *group = new QButtonGroup(frame);
        QRadioButton *buttons[2] = {new QRadioButton(firstText, frame), new QRadioButton(secondText, frame)};
        buttons[0]->setObjectName(QLatin1String(firstName));
        buttons[1]->setObjectName(QLatin1String(secondName));
        for (QRadioButton *button : buttons) {
            group->addButton(button);
            frameLayout->addWidget(button);
        }
        buttons[0]->setChecked(true);
        bottom->addWidget(frame);
        return std::pair(buttons[0], buttons[1]);
    };
    std::tie(BtnAll, BtnSelect) =
        pair("BtnAll", QStringLiteral("ทั้งหมด"), "BtnSelect", QStringLiteral("ที่เลือก"));
    std::tie(BtnRow, BtnColumn) =
        pair("BtnRow", QStringLiteral("แนวนอน"), "BtnColumn", QStringLiteral("แนวตั้ง"));
    connect(BtnAll, &QRadioButton::clicked, this, &TFrameMasterPivot::BtnAllClick);
    connect(BtnSelect, &QRadioButton::clicked, this, &TFrameMasterPivot::BtnSelectClick);
    connect(BtnRow, &QRadioButton::clicked, this, &TFrameMasterPivot::BtnRowClick);
    connect(BtnColumn, &QRadioButton::clicked, this, &TFrameMasterPivot::BtnColumnClick);
}

// Sets the button itself, so that a call from code has the same effect as a click. setChecked does
// not emit clicked, so the handler does not call itself. The three handlers below work the same
// way.
void TFrameMasterPivot::BtnAllClick()
{
    BtnAll->setChecked(true);
    RefreshChart();
}

void TFrameMasterPivot::BtnSelectClick()
{
    BtnSelect->setChecked(true);
    RefreshChart();
}

void TFrameMasterPivot::BtnRowClick()
{
    BtnRow->setChecked(true);
    RefreshChart();
}

void TFrameMasterPivot::BtnColumnClick()
{
    BtnColumn->setChecked(true);
    RefreshChart();
}

void TFrameMasterPivot::RefreshChart()
{
    const PivotChartCategories along =
        BtnColumn->isChecked() ? PivotChartCategories::Columns : PivotChartCategories::Rows;
    const PivotResult &result = DBPivotGrid->model()->result();
    if (!BtnSelect->isChecked()) {
        ChartGrid->setData(pivotChartData(result, along));
        return;
    }
    // Cells are keyed with the column as x and the row as y: row 3, column 5 becomes (5, 3). With
    // nothing selected an empty set is still passed, which is a different call from the one for
    // the whole table.
    QSet<QPoint> selected;
    for (const QModelIndex &index : DBPivotGrid->grid()->selectionModel()->selectedIndexes())
        selected.insert(QPoint(index.column(), index.row()));
    ChartGrid->setData(pivotChartData(result, along, &selected));
}

// When OpenWorkFrame returns false, the statement is not run and the table keeps what it has.
void TFrameMasterPivot::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    ReloadData();
}

void TFrameMasterPivot::ReloadData()
{
    ExceptionReport::guarded([this] {
        // ReadRows finishes before setRows is called, so a query that throws leaves the former
        // rows in the table and skips the refresh.
        m_table.setRows(ReadRows());
        DBPivotGrid->refresh();
    });
}

// Gives one row per record, with the values in the order of the table's fields. Columns are found
// by name, so the order in the statement does not matter: fields A and B over a statement giving
// B, A use the positions 1 and 0.
QVector<PivotTable::Row> TFrameMasterPivot::ReadRows() const
{
    QSqlQuery query = DM->DBConnection->exec(m_sql, Parameters());
    const QSqlRecord record = query.record();
    QVector<int> columns;
    for (const PivotField &field : m_table.fields())
        columns.append(record.indexOf(field.name));
    QVector<PivotTable::Row> rows;
    while (nextRow(query)) {
        PivotTable::Row row(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0)
                row[i] = query.value(columns[i]);
        rows.append(std::move(row));
    }
    return rows;
}

PreparedReport TFrameMasterPivot::PrintPages() const
{
    ReportPage letter;
    letter.paper = ReportPaper::Letter;
    // 12.7 mm is half an inch.
    letter.topMm = letter.bottomMm = letter.leftMm = letter.rightMm = 12.7;
    // Computed apart from the grid's result, so groups the user has collapsed stay collapsed on
    // the screen.
    const PivotResult result = m_table.compute(PivotTable::Groups::AllExpanded);
    return TablePages(result.cells, letter, Report().font, result.headerRows, result.headerColumns);
}

void TFrameMasterPivot::BtnPrintClick()
{
    // Shared by the preview and the print button's handler, because show returns at once and this
    // function ends while the dialog is open. The pages stay as they were at the click, even if
    // the table changes meanwhile.
    auto report = std::make_shared<const PreparedReport>(PrintPages());
    auto *preview = new QDialog(this);
    preview->setObjectName(QStringLiteral("PrintPreview"));
    // Every click makes a new dialog, so each one deletes itself when closed instead of staying
    // with the screen until its end.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(m_title);
    auto *layout = new QVBoxLayout(preview);
    auto *pages = new ReportPreview(preview);
    pages->setPages(report);
    layout->addWidget(pages, 1);
    auto *print = new QPushButton(QStringLiteral("พิมพ์"), preview);
    print->setObjectName(QStringLiteral("BtnPrintPages"));
    layout->addWidget(print, 0, Qt::AlignRight);
    // The dialog is the context object, so the connection ends with it. The handler does not close
    // the preview, which allows printing again.
    connect(print, &QPushButton::clicked, preview, [this, report] {
        // A report without pages would otherwise ask for the range 1 to 0.
        if (report->pageCount() == 0)
            return;
        try {
            CupsSpooler spooler;
            PrintReport(spooler, *report, {1, report->pageCount()}, m_title);
        } catch (const PrintError &error) {
            Prompts().Notice(UserPrompts::NoticeKind::Error, {}, error.message());
        }
    });
    preview->resize(900, 700);
    preview->show();
}

void TFrameMasterPivot::Export(TableExport::Format format)
{
    const ExportFormat &kind = exportFormat(format);
    const QString chosen = Prompts().SaveFile(FileQuestion(
        QStringLiteral("ส่งออกข้อมูล"), {QLatin1String(kind.filter)}, {}, QLatin1String(kind.extension)));
    if (chosen.isEmpty())
        return;
    // Computed after the name is chosen, so that a cancelled export does no work.
    const CellTable table = m_table.compute(PivotTable::Groups::AllExpanded).cells;
    const QString error =
        TableExport::write(WithExtension(chosen, QLatin1String(kind.extension)), table, format, m_title);
    // The text returned by write is empty on success.
    if (!error.isEmpty())
        Prompts().Notice(UserPrompts::NoticeKind::Error, {}, error);
}
