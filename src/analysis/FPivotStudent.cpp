/*
 * Shows a pivot over the students of the year chosen in a spin box on the top strip. OpenFrame
 * sets the year and starts the read, Parameters hands the year to the query, and later changes of
 * the spin box go straight to ReloadData. Fields turns a table of names and captions into pivot
 * fields, choosing kind and summary by sets of names and by position in the table. The spin box
 * has to exist before rows are read, as Parameters uses it unchecked.
 */
#include "analysis/FPivotStudent.h"

#include "analysis/YearField.h"
#include "core/data/DataModule.h"

#include <QSet>
#include <QSpinBox>

TFramePivotStudent::TFramePivotStudent(QWidget *owner)
    : TFrameMasterPivot(Fields(),
                        QStringLiteral("SELECT * FROM VRegPivotStudent WHERE AcademicYear = :AcademicYear"),
                        QStringLiteral("นักเรียน"), owner)
{
    setObjectName(QStringLiteral("FramePivotStudent"));
    EditYear = AddYearField(TopStrip(), this);
}

// Can run again for the same frame: Qt::UniqueConnection refuses a second identical connection, so
// one change of the year does not come to reload the rows twice over.
void TFramePivotStudent::OpenFrame(int PermitID)
{
    // On refusal nothing below runs: the year stays as it was, no rows are read and the spin box
    // is not connected here.
    if (!OpenWorkFrame(PermitID, nullptr))
        return;
    EditYear->setValue(DM->AcademicYear);
    // Has to follow setValue, since Parameters() takes the year from the field. The explicit call
    // is needed too: at the first opening nothing is connected yet, and a spin box set to the
    // value it already holds emits no signal.
    ReloadData();
    // Connected only now: the value set above reads the rows once.
    connect(EditYear, &QSpinBox::valueChanged, this, &TFramePivotStudent::ReloadData, Qt::UniqueConnection);
    EditYear->setFocus();
}

QVariantMap TFramePivotStudent::Parameters() const
{
    // The key is the placeholder :AcademicYear of the constructor's query without its colon;
    // rename both together.
    return {{QStringLiteral("AcademicYear"), EditYear->value()}};
}

QVector<PivotField> TFramePivotStudent::Fields()
{
    // The order matters: a field placed after PP1SET becomes a plain sum unless it is Age or
    // stands in wholeSums. A new field placed before it needs an entry in one of the sets below to
    // get a summary other than the default.
    static const char *const fields[][2] = {
        {"PersonCode", "รหัส"},
        {"PrefixName", "คำนำหน้า"},
        {"FirstName", "ชื่อ"},
        {"LastName", "สกุล"},
        {"NickName", "ชื่อเล่น"},
        {"GenderName", "เพศ"},
        {"BloodName", "หมู่เลือด"},
        {"PID", "เลขประชาชน"},
        {"BirthDate", "วันเกิด"},
        {"Age", "อายุ"},
        {"NationName", "สัญชาติ"},
        {"LineageName", "เชื้อชาติ"},
        {"ReligionName", "ศาสนา"},
        {"HomeCode", "รหัสประจำบ้าน(ปัจจุบัน)"},
        {"HomeNo", "บ้านเลขที่(ปัจจุบัน)"},
        {"GroupNo", "หมู่ที่(ปัจจุบัน)"},
        {"Soi", "ซอย(ปัจจุบัน)"},
        {"Road", "ถนน(ปัจจุบัน)"},
        {"TambonName", "ตำบล(ปัจจุบัน)"},
        {"DistrictName", "อำเภอ(ปัจจุบัน)"},
        {"ProvinceName", "จังหวัด(ปัจจุบัน)"},
        {"PostCode", "รหัสไปรษณีย์(ปัจจุบัน)"},
        {"RHomeCode", "รหัสประจำบ้าน(ทะเบียน)"},
        {"RHomeNo", "บ้านเลขที่(ทะเบียน)"},
        {"RGroupNo", "หมู่ที่(ทะเบียน)"},
        {"RSoi", "ซอย(ทะเบียน)"},
        {"RRoad", "ถนน(ทะเบียน)"},
        {"RTambonName", "ตำบล(ทะเบียน)"},
        {"RDistrictName", "อำเภอ(ทะเบียน)"},
        {"RProvinceName", "จังหวัด(ทะเบียน)"},
        {"RPostCode", "รหัสไปรษณีย์(ทะเบียน)"},
        {"Tel", "โทร"},
        {"Mobile", "มือถือ"},
        {"Email", "e-mail"},
        {"ClassSName", "ชั้น"},
        {"RoomName", "ห้อง"},
        {"CurriculumName", "หลักสูตร"},
        {"MajorName", "แผนการเรียน"},
        {"OldSchoolName", "โรงเรียนเดิม"},
        {"OldSchoolProvinceName", "จังหวัดโรงเรียนเดิม"},
        {"OldSchoolClassName", "ชั้นเรียนเดิม"},
        {"OldGPA", "GPA โรงเรียนเดิม"},
        {"CreditEarned", "หน่วยกิตที่โอนจากโรงเรียนเดิม"},
        {"Tall", "สูง"},
        {"Weight", "หนัก"},
        {"Talent", "ความสามารถ"},
        {"CrippleName", "ความพิการ"},
        {"EntranceName", "การเข้าศึกษา"},
        {"Brother", "พี่น้อง"},
        {"StudyBrother", "พี่น้องที่เรียนอยู่"},
        {"FatherPrefixName", "คำนำหน้าบิดา"},
        {"FatherFirstName", "ชื่อบิดา"},
        {"FatherLastName", "สกุลบิดา"},
        {"FatherPID", "เลขประชาชนบิดา"},
        {"FatherTel", "โทรศัพท์บิดา"},
        {"MotherPrefixName", "คำนำหน้ามารดา"},
        {"MotherFirstName", "ชื่อมารดา"},
        {"MotherLastName", "สกุลมารดา"},
        {"MotherPID", "เลขประชาชนมารดา"},
        {"MotherTel", "โทรศัพท์มารดา"},
        {"GuardianPrefixName", "คำนำหน้าผู้ปกครอง"},
        {"GuardianFirstName", "ชื่อผู้ปกครอง"},
        {"GuardianLastName", "สกุลผู้ปกครอง"},
        {"GuardianPID", "เลขประชาชนผู้ปกครอง"},
        {"GuardianTel", "โทรศัพท์ผู้ปกครอง"},
        {"RelationName", "ความสัมพันธ์"},
        {"PP1SET", "ชุดที่ ปพ.1"},
        {"PP1NO", "เลขที่ ปพ.1"},
        {"CauseName", "สาเหตุที่ออก"},
        {"PP4NO", "เลขที่ปพ.4"},
        {"ThaiScore", "O-NETไทย"},
        {"MathScore", "O-NETคณิต"},
        {"ScienceScore", "O-NETวิทย์"},
        {"SocialScore", "O-NETสังคม"},
        {"HealthScore", "O-NETสุขศึกษา"},
        {"ArtScore", "O-NETศิลปะ"},
        {"JobScore", "O-NETการงาน"},
        {"EngScore", "O-NETอังกฤษ"},
        {"ONetGPA", "O-NETผลรวม"},
    };
    // Summed like plainSums, but wholeNumbers keeps the value PivotField starts with.
    static const QSet<QString> wholeSums = {"Tall", "Weight", "Brother", "StudyBrother"};
    // Summed and shown as they are, without the thousands format; so is every field from PP1SET on.
    static const QSet<QString> plainSums = {
        "PrefixName",         "NickName",           "LineageName",
        "HomeCode",           "PostCode",           "RHomeCode",
        "RPostCode",          "MajorName",          "OldSchoolProvinceName",
        "OldSchoolClassName", "CreditEarned",       "Talent",
        "FatherPrefixName",   "FatherTel",          "MotherPrefixName",
        "MotherTel",          "GuardianPrefixName", "GuardianTel"};
    // Decides only the kind, apart from the summary: GroupNo is a number, yet it is in neither sum
    // set and keeps the default summary.
    static const QSet<QString> numbers = {"Age",       "GroupNo",      "RGroupNo",     "Tall",
                                          "Weight",    "Brother",      "StudyBrother", "ThaiScore",
                                          "MathScore", "ScienceScore", "SocialScore",  "HealthScore",
                                          "ArtScore",  "JobScore",     "EngScore",     "ONetGPA"};
    QVector<PivotField> result;
    // Turns true at PP1SET and stays true for the rest of the loop. CauseName, further down, is
    // therefore summed without being named in a set, while OldGPA, further up and in no set, keeps
    // the default summary.
    bool fromPp1Set = false;
    for (const auto &[name, caption] : fields) {
        PivotField field;
        field.name = QLatin1String(name);
        // The captions are Thai text in plain char strings, so they are decoded as UTF-8; the
        // names are ASCII, for which Latin-1 is enough.
        field.caption = QString::fromUtf8(caption);
        fromPp1Set = fromPp1Set || field.name == QLatin1String("PP1SET");
        if (field.name == QLatin1String("BirthDate"))
            field.kind = PivotField::Kind::Date;
        else if (numbers.contains(field.name))
            field.kind = PivotField::Kind::Number;
        // The first match wins, and a field that meets no branch keeps PivotField's own summary.
        // Weight stops at wholeSums; ThaiScore falls through to the last branch because it comes
        // after PP1SET.
        if (field.name == QLatin1String("Age")) {
            field.summary = PivotSummary::Average;
        } else if (wholeSums.contains(field.name)) {
            field.summary = PivotSummary::Sum;
        } else if (fromPp1Set || plainSums.contains(field.name)) {
            field.summary = PivotSummary::Sum;
            field.wholeNumbers = false;
        }
        result.append(field);
    }
    return result;
}
