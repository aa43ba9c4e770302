#pragma once

#include "core/ui/Fmasterframe.h"
#include "platform/formats/TableExport.h"
#include "platform/pivot/PivotTable.h"
#include "platform/report/PreparedPage.h"

#include <QVariantMap>

class PivotChart;
class PivotView;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

// The base of the pivot screens: a pivot table over the rows of the screen's statement, and its
// exports to an Excel 97-2003 workbook, text, SpreadsheetML and HTML, and a chart under it of the
// table's values or of the selected cells, drawn again whenever the table or the selection changes. Every
// field starts in the filter area; the layout the user builds (areas, order, filters, collapsed groups) lives
// as long as the screen and is kept when the rows are read again.
class TFrameMasterPivot : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    // sql reads one column per field, named as the field; title names an export's sheet or page.
    TFrameMasterPivot(const QVector<PivotField> &fields, const QString &sql, const QString &title,
                      QWidget *owner = nullptr);

    void OpenFrame(int PermitID) override;
    // Reads the rows afresh and recomputes the table.
    virtual void ReloadData();

    PivotTable &Table() { return m_table; }

    // Opens the print preview of the table, from which it is printed.
    void BtnPrintClick();
    // The table, every group expanded, on Letter pages with margins of 12.7 mm, the headings
    // repeated on every page.
    PreparedReport PrintPages() const;

    void BtnExcelClick() { Export(TableExport::Format::Xls); }
    void BtnTextClick() { Export(TableExport::Format::Text); }
    void BtnXMLClick() { Export(TableExport::Format::Xml); }
    void BtnHTMLClick() { Export(TableExport::Format::Html); }

    // Asks for a file and writes the table there in the format, every group expanded, the chosen
    // name's extension replaced by the format's own. A failed write is shown; cancel writes nothing.
    void Export(TableExport::Format format);

    // The chart shows every value the table shows, or only the selected cells.
    void BtnAllClick();
    void BtnSelectClick();
    // The chart's categories come from the table's rows, or from its columns.
    void BtnRowClick();
    void BtnColumnClick();
    // Draws the chart afresh from the table and the chart settings.
    void RefreshChart();

    PivotView *DBPivotGrid = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExcel = nullptr;
    QPushButton *BtnText = nullptr;
    QPushButton *BtnXML = nullptr;
    QPushButton *BtnHTML = nullptr;
    PivotChart *ChartGrid = nullptr;
    QRadioButton *BtnAll = nullptr;
    QRadioButton *BtnSelect = nullptr;
    QRadioButton *BtnRow = nullptr;
    QRadioButton *BtnColumn = nullptr;

  protected:
    // The values bound to the statement's placeholders.
    virtual QVariantMap Parameters() const { return {}; }
    // The strip above the table, where a screen puts its own settings.
    QHBoxLayout *TopStrip() const { return m_topStrip; }

  private:
    QVector<PivotTable::Row> ReadRows() const;
    void buildChartStrip(QHBoxLayout *bottom);

    PivotTable m_table;
    QString m_sql;
    QString m_title;
    QHBoxLayout *m_topStrip = nullptr;
};
