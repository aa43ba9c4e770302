#pragma once

#include "analysis/PivotChartData.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;

// The chart linked to a pivot table: the kind chosen in its selector (line at start), drawn from
// the categories and series it is given.
class PivotChart : public QWidget
{
    Q_OBJECT

  public:
    enum class Kind { Column, Bar, Line, Area, Pie };

    explicit PivotChart(QWidget *parent = nullptr);

    Kind kind() const;
    void setKind(Kind kind);
    // Draws the data in the chosen kind.
    void setData(const PivotChartData &data);
    const PivotChartData &data() const { return m_data; }

    QChart *chart() const { return m_chart; }
    QComboBox *kindSelector() const { return m_kind; }

  private:
    void redraw();
    void drawBars(bool horizontal);
    void drawLines(bool areas);
    void drawPies();
    // Gives each value axis as many ticks as its labels have room for at the chart's size.
    void fitValueAxes();

    PivotChartData m_data;
    QChart *m_chart;
    QChartView *m_view;
    QComboBox *m_kind;
};
