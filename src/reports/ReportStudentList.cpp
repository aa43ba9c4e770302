/*
 * Prints the name list of one class room as a ruled table with a numbered line for each student. A
 * single array of column borders drives both the heading box and the detail lines, which keeps
 * their rules aligned across the bands. The constructor builds the bands and keeps pointers to the
 * labels whose text is known only later. PrepareReport opens the room's students and fills the
 * count and title, and DetailBand1BeforePrint fills the birth date and remark of the current row.
 */
#include "reports/ReportStudentList.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportItems.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ThaiDate.h"
#include "platform/widgets/DBLookupCombo.h"
#include "reports/FParamsClassRoom.h"

namespace
{

using ReportUnits::fromMm;
using ReportUnits::rectMm;

// The column borders of the heading box and of every line, from the band's left edge.
const double columnBorders[] = {0.4, 11.8, 26.6, 96.4, 125.0, 155.7, 185.3};
// The heading box closes the page header: 24 + 12 = 36 mm is the band's height, so the first
// detail line joins the box without a gap.
constexpr double headingTop = 24.0;
constexpr double headingHeight = 12.0;
constexpr double lineHeight = 7.0;

ReportFontSpec fontOf(double pixels, bool bold = false)
{
    ReportFontSpec font;
    font.pixelSize = pixels;
    font.bold = bold;
    return font;
}

// Vertical centring is added here, so callers pass only the horizontal alignment.
ReportLabel *addLabel(ReportBand &band, const QRectF &box, const QString &caption, Qt::Alignment alignment,
                      double pixels = 19, bool bold = false)
{
    auto *label = band.add<ReportLabel>(box, caption);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(fontOf(pixels, bold));
    return label;
}

// A vertical rule one unit wide centred on a border, from top to bottom (mm).
void addRule(ReportBand &band, double borderMm, double topMm, double bottomMm)
{
    // Half a unit to the left puts the middle of the one-unit line on the border itself.
    band.add<ReportShape>(QRectF(fromMm(borderMm) - 0.5, fromMm(topMm), 1.0, fromMm(bottomMm - topMm)),
                          ReportShape::Kind::VerticalLine);
}

// The room left on either side of a column's text, clear of the rules (mm).
constexpr double Padding = 0.8;
// The student number column is 14.8 mm wide: this leaves 14.2 mm for the text, where the usual
// padding would leave 13.2 mm.
constexpr double NarrowPadding = 0.3;

// A column's box between two borders, with a little room on either side.
QRectF columnBox(int column, double top, double height, double padding = Padding)
{
    // The column runs from 0 to 5, because its right side is read from the next of the seven
    // borders. Column 0 with the usual padding goes from 1.2 to 11.0 mm.
    const double left = columnBorders[column] + padding;
    const double right = columnBorders[column + 1] - padding;
    return rectMm(left, top, right - left, height);
}

} // namespace

// Needs the data module to exist already, since its connection and SQL dialect are used at once.
// The queries come before the bands because the data items are given pointers to them.
TReportStudentList::TReportStudentList(QObject *owner) : TFrameMasterReport(owner)
{
    QuerySchool = new Query(DM->DBConnection.get(), this);
    QuerySchool->setObjectName(QStringLiteral("QuerySchool"));
    QuerySchool->setSql(
        {QStringLiteral("SELECT %1 As FullSchoolName, Spliter")
             .arg(DM->Dialect().concat(QStringLiteral("SchooPrefix"), QStringLiteral("SchoolName"))),
         QStringLiteral("FROM ComMSchool")});
    QuerySchool->setReadOnly(true);
    QueryClassRoom = new Query(DM->DBConnection.get(), this);
    QueryClassRoom->setObjectName(QStringLiteral("QueryClassRoom"));
    QueryClassRoom->setReadOnly(true);
    // The detail band repeats over the rows of this query, whose statement is set only in
    // PrepareReport.
    QuickReport.setDetailQuery(QueryClassRoom);

    buildPageHeader();
    buildDetail();
    buildSummaryAndFooter();
}

void TReportStudentList::buildPageHeader()
{
    ReportBand &band = QuickReport.addBand(BandKind::PageHeader, fromMm(headingTop + headingHeight));
    PageHeaderBand1 = &band;
    auto *school =
        band.add<ReportDataText>(rectMm(0, 0, 190, 8.5), QuerySchool, QStringLiteral("FullSchoolName"));
    school->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    school->setFont(fontOf(29, true));
    QRLClassRoom = addLabel(band, rectMm(0, 9, 190, 7), QString(), Qt::AlignHCenter, 24, true);
    // Three boxes side by side form the count line: the dotted caption up to 160 mm, the number up
    // to 174 mm and the unit up to 185.3 mm, the table's right border.
    addLabel(band, rectMm(115, 17, 45, 6), QStringLiteral("จำนวนนักเรียน.............."), Qt::AlignRight);
    QRLabelStdCnt = addLabel(band, rectMm(160, 17, 14, 6), QString(), Qt::AlignHCenter);
    addLabel(band, rectMm(174, 17, 11.3, 6), QStringLiteral("คน"), Qt::AlignLeft);

    const double left = columnBorders[0];
    const double right = columnBorders[6];
    band.add<ReportShape>(rectMm(left, headingTop, right - left, headingHeight), ReportShape::Kind::Frame);
    // The frame already draws the outer borders, so only the five inner ones get a rule.
    for (int i = 1; i < 6; ++i)
        addRule(band, columnBorders[i], headingTop, headingTop + headingHeight);
    const double half = headingHeight / 2;
    const auto heading = [&](int column, const QString &text) {
        addLabel(band, columnBox(column, headingTop, headingHeight), text, Qt::AlignHCenter);
    };
    const auto twoLines = [&](int column, const QString &upper, const QString &lower) {
        // The halves are moved half a millimetre towards each other, to 24.5-30.5 mm and 29.5-35.5
        // mm, so the two words stand closer together than plain halves would put them.
        addLabel(band, columnBox(column, headingTop + 0.5, half), upper, Qt::AlignHCenter);
        addLabel(band, columnBox(column, headingTop + half - 0.5, half), lower, Qt::AlignHCenter);
    };
    heading(0, QStringLiteral("ลำดับที่"));
    twoLines(1, QStringLiteral("เลข"), QStringLiteral("ประจำตัว"));
    heading(2, QStringLiteral("ชื่อ  -  สกุล"));
    twoLines(3, QStringLiteral("เลขประจำตัว"), QStringLiteral("ประชาชน"));
    heading(4, QStringLiteral("ว/ด/ป เกิด"));
    heading(5, QStringLiteral("หมายเหตุ"));
}

void TReportStudentList::buildDetail()
{
    ReportBand &band = QuickReport.addBand(BandKind::Detail, fromMm(lineHeight));
    DetailBand1 = &band;
    // The number is counted by the report as it prints and does not come from the room's
    // OrderNumber.
    auto *number = band.add<ReportExpression>(columnBox(0, 0, lineHeight), ReportExpression::runningCount());
    number->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // A student number of 13 digits needs all but a hair of its narrow column.
    auto *code = band.add<ReportDataText>(columnBox(1, 0, lineHeight, NarrowPadding), QueryClassRoom,
                                          QStringLiteral("PersonCode"));
    code->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // First and last name share the name column: the first name in its left part.
    const double nameLeft = columnBorders[2] + 1.5;
    // With the border at 26.6 mm the first name starts at 28.1 mm and is 30 mm wide; the last name
    // starts at 59.1 mm and has 36.5 mm up to the padding.
    const double lastLeft = nameLeft + 31.0;
    auto *firstName = band.add<ReportDataText>(rectMm(nameLeft, 0, lastLeft - nameLeft - 1.0, lineHeight),
                                               QueryClassRoom, QStringLiteral("FirstName"));
    firstName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *lastName =
        band.add<ReportDataText>(rectMm(lastLeft, 0, columnBorders[3] - 0.8 - lastLeft, lineHeight),
                                 QueryClassRoom, QStringLiteral("LastName"));
    lastName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *pid =
        band.add<ReportDataText>(columnBox(3, 0, lineHeight), QueryClassRoom, QStringLiteral("PIDformat"));
    pid->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QRLabelBirthDate = addLabel(band, columnBox(4, 0, lineHeight), QString(), Qt::AlignHCenter);
    // Set smaller than the other columns, so that the remark about the citizen number goes into
    // the 28 mm left between the paddings.
    QRLabelComment = addLabel(band, columnBox(5, 0, lineHeight), QString(), Qt::AlignLeft, 16);

    // There is no frame on a detail line, so the outer borders are drawn here too.
    for (double border : columnBorders)
        addRule(band, border, 0, lineHeight);
    const double left = columnBorders[0];
    const double right = columnBorders[6];
    // Lies in the band's last unit, inside its height. It closes this line and serves as the top
    // of the next; the first line has the heading box above it.
    band.add<ReportShape>(QRectF(fromMm(left), fromMm(lineHeight) - 1.0, fromMm(right - left), 1.0),
                          ReportShape::Kind::HorizontalLine);
    band.beforePrint = [this](ReportBand &b, bool &print) { DetailBand1BeforePrint(b, print); };
}

void TReportStudentList::buildSummaryAndFooter()
{
    SummaryBand1 = &QuickReport.addBand(BandKind::Summary, fromMm(16));
    // The box ends at 100 + 85.3 = 185.3 mm, flush with the table; the 8 mm above it leave room to
    // sign.
    addLabel(*SummaryBand1, rectMm(100, 8, 85.3, 7),
             QStringLiteral(
                 "ลงชื่อ  ..............................................................................."),
             Qt::AlignRight);
    PageFooterBand1 = &QuickReport.addBand(BandKind::PageFooter, fromMm(6));
    addLabel(*PageFooterBand1, rectMm(150, 1, 27, 5), QStringLiteral("หน้า"), Qt::AlignRight, 13);
    // The number's box also ends at the table's right border, 178 + 7.3 = 185.3 mm.
    auto *page =
        PageFooterBand1->add<ReportExpression>(rectMm(178, 1, 7.3, 5), ReportExpression::pageNumber());
    page->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    page->setFont(fontOf(13));
}

void TReportStudentList::PrepareReport(TFrameMasterParams *Params, ReportPreview *preview)
{
    TFrameMasterReport::PrepareReport(Params, preview);
    if (!QuerySchool->isActive())
        QuerySchool->open();

    auto *panel = qobject_cast<TFrameParamsClassRoom *>(Params);
    const SqlDialect &dialect = DM->Dialect();
    // The statement admits a single room, so RoomID does not alter the order; OrderNumber is the
    // first key that does.
    QStringList order{QStringLiteral("RoomID"), QStringLiteral("OrderNumber")};
    if (DM->GenderSorting != 0)
        order << QStringLiteral("GenderID");
    // Padding makes text sort like numbers: unpadded, "10" would come before "9".
    order << dialect.zeroPadded(QStringLiteral("PersonCode"), 13);

    QueryClassRoom->close();
    // Built anew at each preparation, because the ORDER BY depends on the current gender setting.
    // The parameters are set after it, as their names come from this text.
    QueryClassRoom->setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM VRegClassRoom"),
                            QStringLiteral("WHERE AcademicYear = :AcademicYear"),
                            QStringLiteral("AND ClassID = :ClassID"), QStringLiteral("AND RoomID = :RoomID"),
                            QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "))});
    // The year arrives as text and the two keys as the combo boxes hold them; all three are
    // declared as small integers before the value is set.
    const auto setParam = [this](const char *name, const QVariant &value) {
        Param &param = QueryClassRoom->paramByName(QString::fromLatin1(name));
        param.setType(ParamType::SmallInt);
        param.setValue(value);
    };
    setParam("AcademicYear", panel->EditYear->text());
    setParam("ClassID", panel->EditClass->keyValue());
    setParam("RoomID", panel->EditRoom->keyValue());
    QueryClassRoom->open();
    // Has to follow open, as the count is that of the opened rows.
    QRLabelStdCnt->setCaption(QString::number(QueryClassRoom->recordCount()));

    // The title reads the first row; an empty room gives empty parts.
    QueryClassRoom->first();
    const auto firstRow = [this](const char *field) {
        return QueryClassRoom->fieldByName(QString::fromLatin1(field))->asString();
    };
    // The year comes from the first row and not from the panel, so an empty room leaves it blank
    // as well. The separator needs QuerySchool open, which was seen to above.
    QRLClassRoom->setCaption(QStringLiteral("รายชื่อของนักเรียนชั้น") + firstRow("ClassName") +
                             QuerySchool->fieldByName(QStringLiteral("Spliter"))->asString() +
                             firstRow("RoomName") + QStringLiteral("   ปีการศึกษา ") +
                             firstRow("AcademicYear"));
}

// Runs before each line with the query on that line's row. Both captions are set on every call, so
// nothing is carried over from the previous student.
void TReportStudentList::DetailBand1BeforePrint(ReportBand &, bool &)
{
    const Field *birthDate = QueryClassRoom->fieldByName(QStringLiteral("BirthDate"));
    // The text is tested first, so a row without a birth date gets a blank cell and no date
    // conversion.
    QRLabelBirthDate->setCaption(
        birthDate->asString().isEmpty()
            ? QString()
            : ThaiDate::format(birthDate->asDateTime().date(), QStringLiteral("d  MMMM  yyyy")));
    const QString pid = QueryClassRoom->fieldByName(QStringLiteral("PID"))->asString();
    // The remark column stays empty for a number that passes the check; otherwise it says that the
    // citizen number is not correct. The line itself prints either way.
    QRLabelComment->setCaption(TDM::IsValidPID(pid) ? QString() : QStringLiteral("เลขประชาชนไม่ถูกต้อง"));
}
