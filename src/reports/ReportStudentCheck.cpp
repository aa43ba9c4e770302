/*
 * Prints the list of a class room's students with a grid of empty check cells beside the names. A
 * concrete sheet calls BuildBands once from its constructor with its cell widths, and the bands
 * are drawn in millimetres from the edges worked out there. Items tied to the band's width are
 * noted in m_bandPlaces, and PlaceOnBand sets them anew when the page may have changed.
 * PrepareReport keeps the panel, opens the queries and fills in the captions; the portrait sheet
 * then chooses the paper and places the items again.
 */
#include "reports/ReportStudentCheck.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/report/ReportItems.h"
#include "platform/report/ReportPage.h"
#include "reports/FParamsStudentCheck.h"

#include <numeric>

using ReportUnits::fromMm;
using ReportUnits::rectMm;

namespace
{

// Band heights in millimetres.
constexpr double PageHeaderMm = 45.0;
// The heading box takes 3 rows of 4 mm from here, 33 + 12 = 45, and so ends at the bottom of the
// page header, where the rows of students join it. Change one of these heights and the others must
// follow.
constexpr double HeadingTopMm = 33.0;
constexpr double HeadingRowMm = 4.0; // the heading box has three rows
constexpr double DetailMm = 6.5;
constexpr double SummaryMm = 16.0;
constexpr double PageFooterMm = 6.0;

ReportFontSpec font(double pixelSize, bool bold = false)
{
    ReportFontSpec fontSpec;
    fontSpec.family = QStringLiteral("AngsanaUPC");
    fontSpec.pixelSize = pixelSize;
    fontSpec.bold = bold;
    return fontSpec;
}

// The caller gives the horizontal alignment only; centring from top to bottom is added for every
// label.
ReportLabel *label(ReportBand &band, const QRectF &box, const QString &caption, Qt::Alignment alignment,
                   const ReportFontSpec &fontSpec = font(19))
{
    auto *item = band.add<ReportLabel>(box, caption);
    item->setAlignment(alignment | Qt::AlignVCenter);
    item->setFont(fontSpec);
    return item;
}

void vline(ReportBand &band, double xMm, double topMm, double bottomMm)
{
    band.add<ReportShape>(rectMm(xMm, topMm, 0, bottomMm - topMm), ReportShape::Kind::VerticalLine);
}

void hline(ReportBand &band, double leftMm, double rightMm, double yMm)
{
    band.add<ReportShape>(rectMm(leftMm, yMm, rightMm - leftMm, 0), ReportShape::Kind::HorizontalLine);
}

} // namespace

// ---------------------------------------------------------------- the sheet

TStudentCheckSheet::TStudentCheckSheet(QObject *owner) : TFrameMasterReport(owner)
{
    // The data module must exist before a sheet is made, since the connection and the SQL dialect
    // are both taken from it here.
    QuerySchool = new Query(DM->DBConnection.get(), this);
    // The dialect writes the joining of prefix and name, so the statement does not depend on one
    // database's way of joining strings.
    QuerySchool->setSql(
        QStringLiteral("SELECT %1 As FullSchoolName, Spliter\nFROM ComMSchool")
            .arg(DM->Dialect().concat(QStringLiteral("SchooPrefix"), QStringLiteral("SchoolName"))));
    QuerySchool->setReadOnly(true);
    QueryClassRoom = new Query(DM->DBConnection.get(), this);
    // Only a first statement: openClassRoom replaces it with the one for the chosen year, class
    // and room before opening the query.
    QueryClassRoom->setSql(QStringLiteral("SELECT * FROM VRegClassRoom"));
    QueryClassRoom->setReadOnly(true);
    QuickReport.setDetailQuery(QueryClassRoom);
}

// To be called once for a sheet, as it adds bands and notes places without removing earlier ones.
void TStudentCheckSheet::BuildBands(const std::vector<double> &cellWidthsMm)
{
    // The first edge is the right side of the name column, so n cells give n + 1 edges.
    m_cellEdgesMm.assign(1, NameRightMm);
    // Each edge from the sum of the widths before it, so that no rounding
    // accumulates across the row.
    std::partial_sum(cellWidthsMm.begin(), cellWidthsMm.end(), std::back_inserter(m_cellEdgesMm));
    // The sums start from 0 and are moved here to where the cells begin. Widths 5, 5 and 4 first
    // give 5, 10 and 14, then NameRightMm + 5, + 10 and + 14. The loop starts at 1 because the
    // first edge is already in place.
    for (size_t i = 1; i < m_cellEdgesMm.size(); ++i)
        m_cellEdgesMm[i] += NameRightMm;
    // Follows the edges, which the heading box and the detail rows both draw from.
    buildPageHeader();
    buildDetail();
    buildSummary();
    buildPageFooter();
    PlaceOnBand();
}

// Only notes the item; its left side and width are set by PlaceOnBand, so the width given at
// creation does not matter.
void TStudentCheckSheet::acrossBand(ReportItem *item)
{
    m_bandPlaces.push_back({item, true, 0.0});
}

// The distance runs from the band's right edge to the item's left side, not to its right side. An
// item 9 mm wide therefore needs 9 to end at the edge.
void TStudentCheckSheet::fromRightEdge(ReportItem *item, double leftFromRightMm)
{
    m_bandPlaces.push_back({item, false, leftFromRightMm});
}

void TStudentCheckSheet::PlaceOnBand()
{
    // Taken from the page as it is now, so this has to run again after a change of paper.
    // Repeating it does no harm, since each place is worked out from the noted distance and not
    // from where the item stood before.
    const double width = QuickReport.page.bandWidth();
    for (const BandPlace &place : m_bandPlaces) {
        QRectF box = place.item->box();
        if (place.spansBand)
            box.setCoords(0, box.top(), width, box.bottom());
        else
            box.moveLeft(width - fromMm(place.leftFromRightMm));
        place.item->setBox(box);
    }
}

void TStudentCheckSheet::buildPageHeader()
{
    ReportBand &band = QuickReport.addBand(BandKind::PageHeader, fromMm(PageHeaderMm));
    // The centred lines span the band; PlaceOnBand sets their width.
    auto *school =
        band.add<ReportDataText>(rectMm(0, 0, 0, 10), QuerySchool, QStringLiteral("FullSchoolName"));
    school->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    school->setFont(font(29, true));
    acrossBand(school);
    acrossBand(label(band, rectMm(0, 10, 0, 8), QStringLiteral("แบบรายงานรายชื่อนักเรียน"), Qt::AlignHCenter,
                     font(24, true)));
    QRLClassRoom = label(band, rectMm(0, 18, 0, 8), QString(), Qt::AlignHCenter, font(24, true));
    acrossBand(QRLClassRoom);

    // The line ends at 32.5 mm, half a millimetre above the heading box.
    const double lineTop = 26.0;
    const double lineHeight = 6.5;
    label(band, rectMm(0, lineTop, 100, lineHeight),
          QStringLiteral("วิชา................................................................................"
                         "......................."),
          Qt::AlignLeft);
    // The left-hand boxes follow on from one another: 0 to 100, 100 to 127 and 127 to 141 mm.
    label(band, rectMm(100, lineTop, 27, lineHeight), QStringLiteral("จำนวน............."), Qt::AlignLeft);
    label(band, rectMm(127, lineTop, 14, lineHeight), QStringLiteral("หน่วยกิต"), Qt::AlignLeft);
    // The student count ends at the band's right edge.
    fromRightEdge(label(band, rectMm(0, lineTop, 42, lineHeight), QStringLiteral("จำนวนนักเรียน.............."),
                        Qt::AlignRight),
                  56);
    QRLabelStdCnt = label(band, rectMm(0, lineTop, 8, lineHeight), QString(), Qt::AlignHCenter);
    // The three boxes on the right meet without a gap, counted from the right edge: the caption
    // from 56 to 14, the count from 14 to 6 and the last word from 6 to 0.
    fromRightEdge(QRLabelStdCnt, 14);
    fromRightEdge(label(band, rectMm(0, lineTop, 6, lineHeight), QStringLiteral("คน"), Qt::AlignRight), 6);

    buildHeadingBox(HeadingTopMm);
}

void TStudentCheckSheet::buildHeadingBox(double topMm)
{
    // The page header band must already have been added, as it is looked up here and dereferenced.
    ReportBand &band = *QuickReport.band(BandKind::PageHeader);
    const double end = m_cellEdgesMm.back();
    const double bottom = topMm + 3 * HeadingRowMm;
    band.add<ReportShape>(rectMm(0, topMm, end, bottom - topMm), ReportShape::Kind::Frame);
    for (double x : {NumberRightMm, CodeRightMm, NameRightMm})
        vline(band, x, topMm, bottom);
    // Two empty rows over the check area, then a row of cells.
    hline(band, NameRightMm, end, topMm + HeadingRowMm);
    hline(band, NameRightMm, end, topMm + 2 * HeadingRowMm);
    // Leaves out the first and last edges: the name column's line and the frame already draw them.
    // The portrait sheet's 23 edges give 21 lines here.
    for (size_t i = 1; i + 1 < m_cellEdgesMm.size(); ++i)
        vline(band, m_cellEdgesMm[i], topMm + 2 * HeadingRowMm, bottom);

    const ReportFontSpec bold = font(19, true);
    // Half of the box's three rows, 6 mm, for the heading that is split over two lines.
    const double half = 1.5 * HeadingRowMm;
    label(band, rectMm(0, topMm, NumberRightMm, bottom - topMm), QStringLiteral("ลำดับที่"), Qt::AlignHCenter,
          bold);
    label(band, rectMm(NumberRightMm, topMm, CodeRightMm - NumberRightMm, half), QStringLiteral("เลข"),
          Qt::AlignHCenter, bold);
    label(band, rectMm(NumberRightMm, topMm + half, CodeRightMm - NumberRightMm, half),
          QStringLiteral("ประจำตัว"), Qt::AlignHCenter, bold);
    label(band, rectMm(CodeRightMm, topMm, NameRightMm - CodeRightMm, bottom - topMm),
          QStringLiteral("ชื่อ  -  สกุล"), Qt::AlignHCenter, bold);
}

void TStudentCheckSheet::buildDetail()
{
    ReportBand &band = QuickReport.addBand(BandKind::Detail, fromMm(DetailMm));
    auto *number =
        band.add<ReportExpression>(rectMm(0, 0, NumberRightMm, DetailMm), ReportExpression::runningCount());
    number->setAlignment(Qt::AlignCenter);
    // Clear of the rules on either side, a student number of 13 digits still fits.
    constexpr double codePadding = 0.3;
    auto *code = band.add<ReportDataText>(
        rectMm(NumberRightMm + codePadding, 0, CodeRightMm - NumberRightMm - 2 * codePadding, DetailMm),
        QueryClassRoom, QStringLiteral("PersonCode"));
    code->setAlignment(Qt::AlignCenter);
    const double nameLeft = CodeRightMm + 1.5;
    // The last names start at one fixed place so that they line up down the page; the first name's
    // box ends at 59 mm, whatever the length of the name.
    const double lastNameLeft = 60.0;
    // A millimetre between the first name's room and the last name.
    auto *first = band.add<ReportDataText>(rectMm(nameLeft, 0, lastNameLeft - 1.0 - nameLeft, DetailMm),
                                           QueryClassRoom, QStringLiteral("FirstName"));
    auto *last = band.add<ReportDataText>(rectMm(lastNameLeft, 0, NameRightMm - lastNameLeft - 0.5, DetailMm),
                                          QueryClassRoom, QStringLiteral("LastName"));
    for (ReportLabel *name : {first, last})
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    for (double x : {0.0, NumberRightMm, CodeRightMm})
        vline(band, x, 0, DetailMm);
    // The first of these edges is the right side of the name column, which is why the list above
    // stops at CodeRightMm.
    for (double x : m_cellEdgesMm)
        vline(band, x, 0, DetailMm);
    // A row draws only its lower line. The upper one comes from the row before it or, for the
    // first row on a page, from the frame of the heading box.
    hline(band, 0, m_cellEdgesMm.back(), DetailMm);
}

void TStudentCheckSheet::buildSummary()
{
    ReportBand &band = QuickReport.addBand(BandKind::Summary, fromMm(SummaryMm));
    // The signature line and the signer's title end at the band's right edge.
    fromRightEdge(
        label(band, rectMm(0, 7, 90, 7),
              QStringLiteral(
                  "ลงชื่อ  ..............................................................................."),
              Qt::AlignRight),
        125);
    QRLabelLecturer = label(band, rectMm(0, 7, 34, 7), QString(), Qt::AlignLeft);
    // The signature line is 90 mm wide and starts 125 mm from the right edge, so it ends 1 mm
    // before this title, which fills the last 34 mm.
    fromRightEdge(QRLabelLecturer, 34);
}

void TStudentCheckSheet::buildPageFooter()
{
    ReportBand &band = QuickReport.addBand(BandKind::PageFooter, fromMm(PageFooterMm));
    fromRightEdge(
        label(band, rectMm(0, 0, 12, PageFooterMm), QStringLiteral("หน้า"), Qt::AlignRight, font(13)), 22);
    auto *page = band.add<ReportExpression>(rectMm(0, 0, 9, PageFooterMm), ReportExpression::pageNumber());
    page->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    page->setFont(font(13));
    // The number takes the last 9 mm; the word before it runs from 22 to 10 mm from the edge,
    // which leaves 1 mm between them.
    fromRightEdge(page, 9);
}

void TStudentCheckSheet::PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview)
{
    TFrameMasterReport::PrepareReport(Params, Preview);
    // Kept as a member because openClassRoom, classRoomLine and the derived sheet read their
    // choices from it. The panel must be a TFrameParamsStudentCheck.
    Panel = qobject_cast<TFrameParamsStudentCheck *>(Params);
    Q_ASSERT(Panel);
    if (!QuerySchool->isActive())
        QuerySchool->open();
    // Must come before the captions below, which take the number of students and the class and
    // room names from this query.
    openClassRoom();
    QRLabelLecturer->setCaption(Panel->EditLecturer->isChecked() ? QStringLiteral("อาจารย์ประจำวิชา")
                                                                 : QStringLiteral("ครูประจำวิชา"));
    QRLabelStdCnt->setCaption(QString::number(QueryClassRoom->recordCount()));
    QRLClassRoom->setCaption(classRoomLine());
    // The page may have changed since the bands were built, so the items tied to its width are
    // placed again.
    PlaceOnBand();
}

// The students of the panel's year, class and room, in the order of the
// class list: room, order number, gender when the school sorts by it, then
// the code as a number (zero-padded to 13 characters).
void TStudentCheckSheet::openClassRoom()
{
    // Closed before the SQL and the parameters change, as a second preparation finds the query
    // still open.
    QueryClassRoom->close();
    QStringList order{QStringLiteral("RoomID"), QStringLiteral("OrderNumber")};
    if (DM->GenderSorting != 0)
        order << QStringLiteral("GenderID");
    // As plain text "10" would sort before "9"; padded to 13 characters, 0000000000009 comes
    // before 0000000000010.
    order << DM->Dialect().zeroPadded(QStringLiteral("PersonCode"), 13);
    QueryClassRoom->setSql(
        {QStringLiteral("SELECT *"), QStringLiteral("FROM VRegClassRoom"),
         QStringLiteral("WHERE AcademicYear = :AcademicYear AND ClassID = :ClassID AND RoomID = :RoomID"),
         QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "))});
    // Values and names are paired by position, so the two arrays must keep the same order and the
    // loop's count must match them. The year is handed over as text, with the parameter typed as
    // SmallInt.
    const QVariant values[] = {Panel->EditYear->text(), Panel->EditClass->keyValue(),
                               Panel->EditRoom->keyValue()};
    const char *names[] = {"AcademicYear", "ClassID", "RoomID"};
    for (int i = 0; i < 3; ++i) {
        Param &param = QueryClassRoom->paramByName(QLatin1String(names[i]));
        param.setType(ParamType::SmallInt);
        param.setValue(values[i]);
    }
    QueryClassRoom->open();
}

// "ของนักเรียนชั้น" class, separator, room, the term (three blanks and its
// name, none for term 0), then the year; from the first student's row.
QString TStudentCheckSheet::classRoomLine() const
{
    // Moves the query although the method is const; it must be open by now. Class, room and year
    // are the same in every row, so the first one serves.
    QueryClassRoom->first();
    auto field = [](const Query *query, const char *name) {
        return query->fieldByName(QLatin1String(name))->asString();
    };
    // The drop-down's key decides, not its text, so whatever is displayed for term 0 stays off the
    // sheet.
    const QString term = Panel->EditTerm->keyValue().toInt() != 0
                             ? QStringLiteral("   ") + Panel->EditTerm->displayText()
                             : QString();
    // Class M1, separator /, room 2, no term and year 2567 give "ของนักเรียนชั้นM1/2   ปีการศึกษา
    // 2567".
    return QStringLiteral("ของนักเรียนชั้น") + field(QueryClassRoom, "ClassName") +
           field(QuerySchool, "Spliter") + field(QueryClassRoom, "RoomName") + term +
           QStringLiteral("   ปีการศึกษา ") + field(QueryClassRoom, "AcademicYear");
}

// ---------------------------------------------------------------- portrait

namespace
{

// 21 cells and a last one of 3.97 mm between the name column and 189.3 mm.
std::vector<double> portraitCells()
{
    constexpr double lastMm = 3.97;
    constexpr double endMm = 189.3;
    // The 21 equal cells share what is left after the name column and the last cell. Were
    // NameRightMm 100, each would be 85.33 / 21, about 4.06 mm, and the last edge would still fall
    // on 189.3.
    std::vector<double> widths(21, (endMm - TStudentCheckSheet::NameRightMm - lastMm) / 21);
    widths.push_back(lastMm);
    return widths;
}

} // namespace

TReportStudentCheck::TReportStudentCheck(QObject *owner) : TStudentCheckSheet(owner)
{
    // The cells are fixed from here on; a later change of paper moves only the items noted in
    // m_bandPlaces, not the grid.
    BuildBands(portraitCells());
}

void TReportStudentCheck::PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview)
{
    TStudentCheckSheet::PrepareReport(Params, Preview);
    // Read after the base class has set Panel and before QuickReportBeforePrint, which goes by
    // this flag.
    A4Paper = Panel->EditProA4->isChecked();
    QuickReportBeforePrint();
}

void TReportStudentCheck::QuickReportBeforePrint()
{
    QuickReport.page.paper = A4Paper ? ReportPaper::A4 : ReportPaper::Legal;
    // The base class placed the items for the paper set before. Legal is about 6 mm wider than A4,
    // so without this second pass the right-hand items and the centred lines would sit wrongly
    // after a change of paper.
    PlaceOnBand();
}
