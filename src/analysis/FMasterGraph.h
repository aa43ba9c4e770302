#pragma once

#include "core/ui/Fmasterframe.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class GraphChartView;
class PrintSpooler;
class QChart;
class QBarCategoryAxis;
class QFrame;
class QGraphicsSimpleTextItem;
class QLabel;
class QPieSeries;
class QRadioButton;
class QSpinBox;
class QStackedBarSeries;
class QToolButton;
class QValueAxis;
struct PreparedReport;

// One bar of a chart: its label and the number of students.
struct GraphBar {
    QString label;
    int count = 0;
};

// The base of the chart screens: the number of students of one academic year,
// counted by the screen's query, as bars (one colour each, the value on each
// bar) or as a pie. The title names the year as typed; the foot names the
// school. The chart is saved as a bitmap, printed through the reports' print
// path after a preview, or copied to the clipboard. Read-only: it writes
// nothing to the database.
class TFrameMasterGraph : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    ~TFrameMasterGraph() override;

    void OpenFrame(int PermitID) override;
    // Sets the title for the year typed and counts that year's students anew.
    virtual void ReloadData();

    // The rows of the last count, in the query's order; the students the
    // query gives no label (no age: no birth date) last, as "ไม่ระบุ".
    const QList<GraphBar> &Bars() const { return m_bars; }

    // Where a printed chart goes; by default CUPS.
    void SetSpooler(std::unique_ptr<PrintSpooler> spooler);

    // --- components
    QChart *Chart = nullptr;
    GraphChartView *DBChart = nullptr;
    QFrame *PanelTop = nullptr;
    QFrame *PanelBottom = nullptr;
    QLabel *LabelYear = nullptr;
    QSpinBox *EditYear = nullptr;
    QRadioButton *BtnBar = nullptr;
    QRadioButton *BtnPie = nullptr;
    QToolButton *BtnSave = nullptr;
    QToolButton *BtnPreview = nullptr;
    QToolButton *BtnCopy = nullptr;
    // The commander: normal view, move, zoom, print, copy, save.
    QFrame *ChartCommander = nullptr;
    QList<QToolButton *> CommanderButtons;
    QStackedBarSeries *Series1 = nullptr; // one set per bar, so that each bar has its own colour
    QPieSeries *Series2 = nullptr;
    QBarCategoryAxis *AxisLabels = nullptr;
    QValueAxis *AxisCounts = nullptr;
    QGraphicsSimpleTextItem *Foot = nullptr;

  protected:
    // A chart of the counts that the statement gives (columns: the label,
    // then Cnt; the parameter :AcademicYear), under this title text, which
    // the year follows.
    TFrameMasterGraph(QWidget *owner, const QString &name, QStringList sql, QString titleText);

    void FormShow();
    void EditYearPropertiesChange();
    void BtnBarClick();
    void BtnPieClick();
    void BtnSaveClick();
    void BtnPreviewClick();
    void BtnCopyClick();

  private:
    void buildPanels();
    void buildChart();
    void buildCommander();
    QList<GraphBar> queryBars(int year) const;
    void fillSeries();
    void showSeries(bool bars);
    void placeFoot();
    void printChart(const PreparedReport &page);

    QStringList m_sql;
    QString m_titleText;
    QString m_yearShown; // the year text the chart was last drawn for
    QList<GraphBar> m_bars;
    std::unique_ptr<PrintSpooler> m_spooler;
};
