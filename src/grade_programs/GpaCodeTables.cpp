/*
 * Holds the fixed code tables of subject types, grades and branches for courses 1 to 15 and turns
 * them into file lines, without reading the database. The three public functions walk the courses
 * in ascending order, pick the rows that belong to the course and pass them to
 * GradeExportText::record. Each has a layout with one enclosure per field, which must change
 * together with the list of values. Several courses share a table, and the few differences between
 * them are small exceptions applied while the lines are built.
 */
#include "grade_programs/GpaCodeTables.h"

#include "grade_programs/GradeExportText.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

using GradeExportText::Enclosed;

namespace
{

// The course loops run over this range with both ends included, and LastCourse also sizes
// BranchesOfCourse. A course added by raising LastCourse alone would get ArtsTypes,
// VocationalScale and no branches.
constexpr int FirstCourse = 1;
constexpr int LastCourse = 15;

// The tables keep their texts as UTF-8 literals, Thai included, and this turns them into QString
// for the record.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Course, branch and sub-branch codes: two digits with a leading zero.
QString twoDigits(int code)
{
    // Course 3 becomes "03" and course 15 stays "15"; a longer number would not be cut.
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

// ---- Subject types --------------------------------------------------------------------------

struct SubjectType {
    // The members point to string literals, which live as long as the program, so rows can be
    // copied without copying text.
    const char *code;
    const char *name;
    const char *shortName;
    const char *activityFlag; // empty in two rows of the vocational set
};

// The codes "11", "12" and "13" are those Gpa57Files::typeCode gives for types 1, 2 and 9. Like
// the other vectors here, this one is filled during static initialization, so the line functions
// must not be called from another source file's static initializers.
const std::vector<SubjectType> BasicTypes = {
    {"11", "สาระการเรียนรู้พื้นฐาน", "พฐ", "0"},
    {"12", "สาระการเรียนรู้เพิ่มเติม", "พต", "0"},
    {"13", "กิจกรรมพัฒนาผู้เรียน", "กก", "1"},
};

// Has the codes of BasicTypes under partly different names. It is the fallback of typesOfCourse
// and serves courses 2, 6, 7, 8, 12, 14 and 15.
const std::vector<SubjectType> ArtsTypes = {
    {"11", "สาระการเรียนรู้", "พฐ", "0"},
    {"12", "วิชาชีพเฉพาะ", "วช", "0"},
    {"13", "กิจกรรมพัฒนาผู้เรียน", "กก", "1"},
};

// The row order matters beyond the output: course 10 takes the first eight rows, codes "11" to
// "50". A row inserted among them would push "50" out of course 10 unless Course10TypeCount grows
// too.
const std::vector<SubjectType> VocationalTypes = {
    {"11", "วิชาสามัญทั่วไป", "สท", "0"},  {"12", "วิชาสามัญพื้นฐานวิชาชีพ", "พช", "0"},
    {"21", "วิชาชีพพื้นฐาน", "ชพ", "0"},   {"22", "วิชาชีพสาขาวิชา", "ชว", "0"},
    {"23", "วิชาชีพสาขางาน", "ชง", "0"}, {"24", "โครงการ", "คก", "0"},
    {"30", "เลือกเสรี", "ลส", "0"},      {"50", "กิจกรรมเสริมหลักสูตร", "กก", "1"},
    {"60", "ฝึกงาน", "ฝง", ""},         {"61", "ชุมนุม", "ชน", ""},
};

const std::vector<SubjectType> Course11Types = {
    {"10", "วิชาพื้นฐาน", "พฐ", "0"},           {"20", "วิชาชีพ", "พต", "0"},
    {"30", "วิชาเลือก (เลือกอาชีพ)", "ชล", "0"}, {"40", "เลือกเสรี", "ลส", "0"},
    {"50", "กิจกรรมพัฒนาผู้เรียน", "กก", "1"},
};

const std::vector<SubjectType> Course13Types = {
    {"11", "วิชาสามัญทั่วไป", "สท", "0"}, {"12", "วิชาสามัญพื้นฐาน", "พช", "0"}, {"21", "วิชาชีพพื้นฐาน", "ชพ", "0"},
    {"22", "วิชาชีพเฉพาะ", "ชฉ", "0"},  {"23", "วิชาชีพเลือก", "ชล", "0"},    {"30", "เลือกเสรี", "ลส", "0"},
    {"41", "วิชาทหาร", "ทห", "0"},     {"42", "กิจกรรม", "กก", "1"},
};

// Course 10 has the vocational set through type 50, without the training and club rows.
constexpr size_t Course10TypeCount = 8;

// Returns a copy, since course 10 needs a shortened list that exists nowhere as a table of its
// own.
std::vector<SubjectType> typesOfCourse(int course)
{
    switch (course) {
    case 1:
    case 3:
    case 4:
    case 9:
        return BasicTypes;
    case 5:
        return VocationalTypes;
    case 10:
        // The end of the range is exclusive: rows 0 to 7 are taken, and "60" and "61" stay out.
        return {VocationalTypes.begin(), VocationalTypes.begin() + Course10TypeCount};
    case 11:
        return Course11Types;
    case 13:
        return Course13Types;
    default:
        return ArtsTypes;
    }
}

// ---- Grades ---------------------------------------------------------------------------------

struct Grade {
    // The points, order number and percentage are texts as well, so they reach the file just as
    // typed, and an empty percentage stays distinct from "0".
    const char *code;
    const char *points;
    const char *description;
    // Flags A and B, the order number, the lowest score in percent (empty where the grade has
    // none), flags C, D and E, as the GPA program has them.
    const char *flagA;
    const char *flagB;
    const char *order;
    const char *lowestPercent;
    const char *flagC;
    const char *flagD;
    const char *flagE;
};

// Rows are written in this sequence, which is not that of their order numbers: "4" has order 1 but
// stands ninth. Course 1 replaces the row at index 12, counted from 0, so a row inserted before it
// means raising NotAssessedRow.
const std::vector<Grade> BasicScale = {
    {"-", "0", "ยังไม่ประเมิน", "1", "0", "0", "", "0", "0", "0"},
    {"0", "0", "ไม่ผ่านเกณฑ์ขั้นต่ำ คือได้คะแนนต่ำกว่า 50%", "1", "0", "8", "0", "0", "1", "0"},
    {"1", "1", "ผ่านเกณฑ์ขั้นต่ำ คือได้คะแนน 50-54%", "1", "0", "7", "50", "0", "0", "1"},
    {"1.5", "1.5", "อ่อน คือได้คะแนน 55-59%", "1", "0", "6", "55", "0", "0", "1"},
    {"2", "2", "พอใช้ คือได้คะแนน 60-64%", "1", "0", "5", "60", "0", "0", "1"},
    {"2.5", "2.5", "ดีพอใช้ คือได้คะแนน 65-69%", "1", "0", "4", "65", "0", "0", "1"},
    {"3", "3", "ดี คือได้คะแนน 70-74%", "1", "0", "3", "70", "0", "0", "1"},
    {"3.5", "3.5", "ดีมาก คือได้คะแนน 75-79%", "1", "0", "2", "75", "0", "0", "1"},
    {"4", "4", "ดีเยี่ยม คือได้คะแนน 80% ขึ้นไป", "1", "0", "1", "80", "0", "0", "1"},
    {"ด", "2", "ดี คือได้คะแนน 70-79%", "0", "1", "11", "70", "0", "0", "1"},
    {"ดย", "3", "ดีเยี่ยม คือได้คะแนน 80% ขึ้นไป", "0", "1", "10", "80", "0", "0", "1"},
    {"ผ", "1", "ผ่านเกณฑ์การประเมิน คือได้คะแนน 50-59%", "0", "1", "12", "50", "0", "0", "1"},
    {"ย", "0", "ยังไม่ประเมิน", "0", "1", "13", "0", "0", "0", "0"},
    {"ร", "0", "รอการตัดสิน", "1", "0", "9", "", "1", "0", "0"},
};

// Course 01 has "not passed" where the other courses of the basic scale have "not assessed".
constexpr size_t NotAssessedRow = 12;
// Replaces just the code and description of that row; its points, flags, order and percentage stay
// those of the shared scale.
constexpr const char *Course01NotAssessedCode = "มผ";
constexpr const char *Course01NotAssessedDescription = "ไม่ผ่านการประเมิน";

// The scale of courses 5, 10, 12, 13, 14 and 15. The numeric grades have the same points, order
// numbers and lowest percentages as in BasicScale, but other descriptions.
const std::vector<Grade> VocationalScale = {
    {"-", "0", "ยังไม่ประเมิน", "1", "0", "0", "", "0", "0", "0"},
    {"0", "0", "ตก", "1", "0", "8", "0", "1", "0", "0"},
    {"1", "1", "อ่อนมาก", "1", "0", "7", "50", "0", "0", "1"},
    {"1.5", "1.5", "อ่อน", "1", "0", "6", "55", "0", "0", "1"},
    {"2", "2", "พอใช้", "1", "0", "5", "60", "0", "0", "1"},
    {"2.5", "2.5", "ดีพอใช้", "1", "0", "4", "65", "0", "0", "1"},
    {"3", "3", "ดี", "1", "0", "3", "70", "0", "0", "1"},
    {"3.5", "3.5", "ดีมาก", "1", "0", "2", "75", "0", "0", "1"},
    {"4", "4", "ดีเยี่ยม", "1", "0", "1", "80", "0", "0", "1"},
    {"ข.ป.", "0", "ขาดการปฏิบัติงาน", "1", "0", "11", "", "0", "0", "0"},
    {"ข.ร.", "0", "ขาดเรียน", "1", "0", "10", "", "0", "0", "0"},
    {"ข.ส.", "0", "ขาดการประเมินสรุปผลการเรียน", "1", "0", "12", "", "0", "0", "0"},
    {"ถ.น.", "0", "ถอนรายวิชาภายในกำหนด", "1", "0", "13", "", "0", "0", "0"},
    {"ถ.พ.", "0", "ถูกสั่งพักการเรียน", "1", "0", "15", "", "0", "0", "0"},
    {"ถ.ล.", "0", "ถอนรายวิชาภายหลังกำหนด", "1", "0", "14", "", "0", "0", "0"},
    {"ท.", "0", "ทุจริต", "1", "0", "18", "", "0", "0", "0"},
    {"ผ.", "1", "ผ่าน", "1", "1", "20", "", "0", "0", "1"},
    {"ม.ก.", "0", "ไม่นับหน่วยกิต", "1", "0", "17", "", "0", "0", "1"},
    {"ม.ท.", "0", "ไม่สามารถเข้าประเมินทดแทน", "1", "0", "16", "", "0", "0", "0"},
    {"ม.ผ.", "0", "ไม่ผ่าน", "1", "1", "21", "", "0", "0", "0"},
    {"ม.ส.", "0", "ไม่สมบูรณ์", "1", "1", "22", "", "1", "0", "0"},
};

// The choice is separate from that of the subject types: course 11 has types of its own and still
// uses the basic scale.
bool usesBasicScale(int course)
{
    for (int basic : {1, 2, 3, 4, 6, 7, 8, 9, 11})
        if (course == basic)
            return true;
    return false;
}

// The GPA program's own file has empty lines after these grades; its reader expects them.
struct EmptyLinesAfter {
    // One exception: the course, the grade code after whose line the gap comes, and the number of
    // empty lines.
    int course;
    const char *gradeCode;
    int count;
};

// Course 2 gets eleven empty lines after "1.5", so its 14 grades take 25 entries. A code must be
// spelled as in the scale of its course, or its gap is silently left out.
const EmptyLinesAfter GradeGaps[] = {{2, "1.5", 11}, {3, "3.5", 1}, {4, "ผ", 1}, {8, "4", 1}};

// Compares the characters, not the pointers, since equal literals need not share an address. A
// grade without an entry gives 0.
int emptyLinesAfter(int course, const char *gradeCode)
{
    for (const EmptyLinesAfter &gap : GradeGaps)
        if (gap.course == course && qstrcmp(gap.gradeCode, gradeCode) == 0)
            return gap.count;
    return 0;
}

// ---- Branches -------------------------------------------------------------------------------

struct BranchRange {
    // Both ends count: {1, 0, 6} stands for the seven sub-branches 00 to 06, and {0, 0, 0} for the
    // single one 00.
    int branch;
    int firstSubBranch;
    int lastSubBranch;
};

// Indexed by the course number itself, which is why entry 0 is an empty filler. The comments
// beside the rows name the course but do not place it, so the order of the rows must be kept.
// Course 2 gives 2 + 3 + 3 + 7 = 15 lines.
const std::vector<BranchRange> BranchesOfCourse[LastCourse + 1] = {
    {},
    /* 01 */ {{0, 0, 0}, {1, 0, 6}},
    /* 02 */ {{1, 1, 2}, {2, 1, 3}, {3, 1, 3}, {4, 1, 7}},
    /* 03 */ {{0, 0, 0}, {1, 0, 6}},
    /* 04 */ {{0, 0, 0}, {1, 0, 7}},
    /* 05 */ {{1, 1, 8}, {2, 1, 1}, {3, 1, 1}, {4, 1, 3}, {5, 1, 1}, {6, 1, 2}, {7, 1, 1}, {8, 1, 3}},
    /* 06 */ {{0, 1, 8}, {1, 0, 0}},
    /* 07 */ {{2, 1, 4}, {8, 0, 0}},
    /* 08 */ {{1, 1, 18}, {2, 1, 4}, {3, 1, 9}, {4, 1, 2}, {5, 1, 2}, {6, 1, 5}, {7, 1, 3}},
    /* 09 */ {{0, 0, 0}},
    /* 10 */ {{1, 1, 17}, {2, 1, 5}, {3, 1, 1}, {4, 1, 3}, {5, 1, 2}},
    /* 11 */ {{0, 0, 0}},
    /* 12 */ {{1, 1, 19}, {2, 1, 4}, {3, 1, 9}, {4, 1, 2}},
    /* 13 */ {{1, 1, 18}},
    /* 14 */ {{0, 0, 0}},
    /* 15 */ {{1, 0, 0}, {2, 0, 0}},
};

// The one branch with a value in its eighth field.
constexpr int ValuedCourse = 5;
constexpr int ValuedBranch = 1;
constexpr int ValuedSubBranch = 1;
// Kept as text so that both decimals are written.
constexpr const char *ValuedEighthField = "100.00";

} // namespace

namespace GpaCodeTables
{

// The activity flag is the one bare field; where the table has it empty, the line still keeps its
// fifth position.
QList<QByteArray> typeLines()
{
    static const QVector<Enclosed> layout = {Enclosed::Quoted, Enclosed::Quoted, Enclosed::Quoted,
                                             Enclosed::Quoted, Enclosed::Bare};
    QList<QByteArray> lines;
    for (int course = FirstCourse; course <= LastCourse; ++course)
        for (const SubjectType &type : typesOfCourse(course))
            lines << GradeExportText::record({twoDigits(course), text(type.code), text(type.name),
                                              text(type.shortName), text(type.activityFlag)},
                                             layout);
    return lines;
}

QList<QByteArray> gradeLines()
{
    static const QVector<Enclosed> layout = {
        Enclosed::Quoted, Enclosed::Quoted, Enclosed::Bare, Enclosed::Quoted, Enclosed::Bare, Enclosed::Bare,
        Enclosed::Bare,   Enclosed::Bare,   Enclosed::Bare, Enclosed::Bare,   Enclosed::Bare};
    QList<QByteArray> lines;
    for (int course = FirstCourse; course <= LastCourse; ++course) {
        // A reference to one of the two shared tables, so no scale is copied for a course.
        const std::vector<Grade> &scale = usesBasicScale(course) ? BasicScale : VocationalScale;
        for (size_t row = 0; row < scale.size(); ++row) {
            // A copy of the row, so the replacement for course 1 does not reach the shared scale
            // that the other courses use.
            Grade grade = scale[row];
            if (course == 1 && row == NotAssessedRow) {
                grade.code = Course01NotAssessedCode;
                grade.description = Course01NotAssessedDescription;
            }
            lines << GradeExportText::record({twoDigits(course), text(grade.code), text(grade.points),
                                              text(grade.description), text(grade.flagA), text(grade.flagB),
                                              text(grade.order), text(grade.lowestPercent), text(grade.flagC),
                                              text(grade.flagD), text(grade.flagE)},
                                             layout);
            // The gap follows its grade's line at once, each empty line being an entry of its own
            // in the list. The callers must not drop empty entries.
            for (int gap = emptyLinesAfter(course, grade.code); gap > 0; --gap)
                lines << QByteArray();
        }
    }
    return lines;
}

QList<QByteArray> branchLines()
{
    static const QVector<Enclosed> layout = {Enclosed::Quoted, Enclosed::Quoted, Enclosed::Quoted,
                                             Enclosed::Quoted, Enclosed::Quoted, Enclosed::Bare,
                                             Enclosed::Bare,   Enclosed::Bare,   Enclosed::Bare};
    const QString unspecifiedKind = QStringLiteral("00");
    const QString unspecifiedName = QStringLiteral("ไม่ระบุ");
    QList<QByteArray> lines;
    for (int course = FirstCourse; course <= LastCourse; ++course)
        for (const BranchRange &range : BranchesOfCourse[course])
            for (int subBranch = range.firstSubBranch; subBranch <= range.lastSubBranch; ++subBranch) {
                // True for one line of the whole file, 05, 01, 01; elsewhere field 8 is empty.
                const bool valued =
                    course == ValuedCourse && range.branch == ValuedBranch && subBranch == ValuedSubBranch;
                lines << GradeExportText::record({twoDigits(course), twoDigits(range.branch),
                                                  twoDigits(subBranch), unspecifiedKind, unspecifiedName,
                                                  QString(), QString(),
                                                  valued ? text(ValuedEighthField) : QString(), QString()},
                                                 layout);
            }
    return lines;
}

} // namespace GpaCodeTables
