#include "grade_programs/ParentAgencyFile.h"

#include "grade_programs/GradeExportText.h"

using GradeExportText::fixedWidth;
using GradeExportText::withoutFirstDot;

namespace ParentAgencyFile
{
namespace
{

constexpr int CodeWidth = 10;
constexpr int MajorCodeWidth = 4;
constexpr int BuddhistEraOffset = 543;
const QString NoMajorCode = QStringLiteral("0101");

// The performing-arts institute's majors by name; the names are compared as they stand, so the
// two spellings of the north-east region ("อีสาน", "อิสาน") stay apart.
const struct {
    const char *code;
    const char *name;
} InstituteMajors[] = {
    {"0101", "โขน"},
    {"0102", "ละคร"},
    {"0201", "ปี่พาทย์"},
    {"0202", "เครื่องสายไทย"},
    {"0203", "คีตศิลป์ไทย"},
    {"0301", "ดนตรีสากล"},
    {"0302", "คีตศิลป์สากล"},
    {"0303", "นาฏศิลป์สากล"},
    {"0401", "การแสดงพื้นบ้านภาคกลาง"},
    {"0402", "การแสดงพื้นบ้านภาคเหนือ"},
    {"0403", "การแสดงพื้นบ้านภาคอีสาน"},
    {"0404", "การแสดงพื้นบ้านภาคใต้"},
    {"0405", "ดนตรีพื้นบ้านภาคเหนือ"},
    {"0406", "ดนตรีพื้นบ้านภาคอิสาน"},
    {"0407", "ดนตรีพื้นบ้านภาคใต้"},
};

// The student code: a short code filled with zeros in front, a long one cut.
QByteArray studentCode(const QString &personCode)
{
    QByteArray code = GradeExportText::encoded(personCode);
    if (code.size() < CodeWidth)
        code.prepend(QByteArray(CodeWidth - code.size(), '0'));
    return code.left(CodeWidth);
}

QString majorCode(const Choices &choices, const Graduate &graduate)
{
    if (choices.coursePosition == PerformingArtsCourse) {
        for (const auto &major : InstituteMajors)
            if (graduate.majorName == QString::fromUtf8(major.name))
                return QString::fromLatin1(major.code);
        return NoMajorCode;
    }
    if (graduate.majorId.isEmpty())
        return NoMajorCode;
    return (graduate.majorId.size() == 1 ? QStringLiteral("010") : QStringLiteral("01")) + graduate.majorId;
}

QByteArray graduationKind(const Choices &choices)
{
    if (choices.fiveTerms)
        return "5";
    switch (choices.graduation) {
    case Graduation::Summer:
        return "S";
    case Graduation::OutOfCohort:
        return "I";
    case Graduation::Regular:
        break;
    }
    return "6";
}

QByteArray gender(const QString &genderName)
{
    return genderName == QStringLiteral("ชาย") ? " 1" : " 2";
}

// Digits of a GPA text, its point dropped: "3.25" gives "325", "4" gives "4" and two blanks.
QByteArray gpaDigits(const QString &gpa)
{
    return fixedWidth(withoutFirstDot(gpa), 3);
}

// The Buddhist-era year, month and day as eight digits, then two blanks.
QByteArray birthDate(const QDate &date)
{
    const QDate known = date.isValid() ? date : QDate(1899, 12, 30);
    return fixedWidth(
        QString::number(known.year() + BuddhistEraOffset) + known.toString(QStringLiteral("MMdd")), 10);
}

} // namespace

QByteArray line(const Choices &choices, const Graduate &graduate, const QString &percentileRank)
{
    QByteArray line;
    line.reserve(LineWidth);
    line += fixedWidth(choices.schoolCode, 10);
    line += studentCode(graduate.personCode);
    line += fixedWidth(graduate.prefixName, 10);
    line += fixedWidth(graduate.firstName, 25);
    line += fixedWidth(graduate.lastName, 25);
    line += gpaDigits(graduate.gpa);
    line += fixedWidth(withoutFirstDot(percentileRank), 4);
    line += fixedWidth(GradeExportText::courseCode(choices.coursePosition), 2);
    line += fixedWidth(majorCode(choices, graduate), MajorCodeWidth);
    line += fixedWidth(graduate.pid, 13);
    line += fixedWidth(choices.academicYear, 4);
    line += graduationKind(choices);
    line += gender(graduate.genderName);
    // The learning areas are numbered 21 to 28 in the order of the array.
    for (size_t area = 0; area < graduate.areaGpas.size(); ++area)
        line += QByteArray::number(21 + int(area)) + gpaDigits(graduate.areaGpas[area]);
    line += birthDate(graduate.birthDate);
    line += fixedWidth(graduate.fatherFirstName, 25);
    line += fixedWidth(graduate.motherFirstName, 25);
    return line;
}

} // namespace ParentAgencyFile
