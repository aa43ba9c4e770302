#include "analysis/PivotChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTextDocument>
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

// The colours of the series (of the categories for the pies), in turn; after the last, again a
// shade darker.
QColor lineColour(int index)
{
    static const QColor colours[] = {
        QColor(0x20, 0x9F, 0xDF), QColor(0x99, 0xCA, 0x53), QColor(0xF6, 0xA6, 0x25),
        QColor(0x6D, 0x5F, 0xD5), QColor(0xBF, 0x59, 0x3E), QColor(0x2E, 0x8B, 0x57),
        QColor(0xD6, 0x3C, 0x8E), QColor(0x7F, 0x7F, 0x7F), QColor(0x00, 0x5F, 0x9E),
        QColor(0xC9, 0xB0, 0x00), QColor(0x8C, 0x56, 0x4B), QColor(0x17, 0xBE, 0xCF),
    };
    const int count = int(std::size(colours));
    return colours[index % count].darker(100 + 30 * (index / count));
}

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
// The padding the chart keeps on either side of an axis label, with a pixel to spare.
constexpr qreal LabelPadding = 2 * 5 + 2;
// The most of the chart's height (or width) the chart gives to the axes of one side.
constexpr qreal AxisShare = 0.4;
// The share of a category's room the bars of one category take together.
constexpr qreal BarShare = 0.8;
// The bars across a short chart take more of their category, the categories still kept apart.
constexpr qreal BarAcrossShare = 0.92;
// The room of one pie, and of a point of a line when the labels are narrower.
constexpr qreal PieRoom = 160;
constexpr qreal PointRoom = 16;
// The height of the pies' centres in the plot, their names under them.
constexpr qreal PieCentre = 0.45;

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
    const bool whole = wholeValues(data);
    for (double factor : {1.0, 2.0, 2.5, 5.0})
        if (power * factor >= wanted && !(whole && power * factor != std::floor(power * factor))) {
            step = power * factor;
            break;
        }
    if (whole && step <= 1) {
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

// The chart draws axis labels as rich text: a label is escaped, and a path of a nested row
// ("2567 - ม.1 - 1") stands in up to `lines` lines, its inner parts one a line and the outer ones
// together on the first, so that it needs little more than the width of its longest part. The
// labels stay distinct, as the axis keeps only one of equal labels.
QStringList axisLabels(const QStringList &categories, int lines)
{
    const QString separator = QStringLiteral(" - ");
    QStringList labels;
    QSet<QString> taken;
    for (const QString &category : categories) {
        const QStringList parts = category.split(separator);
        const int together = std::max(1, int(parts.size()) - std::max(1, lines) + 1);
        QStringList shown{parts.mid(0, together).join(separator).toHtmlEscaped()};
        for (const QString &part : parts.mid(together))
            shown.append(part.toHtmlEscaped());
        QString label = shown.join(QStringLiteral("<br>"));
        while (label.isEmpty() || taken.contains(label))
            label += QChar(0x200B); // a zero-width space
        taken.insert(label);
        labels.append(label);
    }
    return labels;
}

// The size of a label as the chart lays it out.
QSizeF labelSize(const QFont &font, const QString &label)
{
    QGraphicsTextItem item;
    item.setFont(font);
    item.setHtml(label);
    return item.boundingRect().size();
}

QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(colour.darker(140));
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

} // namespace

PivotChart::PivotChart(QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_legend(new QListWidget(this)),
      m_scroll(new QScrollBar(Qt::Horizontal, this)), m_body(new QGridLayout)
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
    // The points of a line are drawn past the region the chart repaints when its series change: a
    // partial repaint would leave pieces of the previous chart's points behind.
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(6, 6, 6, 6));
    m_chart->setBackgroundRoundness(0);
    m_scroll->setObjectName(QStringLiteral("ChartScroll"));
    m_scroll->hide();
    m_legend->setObjectName(QStringLiteral("ChartLegend"));
    m_legend->setSelectionMode(QAbstractItemView::NoSelection);
    m_legend->setFocusPolicy(Qt::NoFocus);
    m_legend->setFrameShape(QFrame::NoFrame);
    m_legend->setIconSize(QSize(12, 12));
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(m_view, 0, 0);
    m_body->addWidget(m_scroll, 1, 0);
    m_body->addWidget(m_legend, 0, 2, 2, 1);
    m_body->setRowStretch(0, 1);
    m_body->setColumnStretch(0, 1);
    layout->addLayout(m_body, 1);

    setKind(Kind::Line);
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    // After the layout that moved the plot area: a range set while the chart lays itself out would
    // not be laid out again.
    connect(
        m_chart, &QChart::plotAreaChanged, this,
        [this] {
            fitValueAxes();
            fitCategories();
            placePieNames();
        },
        Qt::QueuedConnection);
    connect(m_scroll, &QScrollBar::valueChanged, this, &PivotChart::showWindow);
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

int PivotChart::firstShown() const
{
    return m_scroll->value();
}

// The chart gives the axes under the plot at most AxisShare of its height: as many lines of a
// category label as fit there.
int PivotChart::labelLinesFitting() const
{
    const QFont font = m_categoryAxis ? m_categoryAxis->labelsFont() : QFont();
    const qreal one = labelSize(font, QStringLiteral("ก")).height();
    const qreal more = labelSize(font, QStringLiteral("ก<br>ก")).height() - one;
    const QMarginsF margins = m_chart->margins();
    const qreal room = (m_view->height() - margins.top() - margins.bottom()) * AxisShare - LabelPadding;
    return std::max(1, 1 + int((room - one) / more));
}

int PivotChart::lineCount() const
{
    return kind() == Kind::Pie ? int(m_data.series.size()) : int(m_data.categories.size());
}

void PivotChart::redraw()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    qDeleteAll(m_pieNames);
    m_pieNames.clear();
    m_categoryAxis = nullptr;
    m_view->setMinimumHeight(0);
    m_labelLines = kind() == Kind::Bar ? 1 : labelLinesFitting();
    m_axisLabels = axisLabels(m_data.categories, m_labelLines);
    m_shown = lineCount();
    {
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, 0);
        m_scroll->setValue(0);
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
    fillLegend();
    fitValueAxes();
    fitCategories();
    placePieNames();
}

QBarCategoryAxis *PivotChart::addCategoryAxis(Qt::Alignment alignment)
{
    m_categoryAxis = new QBarCategoryAxis;
    m_categoryAxis->append(m_axisLabels);
    m_chart->addAxis(m_categoryAxis, alignment);
    return m_categoryAxis;
}

void PivotChart::drawBars(bool horizontal)
{
    QAbstractBarSeries *bars = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                          : static_cast<QAbstractBarSeries *>(new QBarSeries);
    bars->setBarWidth(barShare());
    for (int s = 0; s < m_data.series.size(); ++s) {
        auto *set = new QBarSet(m_data.series[s].name);
        for (double value : m_data.series[s].values)
            set->append(value);
        set->setColor(lineColour(s));
        set->setBorderColor(lineColour(s).darker(130));
        bars->append(set);
    }
    m_chart->addSeries(bars);
    QBarCategoryAxis *categories = addCategoryAxis(horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    auto *values = new QValueAxis;
    m_chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);
    // Set once the series is attached, which would widen the axis to the values otherwise.
    roundRange(values, m_data, MostTicks);
}

void PivotChart::drawLines(bool areas)
{
    QBarCategoryAxis *categories = addCategoryAxis(Qt::AlignBottom);
    auto *values = new QValueAxis;
    m_chart->addAxis(values, Qt::AlignLeft);
    for (int s = 0; s < m_data.series.size(); ++s) {
        const PivotChartSeries &series = m_data.series[s];
        const QColor colour = lineColour(s);
        auto *line = new QLineSeries;
        line->setName(series.name);
        for (int i = 0; i < series.values.size(); ++i)
            line->append(i, series.values[i]);
        // An area of a single category stands across the width of its category.
        if (areas && series.values.size() == 1)
            line->replace(QList<QPointF>{{-0.4, series.values[0]}, {0.4, series.values[0]}});
        // A point stands out on its own: a table of one row still shows its values.
        line->setPointsVisible(true);
        line->setMarkerSize(6);
        line->setColor(colour);
        QAbstractSeries *shown = line;
        if (areas) {
            auto *area = new QAreaSeries(line);
            line->setParent(area);
            area->setName(series.name);
            area->setColor(colour);
            area->setBorderColor(colour.darker(130));
            area->setPointsVisible(true);
            area->setOpacity(0.6);
            shown = area;
        }
        m_chart->addSeries(shown);
        shown->attachAxis(categories);
        shown->attachAxis(values);
    }
    roundRange(values, m_data, MostTicks);
}

// One pie per series, side by side, each named under it; a category has the same colour in every
// pie.
void PivotChart::drawPies()
{
    for (int s = 0; s < m_data.series.size(); ++s) {
        auto *pie = new QPieSeries;
        pie->setName(m_data.series[s].name);
        for (int i = 0; i < m_data.categories.size(); ++i)
            if (m_data.series[s].values[i] > 0) {
                QPieSlice *slice = pie->append(m_data.categories[i], m_data.series[s].values[i]);
                slice->setColor(lineColour(i));
                slice->setBorderColor(Qt::white);
            }
        m_chart->addSeries(pie);
        auto *name = new QGraphicsSimpleTextItem(m_data.series[s].name, m_chart);
        m_pieNames.append(name);
    }
}

void PivotChart::fillLegend()
{
    m_legend->clear();
    const bool pies = kind() == Kind::Pie;
    const QStringList names = [&] {
        QStringList list;
        if (pies)
            return m_data.categories;
        for (const PivotChartSeries &series : m_data.series)
            list.append(series.name);
        return list;
    }();
    int widest = 0;
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(swatch(lineColour(i)), names[i], m_legend);
        item->setToolTip(names[i]);
        widest = std::max(widest, m_legend->fontMetrics().horizontalAdvance(names[i]));
    }
    // As wide as the longest name, up to a quarter of the chart; a longer name shows whole in its
    // tooltip.
    const int room =
        widest + m_legend->iconSize().width() + 24 + m_legend->verticalScrollBar()->sizeHint().width();
    m_legend->setFixedWidth(std::clamp(room, 60, std::max(120, width() / 4)));
    m_legend->setVisible(!names.isEmpty());
}

qreal PivotChart::labelRoom() const
{
    const QFont font = m_categoryAxis ? m_categoryAxis->labelsFont() : QFont();
    const bool horizontal = kind() == Kind::Bar;
    qreal label = 0;
    for (const QString &text : m_axisLabels) {
        const QSizeF size = labelSize(font, text);
        label = std::max(label, horizontal ? size.height() : size.width());
    }
    return label + LabelPadding;
}

qreal PivotChart::barShare() const
{
    return kind() == Kind::Bar ? BarAcrossShare : BarShare;
}

qreal PivotChart::markRoom() const
{
    if (kind() == Kind::Column || kind() == Kind::Bar)
        return m_data.series.size() * MinBarWidth / barShare() + 1;
    return PointRoom;
}

// The chart gives each label of a category axis the axis's length divided by two more than the
// categories shown, less its padding, and cuts a longer label; the bars or points of a category
// share the length divided by the categories shown.
int PivotChart::categoriesFitting(qreal length) const
{
    if (kind() == Kind::Pie)
        return int(length / PieRoom);
    return std::min(int(length / labelRoom()) - 2, int(length / markRoom()));
}

// The bars across need the chart's height: it is made tall enough for the bars of one category at
// their least width and the labels beside them, up to MostBarChartHeight.
void PivotChart::fitBarHeight(const QRectF &plot)
{
    if (kind() != Kind::Bar)
        return;
    const qreal needed = std::max(markRoom(), 3 * labelRoom());
    const int height = int(std::ceil(m_view->height() - plot.height() + needed));
    m_view->setMinimumHeight(std::min(height, MostBarChartHeight));
}

void PivotChart::fitCategories()
{
    const int count = lineCount();
    const QRectF plot = m_chart->plotArea();
    if (m_fitting || count == 0 || plot.isEmpty())
        return;
    const bool pies = kind() == Kind::Pie;
    if (m_categoryAxis && kind() != Kind::Bar && labelLinesFitting() != m_labelLines) {
        m_labelLines = labelLinesFitting();
        m_axisLabels = axisLabels(m_data.categories, m_labelLines);
        m_fitting = true;
        m_categoryAxis->setCategories(m_axisLabels);
        m_fitting = false;
    }
    const qreal length = kind() == Kind::Bar ? plot.height() : plot.width();
    const int shown = std::clamp(categoriesFitting(length), 1, count);
    fitBarHeight(plot);
    // Beside the categories of the bars across, under the others.
    const Qt::Orientation along = kind() == Kind::Bar ? Qt::Vertical : Qt::Horizontal;
    if (m_scroll->orientation() != along) {
        m_body->removeWidget(m_scroll);
        m_scroll->setOrientation(along);
        if (along == Qt::Vertical)
            m_body->addWidget(m_scroll, 0, 1);
        else
            m_body->addWidget(m_scroll, 1, 0);
    }
    m_fitting = true;
    m_shown = shown;
    {
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, count - shown);
        m_scroll->setPageStep(shown);
    }
    m_scroll->setVisible(shown < count);
    showWindow();
    m_fitting = false;
}

void PivotChart::showWindow()
{
    const int first = m_scroll->value();
    const int last = std::min(first + m_shown, lineCount()) - 1;
    if (last < first)
        return;
    if (kind() == Kind::Pie) {
        const QList<QAbstractSeries *> pies = m_chart->series();
        const int shown = last - first + 1;
        const qreal size = pieSize(shown);
        for (int s = 0; s < pies.size(); ++s) {
            auto *pie = static_cast<QPieSeries *>(pies[s]);
            const bool inView = s >= first && s <= last;
            pie->setVisible(inView);
            m_pieNames[s]->setVisible(inView);
            if (inView) {
                pie->setHorizontalPosition((s - first + 0.5) / shown);
                pie->setVerticalPosition(PieCentre);
                pie->setPieSize(size);
            }
        }
        placePieNames();
        return;
    }
    if (m_categoryAxis)
        m_categoryAxis->setRange(m_axisLabels[first], m_axisLabels[last]);
}

// As large as the pies' places allow: a pie is as wide as nine tenths of its place, and it stands
// above its name with a few pixels to spare.
qreal PivotChart::pieSize(int shown) const
{
    const QRectF plot = m_chart->plotArea();
    const qreal side = std::min(plot.width(), plot.height());
    if (side <= 0 || m_pieNames.isEmpty())
        return 0.5;
    const qreal name = m_pieNames.first()->boundingRect().height();
    const qreal radius = std::min({0.9 * plot.width() / shown / 2, PieCentre * plot.height() - 4,
                                   (1 - PieCentre) * plot.height() - name - 6});
    return std::clamp(2 * radius / side, 0.1, 1.0);
}

void PivotChart::placePieNames()
{
    if (kind() != Kind::Pie)
        return;
    const QRectF plot = m_chart->plotArea();
    const QList<QAbstractSeries *> pies = m_chart->series();
    for (int s = 0; s < pies.size() && s < m_pieNames.size(); ++s) {
        const auto *pie = static_cast<QPieSeries *>(pies[s]);
        QGraphicsSimpleTextItem *name = m_pieNames[s];
        const QRectF text = name->boundingRect();
        const qreal centre = plot.left() + plot.width() * pie->horizontalPosition();
        name->setPos(centre - text.width() / 2, plot.bottom() - text.height() - 2);
    }
}
