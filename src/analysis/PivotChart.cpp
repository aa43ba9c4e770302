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

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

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

// What a value label needs beside its text before the chart cuts it to "…".
constexpr qreal LabelRoom = 10;
constexpr int MostTicks = 5;

// The most ticks (2 to 5) whose labels fit the length of the value axis: the chart gives each label
// the axis's length divided by the ticks, and cuts a label taller (or wider) than that.
int fittingTicks(const QValueAxis *axis, qreal length)
{
    const QFontMetricsF metrics(axis->labelsFont());
    const qreal label = axis->orientation() == Qt::Vertical
                            ? metrics.height()
                            : metrics.horizontalAdvance(QString::number(axis->max(), 'f', 1));
    return std::clamp(int(length / (label + LabelRoom)), 2, MostTicks);
}

bool wholeValues(const PivotChartData &data)
{
    for (const PivotChartSeries &series : data.series)
        for (double value : series.values)
            if (value != std::floor(value))
                return false;
    return true;
}

// The axis from 0 to a round number at or above the largest value, in ticks - 1 round steps (1, 2,
// 2.5 or 5 times a power of ten, whole steps for whole values), the labels with the decimals the
// step needs.
void roundRange(QValueAxis *axis, const PivotChartData &data, int ticks)
{
    const double largest = std::max(1.0, largestValue(data));
    const double wanted = largest / (ticks - 1);
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double step = power * 10;
    for (double factor : {1.0, 2.0, 2.5, 5.0})
        if (power * factor >= wanted) {
            step = power * factor;
            break;
        }
    if (wholeValues(data) && step < 1) {
        step = 1;
        ticks = std::min(ticks, int(std::ceil(largest)) + 1);
    }
    int decimals = 0;
    while (decimals < 3 &&
           std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    axis->setRange(0, step * (ticks - 1));
    axis->setTickCount(ticks);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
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
    connect(m_chart, &QChart::plotAreaChanged, this, &PivotChart::fitValueAxes);
}

void PivotChart::fitValueAxes()
{
    const QRectF plot = m_chart->plotArea();
    if (plot.isEmpty())
        return;
    for (QAbstractAxis *axis : m_chart->axes())
        if (auto *values = qobject_cast<QValueAxis *>(axis)) {
            const bool vertical = axis->orientation() == Qt::Vertical;
            const int ticks = fittingTicks(values, vertical ? plot.height() : plot.width());
            if (ticks != values->tickCount())
                roundRange(values, m_data, ticks);
            // The chart is never made shorter than two labels of its value axis need.
            if (vertical) {
                const qreal twoLabels = 2 * (QFontMetricsF(values->labelsFont()).height() + LabelRoom);
                m_view->setMinimumHeight(int(std::ceil(m_view->height() - plot.height() + twoLabels)));
            }
        }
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
    fitValueAxes();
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
    roundRange(values, m_data, MostTicks);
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
    roundRange(values, m_data, MostTicks);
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
