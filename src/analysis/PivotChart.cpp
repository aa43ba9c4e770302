#include "analysis/PivotChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace
{

const struct {
    PivotChart::Kind kind;
    const char *text;
} kinds[] = {{PivotChart::Kind::Column, "แผนภูมิคอลัมน์"},
             {PivotChart::Kind::Bar, "แผนภูมิแท่ง"},
             {PivotChart::Kind::Line, "แผนภูมิเส้น"},
             {PivotChart::Kind::Area, "แผนภูมิพื้นที่"},
             {PivotChart::Kind::Pie, "แผนภูมิวงกลม"}};

double largestValue(const PivotChartData &data)
{
    double largest = 0;
    for (const PivotChartSeries &series : data.series)
        for (double value : series.values)
            largest = std::max(largest, value);
    return largest;
}

} // namespace

PivotChart::PivotChart(QWidget *parent) : QWidget(parent), m_chart(new QChart)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ChartKind"));
    for (const auto &k : kinds)
        m_kind->addItem(QString::fromUtf8(k.text), int(k.kind));
    strip->addWidget(m_kind);
    strip->addStretch(1);
    layout->addLayout(strip);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view, 1);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    setKind(Kind::Line);
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
}

PivotChart::Kind PivotChart::kind() const
{
    return Kind(m_kind->currentData().toInt());
}

void PivotChart::setKind(Kind kind)
{
    m_kind->setCurrentIndex(m_kind->findData(int(kind)));
}

void PivotChart::setData(const PivotChartData &data)
{
    m_data = data;
    redraw();
}

void PivotChart::redraw()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    switch (kind()) {
    case Kind::Column:
        drawBars(false);
        break;
    case Kind::Bar:
        drawBars(true);
        break;
    case Kind::Line:
        drawLines(false);
        break;
    case Kind::Area:
        drawLines(true);
        break;
    case Kind::Pie:
        drawPies();
        break;
    }
}

void PivotChart::drawBars(bool horizontal)
{
    QAbstractBarSeries *bars = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                          : static_cast<QAbstractBarSeries *>(new QBarSeries);
    for (const PivotChartSeries &series : m_data.series) {
        auto *set = new QBarSet(series.name);
        for (double value : series.values)
            set->append(value);
        bars->append(set);
    }
    m_chart->addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append(m_data.categories);
    auto *values = new QValueAxis;
    values->setRange(0, std::max(1.0, largestValue(m_data)));
    values->applyNiceNumbers();
    m_chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);
}

void PivotChart::drawLines(bool areas)
{
    auto *categories = new QBarCategoryAxis;
    categories->append(m_data.categories);
    auto *values = new QValueAxis;
    values->setRange(0, std::max(1.0, largestValue(m_data)));
    values->applyNiceNumbers();
    m_chart->addAxis(categories, Qt::AlignBottom);
    m_chart->addAxis(values, Qt::AlignLeft);
    for (const PivotChartSeries &series : m_data.series) {
        auto *line = new QLineSeries;
        line->setName(series.name);
        for (int i = 0; i < series.values.size(); ++i)
            line->append(i, series.values[i]);
        QAbstractSeries *shown = line;
        if (areas) {
            auto *area = new QAreaSeries(line);
            line->setParent(area);
            area->setName(series.name);
            area->setOpacity(0.6);
            shown = area;
        }
        m_chart->addSeries(shown);
        shown->attachAxis(categories);
        shown->attachAxis(values);
    }
}

// One pie per series, side by side.
void PivotChart::drawPies()
{
    const int count = m_data.series.size();
    for (int s = 0; s < count; ++s) {
        auto *pie = new QPieSeries;
        pie->setName(m_data.series[s].name);
        for (int i = 0; i < m_data.categories.size(); ++i)
            if (m_data.series[s].values[i] > 0)
                pie->append(m_data.categories[i], m_data.series[s].values[i]);
        pie->setHorizontalPosition((s + 0.5) / count);
        pie->setPieSize(std::min(0.9, 0.9 / count * 1.8));
        m_chart->addSeries(pie);
    }
}
