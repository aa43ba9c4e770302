#pragma once

#include "analysis/PivotChartData.h"

#include <QWidget>

class QAbstractAxis;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QGridLayout;
class QGraphicsSimpleTextItem;
class QListWidget;
class QScrollBar;

// The chart linked to a pivot table: the kind chosen in its selector (line at start), drawn from
// the categories and series it is given. Each category keeps room for its whole label and each bar
// at least MinBarWidth pixels: when the categories (or the pies) do not all fit, the chart shows as
// many as fit and a scroll bar pages through the rest. The legend beside the chart names every
// series (every category of the pies) and scrolls when they are many.
class PivotChart : public QWidget
{
    Q_OBJECT

  public:
    enum class Kind { Column, Bar, Line, Area, Pie };
    static constexpr int MinBarWidth = 3;
    // The most height the bars across ask of the chart, so that the table above keeps its room.
    static constexpr int MostBarChartHeight = 240;

    explicit PivotChart(QWidget *parent = nullptr);

    Kind kind() const;
    void setKind(Kind kind);
    // Draws the data in the chosen kind.
    void setData(const PivotChartData &data);
    const PivotChartData &data() const { return m_data; }

    QChart *chart() const { return m_chart; }
    QChartView *view() const { return m_view; }
    QComboBox *kindSelector() const { return m_kind; }
    QListWidget *legend() const { return m_legend; }
    // Pages through the categories (or pies) when they do not all fit.
    QScrollBar *scrollBar() const { return m_scroll; }
    // The first category (or pie) in view and how many are in view.
    int firstShown() const;
    int shownCount() const { return m_shown; }

  private:
    void redraw();
    void drawBars(bool horizontal);
    void drawLines(bool areas);
    void drawPies();
    QBarCategoryAxis *addCategoryAxis(Qt::Alignment alignment);
    void fillLegend();
    // Gives each value axis as many ticks as its labels have room for at the chart's size.
    void fitValueAxes();
    // Shows as many categories (or pies) as have room in the plot area, from the scroll bar's place.
    void fitCategories();
    void showWindow();
    void placePieNames();
    qreal pieSize(int shown) const;
    // The room the label of one category needs along its axis, and the room of its bars or point.
    qreal labelRoom() const;
    qreal barShare() const;
    qreal markRoom() const;
    // How many categories (or pies) fit the length of the axis.
    int categoriesFitting(qreal length) const;
    void fitBarHeight(const QRectF &plot);
    int lineCount() const;
    int labelLinesFitting() const;

    PivotChartData m_data;
    QStringList m_axisLabels; // the categories as the axis draws them
    QChart *m_chart;
    QChartView *m_view;
    QComboBox *m_kind;
    QListWidget *m_legend;
    QScrollBar *m_scroll;
    QGridLayout *m_body;
    QBarCategoryAxis *m_categoryAxis = nullptr;
    QList<QGraphicsSimpleTextItem *> m_pieNames;
    int m_shown = 0;
    int m_labelLines = 1; // of a category label under the chart
    bool m_fitting = false;
};
