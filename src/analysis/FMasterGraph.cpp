/*
 * Shows the yearly counts of one SQL statement as a chart, with a year editor above it and command
 * buttons below. A change of the year text passes through EditYearPropertiesChange to ReloadData,
 * which runs the statement into m_bars and lets fillSeries rebuild the bar series and the pie
 * series together. Because both are filled each time, showSeries can swap one for the other
 * without a query. Saving, copying and the print preview start from a picture taken of DBChart.
 * The builders run in a fixed order, since buildCommander fills a frame that buildPanels makes,
 * and OpenFrame does the first load.
 */
#include "analysis/FMasterGraph.h"

#include "analysis/ChartPrint.h"
#include "analysis/GraphChartView.h"
#include "core/data/DataModule.h"
#include "platform/report/PrintSpooler.h"
#include "platform/report/ReportPdf.h"
#include "platform/text/WholeFile.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QClipboard>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadialGradient>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace
{

// The colours of the bars and slices, in turn.
QColor paletteColour(int index)
{
    // Sixteen colours; the remainder starts them again, so index 16 gets the first colour and
    // index 17 the second. The index must not be negative.
    static const QColor colours[] = {
        QColor(0x4F, 0x81, 0xBD), QColor(0xC0, 0x50, 0x4D), QColor(0x9B, 0xBB, 0x59),
        QColor(0x80, 0x64, 0xA2), QColor(0x4B, 0xAC, 0xC6), QColor(0xF7, 0x96, 0x46),
        QColor(0x2C, 0x4D, 0x75), QColor(0x77, 0x2C, 0x2A), QColor(0x5F, 0x75, 0x30),
        QColor(0x4D, 0x3B, 0x62), QColor(0x27, 0x6A, 0x7C), QColor(0xB6, 0x57, 0x08),
        QColor(0xFF, 0xD7, 0x00), QColor(0x00, 0x99, 0x66), QColor(0xCC, 0x33, 0x99),
        QColor(0x66, 0x66, 0x66),
    };
    return colours[index % int(std::size(colours))];
}

// A bar shaded across its width, light at the left.
QBrush barBrush(const QColor &colour)
{
    // In ObjectBoundingMode the coordinates are fractions of the painted shape's box, so 0 to 1
    // spans a bar of whatever width. In the default mode the same numbers would mean a gradient
    // one unit wide.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour.darker(110));
    return gradient;
}

// The centre and radius are fractions of the box around the painted slice, so the light spot lies
// in the middle of that box and not at the hub of the pie.
QBrush sliceBrush(const QColor &colour)
{
    QRadialGradient gradient(0.5, 0.5, 0.5);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour);
    return gradient;
}

// The parent owns the button. The object name is how the widget can be found from outside with
// findChild.
QToolButton *flatButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Extra space kept under the plot for the school's name: the bottom margin becomes 10 + 24 = 34,
// and placeFoot sets the text inside it.
constexpr int FootRoom = 24;

// The bar and slice of the students the query gives no label (no birth
// date, so no age).
const QString Unstated = QStringLiteral("ไม่ระบุ");

} // namespace

// Builds the widgets but runs no query; the first count comes with OpenFrame. The year editor's
// signals are connected after the builders, so setting it up cannot start a load.
TFrameMasterGraph::TFrameMasterGraph(QWidget *owner, const QString &name, QStringList sql, QString titleText)
    : TFrameMasterFrame(owner), m_sql(std::move(sql)), m_titleText(std::move(titleText)),
      m_spooler(std::make_unique<CupsSpooler>())
{
    setObjectName(name);
    buildChart();
    buildPanels();
    buildCommander();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTop);
    // The stretch of 1 gives the spare height to the chart, while the two panels keep their own
    // height.
    layout->addWidget(DBChart, 1);
    layout->addWidget(PanelBottom);

    // Every change of the year: a step of the arrows or the Up and Down keys
    // (which set the editor's text with its signals held back), and each
    // keystroke, also digits typed so far that the spin box does not take as
    // a value yet.
    connect(EditYear, &QSpinBox::valueChanged, this, &TFrameMasterGraph::EditYearPropertiesChange);
    // The spin box keeps its text in an inner line edit, which is reached here as a child object
    // because QSpinBox gives no public access to it.
    if (auto *yearText = EditYear->findChild<QLineEdit *>())
        connect(yearText, &QLineEdit::textChanged, this, &TFrameMasterGraph::EditYearPropertiesChange);
    // The signal is clicked and not toggled: toggled would also fire for the button that loses its
    // check, and for setChecked calls in code.
    connect(BtnBar, &QRadioButton::clicked, this, &TFrameMasterGraph::BtnBarClick);
    connect(BtnPie, &QRadioButton::clicked, this, &TFrameMasterGraph::BtnPieClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrameMasterGraph::BtnSaveClick);
    connect(BtnPreview, &QToolButton::clicked, this, &TFrameMasterGraph::BtnPreviewClick);
    connect(BtnCopy, &QToolButton::clicked, this, &TFrameMasterGraph::BtnCopyClick);
}

// Defined here and not in the header, where PrintSpooler is just a declared name: the unique_ptr
// needs the full type to delete it.
TFrameMasterGraph::~TFrameMasterGraph() = default;

// Must run before buildCommander's actions can be used, as they act on DBChart. The series and
// axes start as children of the frame; the chart takes over what is added to it.
void TFrameMasterGraph::buildChart()
{
    Chart = new QChart;
    Chart->setBackgroundBrush(Qt::white);
    Chart->setBackgroundRoundness(0);
    Chart->setAnimationOptions(QChart::NoAnimation);
    QFont titleFont = Chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    Chart->setTitleFont(titleFont);
    Chart->legend()->setAlignment(Qt::AlignRight);
    Chart->setMargins(QMargins(10, 10, 10, 10 + FootRoom));

    DBChart = new GraphChartView(Chart, this);
    DBChart->setObjectName(QStringLiteral("DBChart"));

    // Stacked, because each category has one set with a value and zeros from the others. Side by
    // side, every set would claim its own slot and the bars would become thin and off centre.
    Series1 = new QStackedBarSeries(this);
    Series1->setName(QStringLiteral("แผนภูมิแท่ง"));
    Series1->setLabelsVisible(true);
    // Qt Charts puts the value of the bar in place of @value.
    Series1->setLabelsFormat(QStringLiteral("@value"));
    Series1->setBarWidth(0.7);
    Series2 = new QPieSeries(this);
    Series2->setName(QStringLiteral("แผนภูมิวงกลม"));
    Series2->setPieSize(0.7);

    AxisLabels = new QBarCategoryAxis(this);
    AxisCounts = new QValueAxis(this);
    AxisCounts->setLabelFormat(QStringLiteral("%d"));
    // The axes are added once and stay with the chart. showSeries attaches the bars to them, or
    // hides them for the pie.
    Chart->addAxis(AxisLabels, Qt::AlignBottom);
    Chart->addAxis(AxisCounts, Qt::AlignLeft);

    // A child item of the chart, so it is deleted with the chart and its position is in the
    // chart's coordinates.
    Foot = new QGraphicsSimpleTextItem(Chart);
    // The foot is aligned to the bottom right corner, so it has to be placed again whenever the
    // chart changes size.
    connect(Chart, &QChart::geometryChanged, this, &TFrameMasterGraph::placeFoot);
    // Has to agree with BtnBar, which buildPanels checks at the start.
    showSeries(true);
}

void TFrameMasterGraph::buildPanels()
{
    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    LabelYear = new QLabel(QStringLiteral("ปีการศึกษา"), PanelTop);
    LabelYear->setObjectName(QStringLiteral("LabelYear"));
    EditYear = new QSpinBox(PanelTop);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    // The editor holds a year to this range; setValue in FormShow is clamped to it as well.
    EditYear->setRange(0, 9999);
    EditYear->setMinimumWidth(70);
    // The two radio buttons exclude each other because they share this box as their parent.
    auto *kind = new QGroupBox(PanelTop);
    kind->setObjectName(QStringLiteral("GroupKind"));
    BtnBar = new QRadioButton(QStringLiteral("แท่ง"), kind);
    BtnBar->setObjectName(QStringLiteral("BtnBar"));
    BtnBar->setChecked(true);
    BtnPie = new QRadioButton(QStringLiteral("วงกลม"), kind);
    BtnPie->setObjectName(QStringLiteral("BtnPie"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(6, 2, 6, 2);
    kindLayout->addWidget(BtnBar);
    kindLayout->addWidget(BtnPie);
    auto *top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(8, 4, 8, 4);
    top->addWidget(LabelYear);
    top->addWidget(EditYear);
    top->addSpacing(16);
    top->addWidget(kind);
    top->addStretch();

    PanelBottom = new QFrame(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    BtnSave = flatButton(QStringLiteral("จัดเก็บ"), QStringLiteral("BtnSave"), PanelBottom);
    BtnPreview = flatButton(QStringLiteral("พิมพ์"), QStringLiteral("BtnPreview"), PanelBottom);
    BtnCopy = flatButton(QStringLiteral("คัดลอก"), QStringLiteral("BtnCopy"), PanelBottom);
    // Left empty here; buildCommander gives it a layout and its buttons.
    ChartCommander = new QFrame(PanelBottom);
    ChartCommander->setObjectName(QStringLiteral("ChartCommander"));
    auto *bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 2, 8, 2);
    for (QToolButton *button : {BtnSave, BtnPreview, BtnCopy})
        bottom->addWidget(button);
    bottom->addStretch();
    bottom->addWidget(ChartCommander);

    for (QFrame *panel : {PanelTop, PanelBottom})
        Look::stylePanel(panel, Look::strip());
    // The element type is spelled out because a label and radio buttons have no common pointer
    // type that the braces alone could give.
    for (QWidget *text : std::initializer_list<QWidget *>{LabelYear, BtnBar, BtnPie})
        text->setStyleSheet(QStringLiteral("color: white;"));
    for (QToolButton *button : {BtnSave, BtnPreview, BtnCopy})
        button->setStyleSheet(Look::buttonStyle());
}

// The commands that Qt Charts can do: the normal view, move, zoom, print,
// copy and save. Rotation, depth, 3D and editing have no counterpart.
void TFrameMasterGraph::buildCommander()
{
    auto *layout = new QHBoxLayout(ChartCommander);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes one commander button and returns it, so that the caller can go on to check it. A
    // checkable button is a mode of the mouse; the others are plain commands.
    const auto add = [&](const QString &hint, const QString &name, auto action, bool checkable) {
        QToolButton *button = flatButton(hint, name, ChartCommander);
        button->setToolTip(hint);
        button->setCheckable(checkable);
        // Makes the mode buttons release one another, as they share a parent. The commands stay
        // outside that group.
        button->setAutoExclusive(checkable);
        button->setStyleSheet(Look::buttonStyle());
        connect(button, &QToolButton::clicked, this, action);
        layout->addWidget(button);
        CommanderButtons << button;
        return button;
    };
    // setChecked here just marks the button as chosen. It does not emit clicked, so setMode is not
    // called at this point.
    add(
        QStringLiteral("ปกติ"), QStringLiteral("CmdNormal"),
        [this] { DBChart->setMode(GraphChartView::Mode::Normal); }, true)
        ->setChecked(true);
    add(
        QStringLiteral("ย้าย"), QStringLiteral("CmdMove"),
        [this] { DBChart->setMode(GraphChartView::Mode::Move); }, true);
    add(
        QStringLiteral("ย่อ/ขยาย"), QStringLiteral("CmdZoom"),
        [this] { DBChart->setMode(GraphChartView::Mode::Zoom); }, true);
    // The three commands call the handlers of the bottom buttons, so both ways do the same thing.
    add(
        QStringLiteral("พิมพ์"), QStringLiteral("CmdPrint"), [this] { BtnPreviewClick(); }, false);
    add(
        QStringLiteral("คัดลอก"), QStringLiteral("CmdCopy"), [this] { BtnCopyClick(); }, false);
    add(
        QStringLiteral("จัดเก็บ"), QStringLiteral("CmdSave"), [this] { BtnSaveClick(); }, false);
}

// When OpenWorkFrame returns false, nothing is loaded and no query runs.
void TFrameMasterGraph::OpenFrame(int PermitID)
{
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    Foot->setText(DM->FullSchoolName);
    // A new text changes the foot's width but not the chart's geometry, so geometryChanged would
    // not move it.
    placeFoot();
    FormShow();
}

void TFrameMasterGraph::FormShow()
{
    {
        // Setting the year would otherwise start a load through the two connected signals, on top
        // of the one below. The blockers end with this block, so later typing is heard. The
        // explicit ReloadData also counts anew when the year has not changed.
        const QSignalBlocker quietValue(EditYear);
        const QSignalBlocker quietText(EditYear->findChild<QLineEdit *>());
        EditYear->setValue(DM->AcademicYear);
    }
    ReloadData();
    EditYear->setFocus();
}

// Works from the text of the editor, not its value. After "25" on the way to 2567, the title ends
// in 25 and the query asks for year 25; an empty text becomes year 0.
void TFrameMasterGraph::ReloadData()
{
    const QString year = EditYear->cleanText();
    // Noted before the query, so that the second signal of the same keystroke is dropped even when
    // the query fails.
    m_yearShown = year;
    Chart->setTitle(m_titleText + year);
    // Cleared first, so that an exception in queryBars leaves no counts of the former year in
    // m_bars.
    m_bars.clear();
    ExceptionReport::guarded([&] { m_bars = queryBars(year.toInt()); });
    fillSeries();
}

// Reads the label from column 0 and the count from column 1. Rows with a null or blank label are
// added up into one bar: counts of 3 and 2 give a single bar of 5.
QList<GraphBar> TFrameMasterGraph::queryBars(int year) const
{
    // The lines are joined with line breaks, which keep the last word of one apart from the first
    // word of the next.
    QSqlQuery query =
        DM->DBConnection->exec(m_sql.join(QLatin1Char('\n')), {{QStringLiteral("AcademicYear"), year}});
    QList<GraphBar> bars;
    GraphBar unstated{Unstated, 0};
    while (query.next()) {
        const QString label = query.value(0).toString();
        if (label.trimmed().isEmpty())
            unstated.count += query.value(1).toInt();
        else
            bars.append({label, query.value(1).toInt()});
    }
    // With no unlabelled students there is no such bar, rather than one of height zero.
    if (unstated.count > 0)
        bars.append(unstated);
    return bars;
}

// Each bar is a set of its own holding its count at its place and nothing
// elsewhere, so that it takes its own colour and legend entry.
void TFrameMasterGraph::fillSeries()
{
    // clear also deletes the old sets and slices, so no pointer to them may be kept across a
    // reload.
    Series1->clear();
    Series2->clear();
    QStringList labels;
    int highest = 0;
    for (const GraphBar &bar : m_bars) {
        labels << bar.label;
        // Only one set has a value in each category, so the tallest stack is simply the largest
        // count.
        highest = std::max(highest, bar.count);
    }
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        const QColor colour = paletteColour(int(i));
        auto *set = new QBarSet(m_bars[i].label);
        // Counts of 12, 30 and 7 give the sets 12 0 0, then 0 30 0, then 0 0 7. The length of each
        // set matches the number of categories.
        for (qsizetype j = 0; j < m_bars.size(); ++j)
            *set << (i == j ? m_bars[i].count : 0);
        set->setBrush(barBrush(colour));
        set->setPen(QPen(colour.darker(130)));
        // The value stands in the middle of the bar: white on the dark colours.
        set->setLabelColor(colour.lightness() < 110 ? Qt::white : Qt::black);
        Series1->append(set);

        QPieSlice *slice = Series2->append(m_bars[i].label, m_bars[i].count);
        // The slice shows its label and count together, such as "15 30" for thirty students
        // labelled 15.
        slice->setLabel(QStringLiteral("%1 %2").arg(m_bars[i].label).arg(m_bars[i].count));
        slice->setLabelVisible(true);
        slice->setLabelArmLengthFactor(0.1);
        slice->setBrush(sliceBrush(colour));
        slice->setPen(QPen(colour.darker(130), 4));
    }
    AxisLabels->setCategories(labels);
    // The 1 keeps the axis from shrinking to 0 to 0 when there are no rows or the counts are zero.
    // applyNiceNumbers then adjusts the range and ticks to round figures.
    AxisCounts->setRange(0, std::max(1, highest));
    AxisCounts->applyNiceNumbers();
}

// Empties the chart, then adds the series wanted. The data stays in the series, so nothing is
// counted again.
void TFrameMasterGraph::showSeries(bool bars)
{
    for (QAbstractSeries *series : Chart->series()) {
        Chart->removeSeries(series);
        // removeSeries hands ownership back to the caller. Making the frame the parent ensures
        // that the series not on show is still deleted with the screen.
        series->setParent(this);
    }
    if (bars) {
        // The series must be in the chart before an axis can be attached, and removal undid the
        // earlier attachment, so this is repeated each time.
        Chart->addSeries(Series1);
        Series1->attachAxis(AxisLabels);
        Series1->attachAxis(AxisCounts);
    } else {
        Chart->addSeries(Series2);
    }
    // The axes remain in the chart while the pie is shown and would otherwise be drawn around it.
    AxisLabels->setVisible(bars);
    AxisCounts->setVisible(bars);
}

// Keeps the text 12 from the right edge and 6 from the bottom. In a chart 800 by 600, a text of
// 150 by 16 goes to x = 638 and y = 578.
void TFrameMasterGraph::placeFoot()
{
    const QRectF area = Chart->boundingRect();
    const QRectF text = Foot->boundingRect();
    Foot->setPos(area.right() - 12 - text.width(), area.bottom() - 6 - text.height());
}

// A typed digit that the spin box takes as its value reports twice: once
// as a new value, once as new text. The chart is drawn once.
void TFrameMasterGraph::EditYearPropertiesChange()
{
    if (EditYear->cleanText() == m_yearShown)
        return;
    ReloadData();
}

void TFrameMasterGraph::BtnBarClick()
{
    showSeries(true);
}

void TFrameMasterGraph::BtnPieClick()
{
    showSeries(false);
}

// Written as a Windows bitmap whatever extension the name carries.
void TFrameMasterGraph::BtnSaveClick()
{
    const QString file = Prompts().SaveFile(FileQuestion(
        QStringLiteral("จับเก็บแผนภูมิเป็นรูปภาพ"), {QStringLiteral("Bitmap (*.bmp)")}, {}, QStringLiteral("bmp")));
    // An empty name means the question was cancelled.
    if (file.isEmpty())
        return;
    // The picture is encoded in memory first, so the file is written in one call, whose result is
    // the error text or empty.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DBChart->picture().save(&buffer, "BMP");
    const QString problem = WholeFile::write(file, bytes);
    if (!problem.isEmpty())
        Prompts().Notice(UserPrompts::NoticeKind::Error, {}, problem);
}

// Takes the picture at the click, so later changes of the year do not alter the page in the
// preview. Printing waits for printRequested.
void TFrameMasterGraph::BtnPreviewClick()
{
    // Drawn at three times the screen size, so that the print stays sharp.
    auto *preview = new ChartPrintPreview(ChartPage(DBChart->picture(3)), this);
    // printChart catches a PrintError itself, so the preview closes after a failed print too.
    connect(preview, &ChartPrintPreview::printRequested, this, [this, preview](const PreparedReport &page) {
        printChart(page);
        preview->close();
    });
    preview->open();
}

void TFrameMasterGraph::printChart(const PreparedReport &page)
{
    // A chart is a single page, hence the range 1 to 1. The error is caught here because an
    // exception must not travel back through the Qt signal that led to this call.
    try {
        PrintReport(*m_spooler, page, PageRange{1, 1}, Chart->title());
    } catch (const PrintError &error) {
        Prompts().Notice(UserPrompts::NoticeKind::Error, {}, error.message());
    }
}

void TFrameMasterGraph::BtnCopyClick()
{
    QGuiApplication::clipboard()->setImage(DBChart->picture());
}

// Takes ownership and destroys the former spooler. It must not be null, since printChart
// dereferences it.
void TFrameMasterGraph::SetSpooler(std::unique_ptr<PrintSpooler> spooler)
{
    m_spooler = std::move(spooler);
}
