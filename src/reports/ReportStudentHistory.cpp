/*
 * Prints student records as three framed boxes of captions and dotted lines, laid out by one loop
 * from tables of pairs. The constructor creates the queries and builds the bands once, because the
 * printed items keep pointers to those queries. PrepareReport then settles the curriculum,
 * rewrites the student statement for one person or a whole room, and opens it as the detail query.
 * Before a detail band prints, DetailBand1BeforePrint turns the current row's dates into captions,
 * while the other values are bound to their fields directly.
 */
#include "reports/ReportStudentHistory.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ThaiDate.h"
#include "reports/FParamsPersonClassRoom.h"

#include <QFontMetricsF>

namespace
{

using ReportUnits::fromMm;
using ReportUnits::rectMm;

// One "label ....value" pair of a sheet line. A pair without a field is a
// heading: bold, without a dotted leader. A field named "QRL..." is a text
// the report computes for each student. A pair starts where the previous one
// ends unless it names its own left edge.
struct Pair {
    QString caption;
    QString field;
    // Length of the dotted leader in millimetres. The text box starts 1 mm further right and is 1
    // mm narrower, so both end at the same point. Headings leave it 0.
    double valueMm = 0;
    // Measured from the band's left edge. A negative value means "follow on", so 0 would be a real
    // position at the edge.
    double leftMm = -1;
};
using Line = QList<Pair>;

// With 6, 7 and 12 lines the boxes come out 52, 60 and 100 mm high, with tops at 2, 57 and 120 mm.
// The last one ends at 220 mm of the 226.5 mm detail band, so one more line of 8 mm would run past
// it.
constexpr double LineMm = 8.0;     // the pitch of the sheet's lines
constexpr double TextMm = 6.0;     // the height of a text box
constexpr double LeaderMm = 5.4;   // the dotted leader, from the top of its line
constexpr double BoxPadMm = 2.0;   // inside a box, above the first and below the last line
constexpr double BoxGapMm = 3.0;   // between the boxes
constexpr double FirstBoxMm = 2.0; // the first box's top edge in the band
constexpr double PairGapMm = 2.0;  // between a value and the next label
constexpr double BandWidthMm = 190.0;

// Only the value widths are chosen here, as captions are measured when the band is built. Lines
// are not wrapped, so captions, values and gaps together must stay within the band's width. A
// "QRL..." name must also be a key of the table in BuildDetail, or it would be bound as a query
// field.
const QList<Line> PersonBox = {
    {{"ชื่อ", "FirstName", 50}, {"นามสกุล", "LastName", 55}, {"เลขประจำตัว", "PersonCode", 25}},
    {{"เลขประจำตัวประชาชน", "PID", 35},
     {"เกิดวันที่", "QRLDay", 10},
     {"เดือน", "QRLMonth", 28},
     {"พ.ศ. ", "QRLYear", 16}},
    {{"สัญชาติ", "NationName", 40}, {"ศาสนา", "ReligionName", 40}, {"หมู่เลือด", "BloodName", 20}},
    {{"ชื่อบิดา", "FatherFirstName", 42}, {"นามสกุล", "FatherLastName", 45}, {"เลขประชาชน", "FatherPID", 32}},
    {{"ชื่อมารดา", "MotherFirstName", 40}, {"นามสกุล", "MotherLastName", 45}, {"เลขประชาชน", "MotherPID", 32}},
    {{"ชื่อผู้ปกครอง", "GuardianFirstName", 35},
     {"นามสกุล", "GuardianLastName", 45},
     {"เลขประชาชน", "GuardianPID", 32}},
};

// The same columns appear twice: with a leading R for the address of the house registration,
// without it for the present one. Both house codes start at 60 mm, so they line up under headings
// of different length.
const QList<Line> AddressBox = {
    {{"ที่อยู่ตามทะเบียนบ้าน", ""}, {"รหัสประจำบ้าน", "RHomeCode", 35, 60}},
    {{"ที่อยู่", "RHomeNo", 45}, {"หมู่ที่", "RGroupNo", 12}, {"ซอย", "RSoi", 35}, {"ถนน", "RRoad", 35}},
    {{"ตำบล", "RTambonName", 35},
     {"อำเภอ", "RDistrictName", 35},
     {"จังหวัด", "RProvinceName", 35},
     {"ไปรษณีย์", "RPostCode", 15}},
    {{"ที่อยู่ปัจจุบัน", ""}, {"รหัสประจำบ้าน", "HomeCode", 35, 60}},
    {{"ที่อยู่", "HomeNo", 45}, {"หมู่ที่", "GroupNo", 12}, {"ซอย", "Soi", 35}, {"ถนน", "Road", 35}},
    {{"ตำบล", "TambonName", 35},
     {"อำเภอ", "DistrictName", 35},
     {"จังหวัด", "ProvinceName", 35},
     {"ไปรษณีย์", "PostCode", 15}},
    {{"โทรศัพท์", "Tel", 40}, {"มือถือ", "Mobile", 40}, {"อีเมล์", "Email", 55}},
};

// The decisions line up in one column on the results lines.
constexpr double DecisionMm = 125;

// A decision starting at 125 mm with a 40 mm value leaves 25 mm for its label before the band's
// 190 mm are used up. The text to its left has to end before 125 mm, since a fixed left edge
// ignores what came before it.
const QList<Line> EducationBox = {
    {{"การศึกษา", ""}},
    {{"วันที่เข้าศึกษา", "QRLStartDate", 22},
     {"แผนการเรียน", "MajorName", 35},
     {"ปพ.1 ชุดที่", "PP1SET", 15},
     {"ปพ.1 เลขที่", "PP1NO", 15}},
    {{"วันที่อนุมัติจบ", "QRLPermitDate", 22}, {"วันที่จบ", "QRLEndDate", 22}, {"สาเหตุที่ออก", "CauseName", 50}},
    {{"การเข้าศึกษา", "EntranceName", 30},
     {"โรงเรียนเดิม", "OldSchoolName", 50},
     {"จังหวัด", "OldSchoolProvinceName", 28}},
    {{"ชั้นปีสุดท้าย", "OldSchoolClassName", 30}, {"GPA", "OldGPA", 15}},
    {{"สรุปผลการเรียน", ""}},
    {{"1. ผลการประเมินรายวิชาพื้นฐาน", ""}, {"ผลการตัดสิน", "DecisionSubjectNormalName", 40, DecisionMm}},
    {{"ผลการประเมินรายวิชาเพิ่มเติม(เฉพาะมัธยม)", ""}, {"ผลการตัดสิน", "DecisionSubjectExtendName", 40, DecisionMm}},
    {{"2. ผลการประเมินการอ่าน คิดวิเคราะห์และเขียน", "AssessLiteratureName", 25},
     {"ผลการตัดสิน", "DecisionLiteratureName", 40, DecisionMm}},
    {{"3. ผลการประเมินคุณลักษณะอันพึงประสงค์", "AssessQualityName", 25},
     {"ผลการตัดสิน", "DecisionQualityName", 40, DecisionMm}},
    {{"4. ผลการประเมินกิจกรรมพัฒนาผู้เรียน", "AssessActivityName", 25},
     {"ผลการตัดสิน", "DecisionActivityName", 40, DecisionMm}},
    {{"หมายเหตุ", "Remark", 160}},
};

// The labels of the lines use the default size 0, while captionMm measures them with the report
// font's family and size. Both have to come to the same font, or the measured widths no longer fit
// the printed captions.
ReportFontSpec boldFont(double pixelSize = 0)
{
    ReportFontSpec font;
    font.bold = true;
    font.pixelSize = pixelSize;
    return font;
}

// The width a bold caption takes in the report's font, in millimetres.
double captionMm(const QString &caption, const QString &family, double pixelSize)
{
    ReportFontSpec font = boldFont(pixelSize);
    font.family = family;
    return ReportUnits::toMm(QFontMetricsF(ReportFonts::font(font)).horizontalAdvance(caption));
}

// A date printed "d/M/" and the Buddhist-era year; empty for none.
QString shortThaiDate(const Field *field)
{
    return field->isNull() ? QString()
                           : ThaiDate::format(field->asDateTime().date(), QStringLiteral("d/M/yyyy"));
}

} // namespace

TReportStudentHistory::TReportStudentHistory(QObject *owner) : TFrameMasterReport(owner)
{
    // Every use of DM in this constructor allows for a null one, so the layout can be built
    // without a data module; the school's name parts are then joined with a plain +.
    DbConnection *connection = DM ? DM->DBConnection.get() : nullptr;
    const QString schoolName = DM ? DM->Dialect().concat(QStringLiteral("ComMSchool.SchooPrefix"),
                                                         QStringLiteral("ComMSchool.SchoolName"))
                                  : QStringLiteral("ComMSchool.SchooPrefix+ComMSchool.SchoolName");
    QuerySchool = new Query(connection, this);
    QuerySchool->setSql(
        {QStringLiteral("SELECT %1 AS FullSchoolName").arg(schoolName), QStringLiteral("FROM ComMSchool")});
    QuerySchool->setReadOnly(true);

    QueryPersonCurriculum = new Query(connection, this);
    // An aggregate without GROUP BY returns one row even when the person has no education rows;
    // its value is then null.
    QueryPersonCurriculum->setSql({QStringLiteral("SELECT MAX(CurriculumID) As LastCurriculumID"),
                                   QStringLiteral("FROM RegTEducation"),
                                   QStringLiteral("WHERE PersonID = :PersonID")});
    QueryPersonCurriculum->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
    QueryPersonCurriculum->setReadOnly(true);

    // The statement waits for PrepareReport because it depends on the panel's choice. The object
    // has to exist before BuildDetail, which hands its pointer to the data items.
    QueryStudentHistory = new Query(connection, this);
    QueryStudentHistory->setReadOnly(true);
    QuickReport.setDetailQuery(QueryStudentHistory);

    BuildPageHeader();
    BuildDetail();
}

void TReportStudentHistory::BuildPageHeader()
{
    // The school's name takes 0 to 10 mm and the title 11 to 19 mm, which leaves 1 mm before the
    // detail band.
    ReportBand &header = QuickReport.addBand(BandKind::PageHeader, fromMm(20));
    auto *school = header.add<ReportDataText>(rectMm(0, 0, BandWidthMm, 10), QuerySchool,
                                              QStringLiteral("FullSchoolName"));
    school->setFont(boldFont(29));
    school->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *title = header.add<ReportLabel>(rectMm(0, 11, BandWidthMm, 8), QStringLiteral("ประวัตินักเรียน"));
    title->setFont(boldFont(24));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TReportStudentHistory::BuildDetail()
{
    ReportBand &detail = QuickReport.addBand(BandKind::Detail, fromMm(DetailHeightMm));
    const QString family = QuickReport.font.family;
    const double size = QuickReport.font.pixelSize;
    // Leads from a field name in the tables to the member that keeps its label. All six names must
    // occur in the tables, since DetailBand1BeforePrint uses the six members without testing them.
    const QHash<QString, ReportLabel **> computed = {{QStringLiteral("QRLDay"), &QRLDay},
                                                     {QStringLiteral("QRLMonth"), &QRLMonth},
                                                     {QStringLiteral("QRLYear"), &QRLYear},
                                                     {QStringLiteral("QRLStartDate"), &QRLStartDate},
                                                     {QStringLiteral("QRLPermitDate"), &QRLPermitDate},
                                                     {QStringLiteral("QRLEndDate"), &QRLEndDate}};

    double top = FirstBoxMm;
    for (const QList<Line> *box : {&PersonBox, &AddressBox, &EducationBox}) {
        const double height = BoxPadMm * 2 + LineMm * box->size();
        detail.add<ReportShape>(rectMm(0, top, BandWidthMm, height), ReportShape::Kind::Frame);
        double lineTop = top + BoxPadMm;
        for (const Line &line : *box) {
            double left = 3;
            for (const Pair &pair : line) {
                // A pair's own edge replaces the running position, and the pairs after it continue
                // from there.
                if (pair.leftMm >= 0)
                    left = pair.leftMm;
                // The extra millimetre keeps the leader clear of the caption's last letter.
                const double labelMm = captionMm(pair.caption, family, size) + 1;
                auto *label = detail.add<ReportLabel>(rectMm(left, lineTop, labelMm, TextMm), pair.caption);
                label->setFont(boldFont());
                left += labelMm;
                // Leaving here also skips the gap after a value, so a pair that follows a heading
                // needs its own left edge; the tables give it one each time.
                if (pair.field.isEmpty())
                    continue;
                // The leader's box is 0.4 mm high and centred on 5.4 mm, so it runs from 5.2 to
                // 5.6 mm, near the bottom of the 6 mm text box.
                detail.add<ReportShape>(rectMm(left, lineTop + LeaderMm - 0.2, pair.valueMm, 0.4),
                                        ReportShape::Kind::HorizontalLine, Qt::DotLine);
                const QRectF valueBox = rectMm(left + 1, lineTop, pair.valueMm - 1, TextMm);
                if (auto slot = computed.find(pair.field); slot != computed.end())
                    **slot = detail.add<ReportLabel>(valueBox);
                else
                    detail.add<ReportDataText>(valueBox, QueryStudentHistory, pair.field);
                // For the first pair of the person box, with a caption w mm wide, the value starts
                // at 3 + w + 1 mm and the next label at w + 56 mm (50 for the value, 2 for the
                // gap).
                left += pair.valueMm + PairGapMm;
            }
            lineTop += LineMm;
        }
        top += height + BoxGapMm;
    }
    // The hook leaves the print flag alone, so it suppresses no student's sheet.
    detail.beforePrint = [this](ReportBand &, bool &) { DetailBand1BeforePrint(); };
}

int TReportStudentHistory::StudentCurriculum(int personId)
{
    // Closed first so that the statement runs again with the new person.
    QueryPersonCurriculum->close();
    QueryPersonCurriculum->paramByName(QStringLiteral("PersonID")).setAsInteger(personId);
    QueryPersonCurriculum->open();
    const int curriculum =
        QueryPersonCurriculum->fieldByName(QStringLiteral("LastCurriculumID"))->asInteger();
    // The number has been copied out by now, so closing the query does not affect the result.
    QueryPersonCurriculum->close();
    return curriculum;
}

void TReportStudentHistory::PrepareReport(TFrameMasterParams *Params, ReportPreview *preview)
{
    TFrameMasterReport::PrepareReport(Params, preview);
    // Opened at the first preparation and left open, so later ones do not fetch the school again.
    if (!QuerySchool->isActive())
        QuerySchool->open();

    auto *panel = qobject_cast<TFrameParamsPersonClassRoom *>(Params);
    const bool onePerson = panel->EditPrintPerson->isChecked();
    // Remains 0 when the chosen class is not in the panel's list; the student query is still
    // opened, with that value.
    int curriculum = 0;
    if (onePerson) {
        curriculum = StudentCurriculum(panel->PersonID);
    } else if (panel->QueryBClass->locate(QStringLiteral("ClassID"), panel->EditClass->keyValue())) {
        // The field is that of the chosen class because locate has just moved the panel's query to
        // its row.
        curriculum = panel->QueryBClass->fieldByName(QStringLiteral("CurriculumID"))->asInteger();
    }

    QueryStudentHistory->close();
    if (onePerson) {
        QueryStudentHistory->setSql(
            {QStringLiteral("SELECT *"), QStringLiteral("FROM VRegStudentHistory"),
             QStringLiteral("WHERE CurriculumID = :CurriculumID AND PersonID = :PersonID")});
        QueryStudentHistory->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
        QueryStudentHistory->paramByName(QStringLiteral("PersonID")).setAsInteger(panel->PersonID);
    } else {
        // The room's own order number decides first; gender, if switched on, and the student
        // number only separate equal order numbers.
        QStringList order = {QStringLiteral("RegTClassRoom.OrderNumber")};
        if (DM && DM->GenderSorting != 0)
            order << QStringLiteral("ComMPerson.GenderID");
        // Student numbers are compared as text, where "10" would come before "9". Padded to 13
        // characters, 9 sorts ahead of 10.
        order << (DM ? DM->Dialect().zeroPadded(QStringLiteral("VRegStudentHistory.PersonCode"), 13)
                     : QStringLiteral("VRegStudentHistory.PersonCode"));
        // Selects the view's columns alone, since a bare * would also bring in those of the two
        // joined tables, PersonID among them. The room table limits the sheets to its students of
        // that year.
        QueryStudentHistory->setSql(
            {QStringLiteral("SELECT VRegStudentHistory.*"), QStringLiteral("FROM VRegStudentHistory"),
             QStringLiteral("  INNER JOIN ComMPerson ON ComMPerson.PersonID = VRegStudentHistory.PersonID"),
             QStringLiteral(
                 "  INNER JOIN RegTClassRoom ON RegTClassRoom.PersonID = VRegStudentHistory.PersonID"),
             QStringLiteral("WHERE VRegStudentHistory.CurriculumID = :CurriculumID"),
             QStringLiteral("  AND RegTClassRoom.AcademicYear = :AcademicYear"),
             QStringLiteral("  AND RegTClassRoom.ClassID = :ClassID AND RegTClassRoom.RoomID = :RoomID"),
             QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "))});
        // An empty class or room choice becomes 0 through toInt.
        const QList<std::pair<QString, int>> room = {
            {QStringLiteral("AcademicYear"), panel->EditYear->value()},
            {QStringLiteral("ClassID"), panel->EditClass->keyValue().toInt()},
            {QStringLiteral("RoomID"), panel->EditRoom->keyValue().toInt()}};
        for (const auto &[name, value] : room) {
            QueryStudentHistory->paramByName(name).setType(ParamType::SmallInt);
            QueryStudentHistory->paramByName(name).setAsSmallInt(value);
        }
    }
    // Both statements contain this parameter, so it is set once after the branches; setSql must
    // come first, as it brings in the parameter names.
    QueryStudentHistory->paramByName(QStringLiteral("CurriculumID")).setType(ParamType::SmallInt);
    QueryStudentHistory->paramByName(QStringLiteral("CurriculumID")).setAsSmallInt(curriculum);
    QueryStudentHistory->open();
}

void TReportStudentHistory::DetailBand1BeforePrint()
{
    const Field *birth = QueryStudentHistory->fieldByName(QStringLiteral("BirthDate"));
    // A missing birth date becomes an invalid QDate, which the month and year captions test for
    // and then stay blank.
    const QDate birthDate = birth->isNull() ? QDate() : birth->asDateTime().date();
    QRLDay->setCaption(ThaiDate::format(birthDate, QStringLiteral("d")));
    QRLMonth->setCaption(birthDate.isValid() ? ThaiDate::longMonthName(birthDate.month()) : QString());
    // The Buddhist era runs 543 years ahead, so a birth in 2010 prints as 2553.
    QRLYear->setCaption(birthDate.isValid() ? QString::number(ThaiDate::buddhistYear(birthDate)) : QString());
    QRLStartDate->setCaption(shortThaiDate(QueryStudentHistory->fieldByName(QStringLiteral("StartDate"))));
    QRLPermitDate->setCaption(shortThaiDate(QueryStudentHistory->fieldByName(QStringLiteral("PermitDate"))));
    QRLEndDate->setCaption(shortThaiDate(QueryStudentHistory->fieldByName(QStringLiteral("EndDate"))));
}
