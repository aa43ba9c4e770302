/*
 * Describes three workbooks as Kind values, each joining a name, column titles, a query and two
 * functions that turn a record into cells and into a log line. The caller runs the query and
 * passes its records to those functions, so one writing routine can serve all three. Cells and
 * titles are matched by position and must be changed together. Record columns are read by name, so
 * the order of a select list is free, but its names and aliases are not.
 */
#include "grade_programs/OpecWorkbooks.h"

#include "grade_programs/Gpa57Files.h"

#include <QHash>

namespace OpecWorkbooks
{

namespace
{

QString text(const QSqlRecord &row, const char *name)
{
    return Gpa57Files::valueText(row.value(QString::fromLatin1(name)));
}

// Drops leading characters up to code 32, which covers blanks, tabs, line breaks and other control
// characters. A no-break space (code 160) stays.
QString trimmedLeft(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from].unicode() <= 32)
        ++from;
    return text.mid(from);
}

// Mirrors trimmedLeft at the other end with the same limit of 32; text made up of such characters
// alone becomes empty.
QString trimmedRight(const QString &text)
{
    qsizetype to = text.size();
    while (to > 0 && text[to - 1].unicode() <= 32)
        --to;
    return text.left(to);
}

// The map is built on the first call and kept for the life of the program, so returning a
// reference is valid and later calls cost one lookup.
const QHash<QString, QString> &prefixCodes()
{
    static const QHash<QString, QString> codes = [] {
        // Each pair is an id and its code. The ids have gaps, for example 21 and 39, and an id
        // without a pair takes the default in prefixCode.
        const int table[][2] = {
            {0, 1},     {1, 2},     {2, 3},     {3, 4},     {4, 5},     {5, 121},   {6, 122},   {7, 134},
            {8, 135},   {9, 681},   {10, 677},  {11, 676},  {12, 675},  {13, 674},  {14, 673},  {15, 671},
            {16, 669},  {17, 667},  {18, 665},  {19, 663},  {20, 661},  {22, 655},  {23, 653},  {24, 651},
            {25, 226},  {26, 525},  {27, 524},  {28, 523},  {29, 522},  {30, 521},  {31, 520},  {32, 519},
            {33, 518},  {34, 516},  {35, 514},  {36, 512},  {37, 510},  {38, 508},  {40, 504},  {41, 502},
            {42, 500},  {43, 975},  {44, 973},  {45, 971},  {46, 373},  {47, 372},  {48, 371},  {49, 370},
            {50, 369},  {51, 367},  {52, 365},  {53, 363},  {54, 361},  {55, 359},  {57, 355},  {58, 353},
            {59, 351},  {60, 225},  {61, 224},  {62, 223},  {63, 222},  {64, 221},  {65, 220},  {66, 219},
            {67, 218},  {68, 216},  {69, 214},  {70, 212},  {71, 210},  {72, 208},  {74, 204},  {75, 202},
            {76, 200},  {106, 977}, {111, 976}, {112, 974}, {113, 972}, {114, 970}, {115, 969}, {116, 968},
            {118, 967}, {119, 966}, {120, 965}, {121, 964}, {122, 963}, {123, 962}, {148, 832}, {149, 831},
            {150, 818}, {151, 839}};
        QHash<QString, QString> map;
        // Keys are plain decimal text and codes are padded to three digits: the pair {0, 1} is
        // stored as "0" and "001".
        for (const auto &entry : table)
            map.insert(QString::number(entry[0]),
                       QStringLiteral("%1").arg(entry[1], 3, 10, QLatin1Char('0')));
        return map;
    }();
    return codes;
}

// The 13 cells follow the titles in student(). FirstName and LastName of the student are not among
// them; the query selects those two for studentLog.
QStringList studentRow(const QSqlRecord &r)
{
    const EnglishName father = splitEnglishName(text(r, "FatherNameEng"));
    const EnglishName mother = splitEnglishName(text(r, "MotherNameEng"));
    return {text(r, "PID"),
            text(r, "FatherPID"),
            prefixCode(text(r, "FatherPrefixID"), false),
            text(r, "FatherFirstName"),
            text(r, "FatherLastName"),
            father.first,
            father.last,
            text(r, "MotherPID"),
            prefixCode(text(r, "MotherPrefixID"), true),
            text(r, "MotherFirstName"),
            text(r, "MotherLastName"),
            mother.first,
            mother.last};
}

QString studentLog(const QSqlRecord &r)
{
    return text(r, "PID") + QLatin1Char(' ') + text(r, "FirstName") + QLatin1Char(' ') + text(r, "LastName");
}

QStringList courseRow(const QSqlRecord &r)
{
    // The names are listed in the order of the titles in course(), so a new column needs an entry
    // at the same place in both lists and in the query.
    QStringList cells;
    for (const char *name : {"SubjectCode", "SubjectName", "SubjectNameEng", "Credits", "SubjectHours",
                             "WeekHours", "CurriculumName", "SubjectTypeName", "SubjectGroupName"})
        cells << text(r, name);
    return cells;
}

QString courseLog(const QSqlRecord &r)
{
    return text(r, "SubjectCode") + QLatin1Char(' ') + text(r, "SubjectName");
}

QStringList transcriptRow(const QSqlRecord &r)
{
    // Term and score are compared as text, so exactly "0" is replaced: term "0" is written as "1"
    // and score "0" as an empty cell. A text such as "0.0" would pass through unchanged.
    const QString term = text(r, "TermID");
    const QString score = text(r, "Score");
    return {text(r, "AcademicYear"),
            term == QLatin1String("0") ? QStringLiteral("1") : term,
            text(r, "SubjectCode"),
            text(r, "PersonCode"),
            score == QLatin1String("0") ? QString() : score,
            text(r, "GradeName")};
}

QString transcriptLog(const QSqlRecord &r)
{
    return text(r, "AcademicYear") + QLatin1Char(' ') + text(r, "SubjectCode") + QLatin1Char(' ') +
           text(r, "PersonCode");
}

// Used with IN, this subquery picks the students without multiplying transcript lines, even if a
// student has several class rows in the year. With :ALL = 1 the class is ignored.
const char *const StudentsOfTheYear = "(SELECT PersonID FROM RegTClassRoom WHERE AcademicYear = :AcademicYear"
                                      " AND (:ALL = 1 OR ClassID = :ClassID))";

} // namespace

QString prefixCode(const QString &prefixIdText, bool forMother)
{
    // Id "5" gives "121", while "05" or "21" finds no key and gives the default. The defaults are
    // also the codes of ids 2 and 4, so the output does not show whether an id was known.
    return prefixCodes().value(prefixIdText, forMother ? QStringLiteral("005") : QStringLiteral("003"));
}

// "Mr. John Smith" is cut after the full stop to "John Smith", then split at index 4 into "John"
// and "Smith". Later blanks stay in the last name: "Anna Maria Lee" gives "Anna" and "Maria Lee".
EnglishName splitEnglishName(const QString &name)
{
    QString rest = trimmedLeft(name);
    const qsizetype stop = rest.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        rest = trimmedLeft(rest.mid(stop + 1));
    // The leading trim has to come first, or a blank in front would be found here and leave the
    // first name empty. Just the plain space splits; a tab does not.
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {};
    // Trimming the second part absorbs repeated blanks between the names, so "John", three blanks
    // and "Smith" still give "Smith".
    return {trimmedRight(rest.left(blank)), trimmedRight(trimmedLeft(rest.mid(blank + 1)))};
}

Kind student()
{
    // The query yields one row per class-room row of the year, and the inner joins leave out
    // students without a student or person record. With :ALL = 1, :ClassID has no effect but
    // remains a placeholder in the text.
    return {QStringLiteral("student"),
            {QStringLiteral("รหัสบัตรประจำตัวประชาชนนักเรียน *"), QStringLiteral("รหัสบัตรประจำตัวประชาชนบิดา"),
             QStringLiteral("คำนำหน้าบิดา"), QStringLiteral("ชื่อบิดา (ภาษาไทย)"),
             QStringLiteral("นามสกุลบิดา (ภาษาไทย)"), QStringLiteral("ชื่อบิดา (ภาษาอังกฤษ)"),
             QStringLiteral("นามสกุลบิดา (ภาษาอังกฤษ)"), QStringLiteral("รหัสบัตรประจำตัวประชาชนมารดา"),
             QStringLiteral("คำนำหน้ามารดา"), QStringLiteral("ชื่อมารดา (ภาษาไทย)"),
             QStringLiteral("นามสกุลมารดา (ภาษาไทย)"), QStringLiteral("ชื่อมารดา (ภาษาอังกฤษ)"),
             QStringLiteral("นามสกุลมารดา (ภาษาอังกฤษ)")},
            QStringLiteral(
                "SELECT p.PID, p.FirstName, p.LastName, s.FatherPID, s.FatherPrefixID, s.FatherFirstName,"
                " s.FatherLastName, s.FatherNameEng, s.MotherPID, s.MotherPrefixID, s.MotherFirstName,"
                " s.MotherLastName, s.MotherNameEng"
                " FROM RegTClassRoom c"
                " INNER JOIN RegMStudent s ON s.PersonID = c.PersonID"
                " INNER JOIN ComMPerson p ON p.PersonID = c.PersonID"
                " WHERE c.AcademicYear = :AcademicYear AND (:ALL = 1 OR c.ClassID = :ClassID)"
                " ORDER BY c.ClassID, c.RoomID, p.PersonCode"),
            studentRow,
            studentLog};
}

Kind course()
{
    // The year is the sole parameter, so the chosen class does not narrow the courses. A subject
    // appears if its curriculum, type and group all exist, and SubjectID gives subjects with equal
    // codes a fixed order.
    return {QStringLiteral("course"),
            {QStringLiteral("รหัสวิชา *"), QStringLiteral("ชื่อวิชา (ไทย) *"), QStringLiteral("ชื่อวิชา (อังกฤษ)"),
             QStringLiteral("หน่วยกิต *"), QStringLiteral("จำนวนชั่วโมง (เต็ม)"),
             QStringLiteral("จำนวนชั่วโมง (ต่อสัปดาห์)"), QStringLiteral("ระดับการศึกษา *"),
             QStringLiteral("ประเภทวิชา *"), QStringLiteral("กลุ่มสาระการเรียนรู้ *")},
            QStringLiteral("SELECT s.SubjectCode, s.SubjectName, s.SubjectNameEng, s.Credits, s.SubjectHours,"
                           " s.WeekHours, c.CurriculumName, t.SubjectTypeName, g.SubjectGroupName"
                           " FROM RegMSubject s"
                           " INNER JOIN RegBCurriculum c ON c.CurriculumID = s.CurriculumID"
                           " INNER JOIN RegBSubjectType t ON t.SubjectTypeID = s.SubjectTypeID"
                           " INNER JOIN RegBSubjectGroup g ON g.SubjectGroupID = s.SubjectGroupID"
                           " WHERE s.AcademicYear = :AcademicYear ORDER BY s.SubjectCode, s.SubjectID"),
            courseRow,
            courseLog};
}

// The year parameter selects the students, not the lines: transcript lines from their other years
// are included, provided a class-room row exists for that year. A line without a score row is kept
// with a NULL Score, and one NULL among the four sums also makes the total NULL. Unless :ALL is 1,
// the subject's curriculum must match as well.
Kind transcript()
{
    // The score view is joined on the term as well: a subject taught in two terms would otherwise
    // double its lines.
    return {QStringLiteral("transcript"),
            {QStringLiteral("ปีการศึกษา *"), QStringLiteral("ภาคเรียน *"), QStringLiteral("รหัสวิชา *"),
             QStringLiteral("รหัสนักเรียน *"), QStringLiteral("คะแนนรวม"), QStringLiteral("ผลการเรียน *")},
            QStringLiteral(
                "SELECT p.PersonCode, t.AcademicYear, t.TermID, s.SubjectCode,"
                " v.SumSB + v.SumSM + v.SumSA + v.SumSF AS Score, g.GradeName"
                " FROM RegTTranscript t"
                " INNER JOIN ComMPerson p ON p.PersonID = t.PersonID"
                " INNER JOIN RegMSubject s ON s.SubjectID = t.SubjectID"
                " INNER JOIN RegTClassRoom c ON c.AcademicYear = t.AcademicYear AND c.PersonID = t.PersonID"
                " INNER JOIN RegBGrade g ON g.GradeID = t.GradeID"
                " LEFT JOIN VRegScore v ON v.SubjectID = t.SubjectID AND v.PersonID = t.PersonID"
                " AND v.AcademicYear = t.AcademicYear AND v.TermID = t.TermID"
                " WHERE t.PersonID IN ") +
                QLatin1String(StudentsOfTheYear) +
                QStringLiteral(
                    " AND (:ALL = 1 OR s.CurriculumID = :CurriculumID)"
                    " ORDER BY p.PersonCode, t.AcademicYear, t.TermID, s.SubjectTypeID, s.SubjectGroupID,"
                    " s.SubjectCode"),
            transcriptRow,
            transcriptLog};
}

} // namespace OpecWorkbooks
