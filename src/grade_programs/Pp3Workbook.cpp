/*
 * Supplies the texts of a graduation roster sheet: its name, its titles, the query for its
 * graduates and the cells made from each record. The record readers look values up by the column
 * names and aliases that graduatesSql selects, so renaming one there means renaming it in row,
 * missingValues and logLine too. Titles and cells are matched by position alone. Nothing is kept
 * between calls; the caller runs the query and passes the records in.
 */
#include "grade_programs/Pp3Workbook.h"

#include "grade_programs/Gpa57Files.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/text/NumberText.h"

#include <QLocale>

namespace Pp3Workbook
{

namespace
{

QString text(const QSqlRecord &row, const char *name)
{
    return Gpa57Files::valueText(row.value(QString::fromLatin1(name)));
}

// A credit sum with two decimals; no GPA row counts as no credits.
QString credits(const QSqlRecord &row, const char *name)
{
    return NumberText::fixed(row.value(QString::fromLatin1(name)).toDouble(), 2);
}

} // namespace

QString sheetName(int academicYear)
{
    return QStringLiteral("PP3_") + QString::number(academicYear);
}

QStringList titles()
{
    // The order is the sheet's column order, and row() must list its cells in the same one. The
    // 25th title heads the hand-written remark, and the 26th heads the cell filled from RemarkPP3.
    return {QStringLiteral("ลำดับที่"),
            QStringLiteral("เลขประจำตัวนักเรียน"),
            QStringLiteral("เลขประจำตัวประชาชน"),
            QStringLiteral("ชุดที่ ปพ.1"),
            QStringLiteral("เลขที่ ปพ.1"),
            QStringLiteral("เลขที่ ปพ.2"),
            QStringLiteral("คำนำหน้า"),
            QStringLiteral("ชื่อ"),
            QStringLiteral("ชื่อสกุล"),
            QStringLiteral("เกิดวันที่"),
            QStringLiteral("เดือนเกิด"),
            QStringLiteral("ปี พ.ศ. เกิด"),
            QStringLiteral("คำนำหน้าบิดา"),
            QStringLiteral("ชื่อบิดา"),
            QStringLiteral("สกุลบิดา"),
            QStringLiteral("คำนำหน้ามารดา"),
            QStringLiteral("ชื่อมารดา"),
            QStringLiteral("สกุลมารดา"),
            QStringLiteral("หน่วยกิตที่เรียน"),
            QStringLiteral("หน่วยกิตที่ได้"),
            QStringLiteral("ผลการเรียนเฉลี่ยตลอดหลักสูตร"),
            QStringLiteral("ผลการประเมินการอ่านคิดวิเคราะห์ และเขียน"),
            QStringLiteral("ผลการประเมินคุณลักษณะอันพึงประสงค์"),
            QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียน"),
            QStringLiteral("หมายเหตุ"),
            QStringLiteral("  อื่นๆ (กรณีที่ไม่มีหลักฐาน) ระบุลำดับคอลัมภ์ที่พบว่าไม่มี")};
}

QString graduatesSql(DatabaseKind kind)
{
    // The inner join drops an education record whose person does not exist, while the left joins
    // only leave nulls. The aliases keep the three prefix names and the two assessment names apart
    // in the record. The GPA row is matched on the curriculum as well as the person, so grades
    // from another curriculum are not picked up. Padding the code to 13 places sorts "9" before
    // "10", and the plain code after it settles the order of codes that pad alike, such as "9" and
    // "09".
    return QStringLiteral(
               "SELECT e.PP1SET, e.PP1NO, e.RemarkPP3, p.PersonCode, p.PID, p.FirstName, p.LastName, "
               "p.BirthDate,"
               " pf.PrefixName, s.FatherFirstName, s.FatherLastName, s.MotherFirstName, s.MotherLastName,"
               " fpf.PrefixName AS FatherPrefixName, mpf.PrefixName AS MotherPrefixName,"
               " g.CreditAll, g.CreditTrue, g.GPA, la.AssessName AS LAssessName, qa.AssessName AS "
               "QAssessName,"
               " ad.DecisionName AS AAssessName"
               " FROM RegTEducation e"
               " INNER JOIN ComMPerson p ON p.PersonID = e.PersonID"
               " LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID"
               " LEFT JOIN RegMStudent s ON s.PersonID = e.PersonID"
               " LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID"
               " LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID"
               " LEFT JOIN VRegGPAPerson g ON g.PersonID = e.PersonID AND g.CurriculumID = e.CurriculumID"
               " LEFT JOIN RegBAssess la ON la.AssessID = e.AssessLiteratureID"
               " LEFT JOIN RegBAssess qa ON qa.AssessID = e.AssessQualityID"
               " LEFT JOIN RegBDecision ad ON ad.DecisionID = e.AssessActivityID"
               " WHERE e.CurriculumID = :CurriculumID AND e.PermitDate = :PermitDate ORDER BY ") +
           SqlDialect::forKind(kind).zeroPadded(QStringLiteral("p.PersonCode"), 13) +
           QStringLiteral(", p.PersonCode");
}

QStringList row(int number, const QSqlRecord &g)
{
    // A birth date that cannot be read gives an invalid date, which leaves the day, month and year
    // cells empty.
    const QDate birth = FieldValue::parseDateTime(g.value(QStringLiteral("BirthDate")).toString()).date();
    // A fixed locale keeps the month names Thai whatever the language of the computer.
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    // The running number fills both the first and the sixth column. A birth date of 5 March 2007
    // becomes "5", the Thai month name and "2550", the year being 2007 + 543.
    return {QString::number(number),
            text(g, "PersonCode"),
            text(g, "PID"),
            text(g, "PP1SET"),
            text(g, "PP1NO"),
            QString::number(number),
            text(g, "PrefixName"),
            text(g, "FirstName"),
            text(g, "LastName"),
            birth.isValid() ? QString::number(birth.day()) : QString(),
            birth.isValid() ? thai.monthName(birth.month(), QLocale::LongFormat) : QString(),
            birth.isValid() ? QString::number(birth.year() + 543) : QString(),
            text(g, "FatherPrefixName"),
            text(g, "FatherFirstName"),
            text(g, "FatherLastName"),
            text(g, "MotherPrefixName"),
            text(g, "MotherFirstName"),
            text(g, "MotherLastName"),
            credits(g, "CreditAll"),
            credits(g, "CreditTrue"),
            text(g, "GPA"),
            text(g, "LAssessName"),
            text(g, "QAssessName"),
            text(g, "AAssessName"),
            QString(),
            text(g, "RemarkPP3")};
}

QStringList missingValues(const QSqlRecord &g)
{
    QStringList missing;
    // The names repeat the titles of columns G, V, W and X, so a reported gap can be found on the
    // sheet; keep them equal to titles().
    const QList<QPair<const char *, QString>> needed = {
        {"PrefixName", QStringLiteral("คำนำหน้า")},
        {"LAssessName", QStringLiteral("ผลการประเมินการอ่านคิดวิเคราะห์ และเขียน")},
        {"QAssessName", QStringLiteral("ผลการประเมินคุณลักษณะอันพึงประสงค์")},
        {"AAssessName", QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียน")}};
    // Only a null counts as missing, which is what a left join without a match gives; an empty
    // text in the database is not reported.
    for (const auto &[column, name] : needed)
        if (g.value(QString::fromLatin1(column)).isNull())
            missing << name;
    return missing;
}

QString logLine(const QSqlRecord &g)
{
    // The spaces are added in any case, so an empty first name leaves two in a row.
    return text(g, "PersonCode") + QLatin1Char(' ') + text(g, "FirstName") + QLatin1Char(' ') +
           text(g, "LastName");
}

} // namespace Pp3Workbook
