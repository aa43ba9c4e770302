// The rules of the GPA program's school, student, subject and result lines.

#include "grade_programs/Gpa57Files.h"
#include "platform/text/Cp874Codec.h"

#include <QSqlField>
#include <gtest/gtest.h>

namespace
{

// Builds the record in the map's sorted key order, not in the order a test writes its values, so
// column positions carry no meaning here. A field takes the type of its value, which lets a null
// string stay a string column.
QSqlRecord recordOf(const QVariantMap &values)
{
    QSqlRecord record;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        record.append(field);
    }
    return record;
}

TEST(Gpa57Files, ComputedYearsFollowTheLevelOfTheClass)
{
    // The rows imply three levels: classes 4 to 9, 10 to 12 and 13 to 15. For class 10 in 2566 the
    // last class is 12, so graduation is 2566 + 12 - 10 = 2568 and entry is 2566 + 10 - 10 = 2566.
    struct Case {
        int classId, graduation, entry;
    } cases[] = {{9, 2566, 2561}, {10, 2568, 2566}, {12, 2566, 2564}, {13, 2568, 2566}, {15, 2566, 2564}};
    for (const Case &c : cases) {
        const Gpa57Files::LevelBounds level = Gpa57Files::levelBounds(c.classId);
        EXPECT_EQ(2566 + level.last - c.classId, c.graduation) << c.classId;
        EXPECT_EQ(2566 + level.first - c.classId, c.entry) << c.classId;
    }
}

TEST(Gpa57Files, AddressLineLeavesOutEmptyParts)
{
    // An empty part disappears together with its label. A single blank is not empty: in the third
    // case it is kept, which gives three spaces between the first label and the next.
    EXPECT_EQ(Gpa57Files::addressLine("12", "", "", "สุขุมวิท"), QStringLiteral(" เลขที่ 12 ถ.สุขุมวิท"));
    EXPECT_EQ(Gpa57Files::addressLine("", "", "", ""), QString());
    EXPECT_EQ(Gpa57Files::addressLine(" ", "3", "ก", ""), QStringLiteral(" เลขที่   หมู่ที่ 3 ซ.ก"));
}

TEST(Gpa57Files, DatesAndNumbersInTheFilesForms)
{
    // Day, month and hour lose their leading zeros while minutes and seconds keep two digits. A
    // null or empty date becomes day zero of Automation dates, 30/12/1899, rather than an empty
    // text.
    EXPECT_EQ(Gpa57Files::dateText(QStringLiteral("2008-03-05 07:04:09")),
              QStringLiteral("5/3/2008 7:04:09"));
    EXPECT_EQ(Gpa57Files::dateText(QVariant()), QStringLiteral("30/12/1899 0:00:00"));
    EXPECT_EQ(Gpa57Files::dateText(QStringLiteral("")), QStringLiteral("30/12/1899 0:00:00"));
    EXPECT_EQ(Gpa57Files::valueText(1.5), QStringLiteral("1.5"));
    // The sum is 0.30000000000000004 as a double, so the number must be shortened before it is
    // written. Text such as "4.00" passes through unchanged.
    EXPECT_EQ(Gpa57Files::valueText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(Gpa57Files::valueText(60), QStringLiteral("60"));
    EXPECT_EQ(Gpa57Files::valueText(QStringLiteral("4.00")), QStringLiteral("4.00"));
}

TEST(Gpa57Files, TypeAndAreaCodes)
{
    // Type 9 becomes 13, not 19, and area 9 becomes 0, so neither code can be had by simply
    // joining digits.
    EXPECT_EQ(Gpa57Files::typeCode(1), QStringLiteral("11"));
    EXPECT_EQ(Gpa57Files::typeCode(2), QStringLiteral("12"));
    EXPECT_EQ(Gpa57Files::typeCode(9), QStringLiteral("13"));
    EXPECT_EQ(Gpa57Files::areaCode(3), QStringLiteral("3"));
    EXPECT_EQ(Gpa57Files::areaCode(9), QStringLiteral("0"));
}

TEST(Gpa57Files, SecondGradePrefersTheReStudyGrade)
{
    // The first grade wins unless it is "-" or null. Then the second is taken under the same test,
    // and if both drop out the result is empty.
    struct Case {
        QVariant reStudy, reGrade;
        QString second;
    } cases[] = {
        {QStringLiteral("ร"), QStringLiteral("1"), QStringLiteral("ร")},
        {QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("-"), QStringLiteral("-"), QString()},
        {QStringLiteral(""), QStringLiteral("1"), QString()},   // an empty name is not "-"
        {QVariant(), QStringLiteral("2"), QStringLiteral("2")}, // no grade row counts as "-"
        {QVariant(), QVariant(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Gpa57Files::secondGrade(c.reStudy, c.reGrade), c.second)
            << c.reStudy.toString().toStdString() << "/" << c.reGrade.toString().toStdString();
}

TEST(Gpa57Files, SubjectAndResultLinesHaveTheirFieldsQuotedByPosition)
{
    const QSqlRecord subject = recordOf({{"SubjectCode", QStringLiteral("ท31101")},
                                         {"SubjectName", QStringLiteral("ภาษาไทย")},
                                         {"SubjectTypeID", 9},
                                         {"SubjectGroupID", 9},
                                         {"Credits", 1.5},
                                         {"SubjectHours", 60},
                                         {"SubjectCodeEng", QVariant(QMetaType(QMetaType::QString))},
                                         {"SubjectNameEng", QStringLiteral("Thai")}});
    // The line is bytes in the file's code page and is decoded before comparing. The argument 1
    // becomes "01", type 9 becomes "13" and group 9 becomes "0". A null English code still gives a
    // quoted empty field.
    EXPECT_EQ(
        Cp874::toUnicode(Gpa57Files::subjectLine(subject, 1)),
        QStringLiteral("\"2551\",\"01\",\"ท31101\",\"ภาษาไทย\",\"13\",\"0\",1.5,0,1,,60,\"\",\"Thai\""));

    const QSqlRecord grade = recordOf({{"PersonCode", QStringLiteral("4567")},
                                       {"AcademicYear", 2566},
                                       {"TermID", 2},
                                       {"SubjectCode", QStringLiteral("ท31101")},
                                       {"SubjectTypeID", 1},
                                       {"SubjectGroupID", 3},
                                       {"GradeName", QStringLiteral("0")},
                                       {"RGradeName", QStringLiteral("1")},
                                       {"SGradeName", QStringLiteral("-")}});
    const QString line = Cp874::toUnicode(Gpa57Files::masterLine(grade, 2));
    EXPECT_TRUE(line.startsWith(QStringLiteral("\"4567\",\"2566\",\"2\",,\"2551\",\"02\",\"ท31101\",,\"11\","
                                               "\"3\",\"0\",\"1\",0,.00,.00,0,0,1,.00,")))
        << line.toStdString();
    // Counting by commas works because none of the values given here holds one. The start and end
    // are compared apart, so this count guards the fields between them.
    EXPECT_EQ(line.split(',').size(), 51);
    EXPECT_TRUE(line.endsWith(QStringLiteral(".00,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")));
}

} // namespace
