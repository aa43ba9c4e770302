#include "analysis/PivotChart.h"
#include "platform/pivot/PivotValue.h"
#include "support/ProgramLook.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace
{

// Lets the chart lay itself out: it fits its categories after each layout, which lays it out again.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// The size of the chart under the table of a pivot screen in the program's window of 1040 x 720.
const QSize ChartAtProgramSize(1000, 250);

// Three years of twelve classes of two rooms down, the genders across, and students without a
// gender: seventy-two categories named by their path, three series.
PivotChartData schoolYears()
{
    PivotChartData data;
    for (int year = 2565; year <= 2567; ++year)
        for (const char *level :
             {"อ.1", "อ.2", "ป.1", "ป.2", "ป.3", "ป.4", "ป.5", "ป.6", "ม.1", "ม.2", "ม.3", "ม.4"})
            for (int room = 1; room <= 2; ++room)
                data.categories.append(
                    QStringLiteral("%1 - %2 - %3").arg(year).arg(QString::fromUtf8(level)).arg(room));
    for (const QString &gender : {QStringLiteral("ชาย"), QStringLiteral("หญิง"), PivotValue::noDataText()}) {
        PivotChartSeries series{gender, {}};
        for (int i = 0; i < data.categories.size(); ++i)
            series.values.append(gender == PivotValue::noDataText() ? i % 2 : 10 + (i * 7) % 15);
        data.series.append(series);
    }
    return data;
}

// The chart under the table of a pivot screen in the program's window when the table keeps most of
// the height: too short for a label of two lines.
const QSize ShortChartAtProgramSize(988, 190);

// Four classes of three rooms (the first the students without a room) of three faiths down, and
// the series across of three genders by as many ages: long labels of one line, many bars to a
// category.
PivotChartData classRoomFaiths(int seriesCount = 30)
{
    const int ages = seriesCount / 3;
    PivotChartData data;
    for (const char *level : {"ม.1", "ม.2", "ม.3", "ม.4"})
        for (const QString &room : {PivotValue::noDataText(), QStringLiteral("1"), QStringLiteral("2")})
            for (const char *faith : {"คริสต์", "พุทธ", "อิสลาม"})
                data.categories.append(QStringLiteral("%1 - %2 - %3")
                                           .arg(QString::fromUtf8(level), room, QString::fromUtf8(faith)));
    const QString genders[] = {PivotValue::noDataText(), QStringLiteral("ชาย"), QStringLiteral("หญิง")};
    for (int s = 0; s < 3 * ages; ++s) {
        PivotChartSeries series{QStringLiteral("%1 - %2").arg(genders[s / ages]).arg(8 + s % ages), {}};
        for (int i = 0; i < data.categories.size(); ++i)
            series.values.append((i * s) % 23);
        data.series.append(series);
    }
    return data;
}

struct ShownChart {
    std::unique_ptr<PivotChart> chart = std::make_unique<PivotChart>();

    ShownChart(PivotChart::Kind kind, const PivotChartData &data, QSize size = ChartAtProgramSize)
    {
        chart->resize(size);
        chart->setKind(kind);
        chart->setData(data);
        chart->show();
        settle();
    }

    // The texts the chart draws as axis labels, as they read on screen.
    QStringList axisLabels() const
    {
        QStringList labels;
        for (QGraphicsItem *item : chart->view()->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                labels.append(text->toPlainText());
        return labels;
    }

    // The bars as drawn: rectangles in the colour of a bar set.
    QList<QRectF> bars() const
    {
        QSet<QRgb> colours;
        for (QAbstractSeries *series : chart->chart()->series())
            if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
                for (QBarSet *set : bars->barSets())
                    colours.insert(set->color().rgb());
        QList<QRectF> drawn;
        for (QGraphicsItem *item : chart->view()->scene()->items())
            if (auto *rect = dynamic_cast<QGraphicsRectItem *>(item);
                rect && rect->isVisible() && colours.contains(rect->brush().color().rgb()))
                drawn.append(rect->rect());
        return drawn;
    }
};

// A label as the axis shows it read as a path: a long path stands in several lines.
QString asPath(QString label)
{
    return label.replace(QLatin1Char('\n'), QStringLiteral(" - "));
}

} // namespace

// At the program's size, every category in view shows its whole label, none cut to "...", every bar
// is at least three pixels thick, and the scroll bar brings the other categories into view: short
// labels of several lines in a chart of the usual height, long labels of one line with many series
// in a short one.
TEST(PivotChartTest, CategoryLabelsStayWholeAndBarsThickAtTheProgramSize)
{
    ProgramLook look;
    const struct {
        const char *name;
        PivotChartData data;
        QSize size;
    } cases[] = {{"years, classes and rooms", schoolYears(), ChartAtProgramSize},
                 {"rooms and faiths in a short chart", classRoomFaiths(), ShortChartAtProgramSize},
                 {"rooms and faiths by forty-eight series", classRoomFaiths(48), ShortChartAtProgramSize}};
    for (const auto &c : cases)
        for (const PivotChart::Kind kind : {PivotChart::Kind::Column, PivotChart::Kind::Bar,
                                            PivotChart::Kind::Line, PivotChart::Kind::Area}) {
            SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(int(kind)));
            const PivotChartData &data = c.data;
            ShownChart shown(kind, data, c.size);
            PivotChart &chart = *shown.chart;
            ASSERT_GE(chart.shownCount(), 1);
            ASSERT_LT(chart.shownCount(), data.categories.size()) << "they do not fit at once";
            EXPECT_TRUE(chart.scrollBar()->isVisible());
            EXPECT_EQ(chart.scrollBar()->orientation(),
                      kind == PivotChart::Kind::Bar ? Qt::Vertical : Qt::Horizontal);

            for (const int first : {0, chart.scrollBar()->maximum() / 2, chart.scrollBar()->maximum()}) {
                chart.scrollBar()->setValue(first);
                settle();
                ASSERT_EQ(chart.firstShown(), first);
                QStringList labels;
                for (const QString &label : shown.axisLabels())
                    labels.append(asPath(label));
                for (const QString &label : labels)
                    EXPECT_FALSE(label.contains(QStringLiteral("...")) || label.contains(QChar(0x2026)))
                        << label.toStdString();
                for (int i = first; i < first + chart.shownCount(); ++i)
                    EXPECT_TRUE(labels.contains(data.categories[i]))
                        << first << ": " << data.categories[i].toStdString();
                EXPECT_TRUE(labels.contains(data.categories.last()) || first < chart.scrollBar()->maximum());

                const QList<QRectF> bars = shown.bars();
                if (kind == PivotChart::Kind::Column || kind == PivotChart::Kind::Bar) {
                    EXPECT_GE(bars.size(), chart.shownCount() * 2);
                    for (const QRectF &bar : bars)
                        EXPECT_GE(kind == PivotChart::Kind::Bar ? bar.height() : bar.width(),
                                  PivotChart::MinBarWidth);
                }
            }
        }
}

// The legend names every series, the one of the rows without a value by the table's own label, and
// scrolls when they are more than its height shows.
TEST(PivotChartTest, TheLegendNamesEverySeriesAndTheRowsWithoutAValue)
{
    PivotChartData data = schoolYears();
    for (int room = 3; room <= 24; ++room)
        data.series.append(
            {QStringLiteral("ห้อง %1").arg(room), QVector<double>(data.categories.size(), 1.0)});
    ShownChart shown(PivotChart::Kind::Column, data);
    QListWidget *legend = shown.chart->legend();
    ASSERT_EQ(legend->count(), data.series.size());
    for (int i = 0; i < legend->count(); ++i)
        EXPECT_EQ(legend->item(i)->text(), data.series[i].name);
    EXPECT_EQ(legend->item(2)->text(), QStringLiteral("<ไม่มีข้อมูล>"));
    EXPECT_TRUE(legend->isVisible());
    EXPECT_GT(legend->verticalScrollBar()->maximum(), 0) << "25 names scroll in a chart 250 pixels high";

    // With the rows without a value as a category, the axis names it as the table does.
    PivotChartData byGender;
    byGender.categories = {QStringLiteral("ชาย"), PivotValue::noDataText()};
    byGender.series = {{QStringLiteral("จำนวนรหัส"), {12, 3}}};
    for (const PivotChart::Kind kind :
         {PivotChart::Kind::Column, PivotChart::Kind::Bar, PivotChart::Kind::Line}) {
        ShownChart small(kind, byGender);
        EXPECT_TRUE(small.axisLabels().contains(QStringLiteral("<ไม่มีข้อมูล>"))) << int(kind);
    }
    ShownChart pie(PivotChart::Kind::Pie, byGender);
    EXPECT_EQ(pie.chart->legend()->item(1)->text(), QStringLiteral("<ไม่มีข้อมูล>"));
}

// A table of one row still shows its values as points; a chart of nothing labels its value axis in
// whole numbers.
TEST(PivotChartTest, OneRowShowsItsPointsAndNoValuesGiveWholeNumbers)
{
    PivotChartData oneRow;
    oneRow.categories = {QStringLiteral("2567 - ม.1 - 1")};
    oneRow.series = {{QStringLiteral("ชาย"), {14}}, {QStringLiteral("หญิง"), {9}}};
    for (const PivotChart::Kind kind : {PivotChart::Kind::Line, PivotChart::Kind::Area}) {
        ShownChart shown(kind, oneRow);
        const QImage drawn = shown.chart->view()->grab().toImage();
        const QList<QAbstractSeries *> series = shown.chart->chart()->series();
        ASSERT_EQ(series.size(), 2);
        // The areas lie one over the other: only the first is drawn over white.
        for (int s = 0; s < (kind == PivotChart::Kind::Line ? 2 : 1); ++s) {
            QColor colour = series[s]->property("color").value<QColor>();
            if (series[s]->opacity() < 1) // drawn over the white chart
                colour = QColor::fromRgbF(colour.redF() * series[s]->opacity() + 1 - series[s]->opacity(),
                                          colour.greenF() * series[s]->opacity() + 1 - series[s]->opacity(),
                                          colour.blueF() * series[s]->opacity() + 1 - series[s]->opacity());
            int dots = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                            std::abs(pixel.blue() - colour.blue()) <
                        30)
                        ++dots;
                }
            EXPECT_GE(dots, 12) << int(kind) << " series " << s;
        }
    }

    PivotChartData nothing;
    nothing.categories = {PivotValue::noDataText()};
    nothing.series = {{QStringLiteral("จำนวนรหัส"), {0}}};
    // Counts up to ten: steps of 2.5 would not be whole.
    PivotChartData upToTen;
    upToTen.categories = {QStringLiteral("ชาย"), QStringLiteral("หญิง")};
    upToTen.series = {{QStringLiteral("ห้อง 1"), {10, 3}}, {QStringLiteral("ห้อง 2"), {7, 1}}};
    for (const PivotChartData &data : {nothing, PivotChartData{}, upToTen})
        for (const PivotChart::Kind kind :
             {PivotChart::Kind::Column, PivotChart::Kind::Bar, PivotChart::Kind::Line}) {
            ShownChart shown(kind, data);
            QStringList numbers;
            for (const QString &label : shown.axisLabels()) {
                bool whole = false;
                label.toInt(&whole);
                if (whole || label.contains(QLatin1Char('.')))
                    numbers.append(label);
            }
            EXPECT_GE(numbers.size(), 2) << int(kind);
            EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size())
                << int(kind) << ": " << numbers.join(QLatin1Char(' ')).toStdString();
            for (const QString &number : numbers)
                EXPECT_FALSE(number.contains(QLatin1Char('.'))) << number.toStdString();
        }
}

// A chart drawn again over another leaves nothing of the one before on screen: what the window shows
// is what the chart draws afresh.
TEST(PivotChartTest, ANewChartLeavesNothingOfTheOneBefore)
{
    ProgramLook look;
    PivotChartData total;
    total.categories = {QStringLiteral("รวมทั้งสิ้น")};
    total.series = {{QStringLiteral("จำนวนรหัส"), {1152}}};
    PivotChartData years;
    years.categories = {QStringLiteral("2567"), QStringLiteral("2568"), QStringLiteral("2569")};
    years.series = {{QStringLiteral("จำนวนรหัส"), {384, 384, 384}}};
    ShownChart shown(PivotChart::Kind::Line, total, ShortChartAtProgramSize);
    shown.chart->setData(years);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();

    QChartView *view = shown.chart->view();
    const QImage onScreen = QGuiApplication::primaryScreen()
                                ->grabWindow(shown.chart->window()->winId())
                                .toImage()
                                .copy(QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size()))
                                .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += onScreen.pixel(x, y) != fresh.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// The pies take the height their places leave them, their names under them.
TEST(PivotChartTest, PiesFillTheirPlaces)
{
    ProgramLook look;
    PivotChartData data;
    data.categories = {QStringLiteral("ชาย"), QStringLiteral("หญิง"), PivotValue::noDataText()};
    for (int room = 1; room <= 6; ++room)
        data.series.append({QStringLiteral("ม.1 - %1").arg(room), {12.0 + room, 10, 1}});
    ShownChart shown(PivotChart::Kind::Pie, data, ShortChartAtProgramSize);
    const QRectF plot = shown.chart->chart()->plotArea();
    ASSERT_FALSE(plot.isEmpty());
    const qreal side = std::min(plot.width(), plot.height());
    for (QAbstractSeries *series : shown.chart->chart()->series())
        if (series->isVisible()) {
            const qreal diameter = static_cast<QPieSeries *>(series)->pieSize() * side;
            EXPECT_GE(diameter, plot.height() / 2) << series->name().toStdString();
            EXPECT_LE(diameter, plot.width() / shown.chart->shownCount());
        }
}
