/*
 * Produces the texts of the GPAX sheet and the SQL behind its area columns; running the query and
 * writing the cells are left to the caller. headers and row build the same columns in the same
 * order, so a change to one needs the same change in the other. areaAggregateSql names its results
 * Unit1 to Unit8 and by AreaGpaColumns, and row reads them back under those names. An area's place
 * in the two arrays ties its title, code and figures together.
 */
#include "grade_programs/GpaxWorkbook.h"

#include "grade_programs/Gpa57Files.h"
#include "platform/dataset/FieldValue.h"

namespace GpaxWorkbook
{

namespace
{

// The place k in this list stands for subject group k + 1 and the printed code 21 + k, so the
// order must not change.
const char *const AreaNames[] = {
    "ภาษาไทย",         "คณิตศาสตร์", "วิทยาศาสตร์และเทคโนโลยี", "สังคมศึกษา ศาสนา และวัฒนธรรม",
    "สุขศึกษาและพลศึกษา", "ศิลปะ",     "การงานอาชีพ",           "ภาษาต่างประเทศ"};
// Result column names in the same order as AreaNames: written as aliases by areaAggregateSql and
// read by row.
const char *const AreaGpaColumns[] = {"ThaiGPA",   "MathGPA", "ScienceGPA", "SocialGPA",
                                      "HealthGPA", "ArtGPA",  "JobGPA",     "EngGPA"};

QString text(const QSqlRecord &row, const char *name)
{
    return Gpa57Files::valueText(row.value(QString::fromLatin1(name)));
}

// The ratio written with ten decimals, its first four characters.
QString cutAverage(DatabaseKind kind, const QString &ratio)
{
    // Cutting text avoids rounding: 3.999 gives "3.99", where rounding to two decimals would give
    // 4.00. Four characters hold two decimals as long as one digit stands before the point.
    if (kind == DatabaseKind::SqlServer)
        return QStringLiteral("CAST(SubString(STR(%1, 11, 10), 1, 4) AS NVarChar(4))").arg(ratio);
    return QStringLiteral("substr(printf('%.10f', %1), 1, 4)").arg(ratio);
}

} // namespace

QStringList headers()
{
    // These 12 columns, three for each of the 8 areas and the 9 at the end make the 45 of the
    // sheet.
    QStringList h = {
        QStringLiteral("ชื่อสถานศึกษา"),  QStringLiteral("รหัสนักเรียน"),    QStringLiteral("คำนำหน้าชื่อ"),
        QStringLiteral("ชื่อนักเรียน"),    QStringLiteral("นามสกุลนักเรียน"), QStringLiteral("เพศ"),
        QStringLiteral("GPAX"),        QStringLiteral("PR"),           QStringLiteral("เลขประจำตัวประชาชน"),
        QStringLiteral("ปีการศึกษาที่จบ"), QStringLiteral("ภาคเรียนที่จบ"),   QStringLiteral("วันอนุมัติการจบ")};
    // The titles carry the codes (21) to (28), the same numbers that row writes into the code
    // cells.
    for (int k = 0; k < 8; ++k) {
        const QString area = QString::fromUtf8(AreaNames[k]) + QStringLiteral(" (%1)").arg(21 + k);
        h << QStringLiteral("รหัสกลุ่มสาระการเรียนรู้") + area << QStringLiteral("รวมหน่วยกิตกลุ่มสาระการเรียนรู้") + area
          << QStringLiteral("GPA กลุ่มสาระการเรียนรู้") + area;
    }
    h << QStringLiteral("รวมหน่วยกิตทั้งหมด") << QStringLiteral("วันเกิดนักเรียน (เรียงตาม ปี พ.ศ. เดือน วัน)")
      << QStringLiteral("เลขประจำตัวประชาชน บิดา") << QStringLiteral("ชื่อบิดา") << QStringLiteral("นามสกุลบิดา")
      << QStringLiteral("เลขประจำตัวประชาชน มารดา") << QStringLiteral("ชื่อมารดา")
      << QStringLiteral("นามสกุลมารดา") << QStringLiteral("รหัสหลักสูตร");
    return h;
}

QString areaAggregateSql(DatabaseKind kind)
{
    QStringList columns;
    // The credit totals follow CalCreditStudyStatus while the averages below follow CalGPAStatus,
    // so a grade can count in one and not in the other.
    for (int k = 1; k <= 8; ++k)
        columns << QStringLiteral("SUM(CASE WHEN s.SubjectGroupID = %1 AND g.CalCreditStudyStatus = 1"
                                  " THEN s.Credits ELSE 0.0 END) AS Unit%1")
                       .arg(k);
    // The average is weighted by credits: 1.5 credits with XCredit 4 and 1.0 with XCredit 3 give 9
    // / 2.5, written "3.60". The test for zero credits comes before the division and guards it.
    for (int k = 1; k <= 8; ++k) {
        const QString credits =
            QStringLiteral(
                "SUM(CASE WHEN s.SubjectGroupID = %1 AND g.CalGPAStatus = 1 THEN s.Credits ELSE 0 END)")
                .arg(k);
        const QString points = QStringLiteral("SUM(CASE WHEN s.SubjectGroupID = %1 AND g.CalGPAStatus = 1"
                                              " THEN s.Credits * g.XCredit ELSE 0 END)")
                                   .arg(k);
        // No transcript row gives a null sum and so an empty cell, not "0.00".
        columns << QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 = 0 THEN '0.00' ELSE %2 END AS %3")
                       .arg(credits, cutAverage(kind, points + QStringLiteral(" / ") + credits),
                            QString::fromLatin1(AreaGpaColumns[k - 1]));
    }
    // Without a GROUP BY the statement gives one row even when no transcript row matches; its sums
    // are then null.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM VRegTTranscript t"
                          " INNER JOIN RegMSubject s ON s.SubjectID = t.SubjectID"
                          " INNER JOIN RegBGrade g ON g.GradeID = t.GradeID"
                          " WHERE s.SubjectGroupID <> 9 AND t.PersonID = :PersonID"
                          " AND s.CurriculumID = :CurriculumID");
}

QString buddhistDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QString::number(date.year() + 543) + date.toString(QStringLiteral("MMdd"));
}

QStringList row(const QString &schoolName, const QSqlRecord &graduate, const QSqlRecord &areas,
                const QString &percentileRank, const GradeExportChoices &choices)
{
    // The cells follow the order of headers. Any gender text other than the one compared here, an
    // empty one included, gives " 2". Five terms write "1" and leave the approval date empty;
    // otherwise "2" and the date are written.
    QStringList cells = {schoolName,
                         text(graduate, "PersonCode"),
                         text(graduate, "PrefixName"),
                         text(graduate, "FirstName"),
                         text(graduate, "LastName"),
                         text(graduate, "GenderName") == QStringLiteral("ชาย") ? QStringLiteral(" 1")
                                                                               : QStringLiteral(" 2"),
                         text(graduate, "GPA"),
                         percentileRank,
                         text(graduate, "PID"),
                         QString::number(choices.academicYear),
                         choices.fiveTerms ? QStringLiteral("1") : QStringLiteral("2"),
                         choices.fiveTerms ? QString() : buddhistDate(choices.permitDate)};
    // Here k counts from 1, hence 20 + k for the code and k - 1 for the array. The code is written
    // even when the area record is empty and the two figures stay blank.
    for (int k = 1; k <= 8; ++k) {
        cells << QString::number(20 + k);
        cells << (areas.isEmpty() ? QString()
                                  : Gpa57Files::valueText(areas.value(QStringLiteral("Unit%1").arg(k))));
        cells << (areas.isEmpty()
                      ? QString()
                      : Gpa57Files::valueText(areas.value(QString::fromLatin1(AreaGpaColumns[k - 1]))));
    }
    // The birth date is parsed from its text; an invalid date ends as an empty cell through
    // buddhistDate.
    cells << text(graduate, "CreditTrue")
          << buddhistDate(
                 FieldValue::parseDateTime(graduate.value(QStringLiteral("BirthDate")).toString()).date());
    for (const char *name :
         {"FatherPID", "FatherFirstName", "FatherLastName", "MotherPID", "MotherFirstName", "MotherLastName"})
        cells << text(graduate, name);
    cells << QStringLiteral("1");
    return cells;
}

QString logLine(const QSqlRecord &graduate)
{
    return text(graduate, "PersonCode") + QLatin1Char(' ') + text(graduate, "PrefixName") +
           text(graduate, "FirstName") + QLatin1Char(' ') + text(graduate, "LastName");
}

} // namespace GpaxWorkbook
