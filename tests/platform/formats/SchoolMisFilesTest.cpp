// The generator of SchoolMIS files (tools/make_schoolmis_files.py), its files
// read back through the CSV reader the program imports them with.

#include "platform/formats/CsvFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs the generator; the file's bytes, empty when it failed.
QByteArray generate(const QTemporaryDir &dir, const QStringList &arguments)
{
    const QString output = dir.filePath(QStringLiteral("out.csv"));
    // Calls share one output path, so the last file goes first. A run that ends well but writes
    // nothing then gives empty bytes, not those of the run before.
    QFile::remove(output);
    QProcess python;
    // The script takes the output path between the number of students and the seed, so the list is
    // taken apart here. It needs at least three entries; options from the fourth on go at the end.
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(VORN_SOURCE_DIR "/tools/make_schoolmis_files.py"), arguments[0],
                             arguments[1], output, arguments[2]} +
                     arguments.mid(3));
    // False when Python could not be started or took longer than 60 seconds; the failure is
    // recorded here and the caller goes on with empty bytes.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SchoolMisFileGenerator, WritesTheHeaderAndOneLinePerStudentAsSchoolMisDoes)
{
    QTemporaryDir dir;
    const struct {
        QStringList arguments; // kind, students, seed, options
        // For results the last number is the count of subjects: 30 where the case asks for it with
        // --subjects, 16 where it leaves the option out.
        int columns;
        QStringList header; // the titles from column 0 on that are checked
    } cases[] = {
        {{"students", "40", "7"}, 36, {"ลำดับ", "เลขประจำตัวนักเรียน", "คำนำหน้าชื่อ", "ชื่อ", "นามสกุล", "ชั้น"}},
        {{"results", "40", "7"},
         4 + 2 + 16,
         {"ลำดับ", "ชั้น/ห้อง", "เลขประจำตัวนักเรียน", "ชื่อ - นามสกุล", "2567 ภาคเรียนที่ 1", "ท21101 ภาษาไทย 1"}},
        {{"results", "3", "7", "--year", "2566", "--subjects", "30"},
         4 + 2 + 30,
         {"ลำดับ", "ชั้น/ห้อง", "เลขประจำตัวนักเรียน", "ชื่อ - นามสกุล", "2566 ภาคเรียนที่ 1"}},
    };
    // Filled by the first case with 40 students and compared in the next one, so the order of the
    // cases matters: both kinds of file must list the same students for seed 7.
    QStringList studentCodes;
    for (const auto &c : cases) {
        const std::string what = c.arguments.join(u' ').toStdString();
        const QByteArray bytes = generate(dir, c.arguments);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << what;
        // Equal counts leave no room for a bare LF, as each CR LF also counts as one LF.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << what << ": every line ends in CR LF";
        EXPECT_EQ(bytes.count("\r\n"), c.arguments[1].toInt() + 1)
            << what << ": no line break inside a field";

        const CsvFile::Table table = CsvFile::parse(bytes);
        // An ASSERT, since row 0 is read next. The 40 students and the header make 41 rows.
        ASSERT_EQ(table.rows.size(), c.arguments[1].toInt() + 1) << what;
        EXPECT_EQ(table.columnCount, c.columns) << what;
        EXPECT_EQ(table.rows[0].mid(0, c.header.size()), c.header) << what;
        if (c.arguments[0] == QLatin1String("results"))
            EXPECT_FALSE(table.rows[0].filter(QStringLiteral(",")).isEmpty())
                << what << ": a subject's name with a comma, quoted, comes back whole";

        // The two kinds keep the student code in different places, index 1 or 2, as their titles
        // above show.
        const int codeColumn = c.arguments[0] == QLatin1String("students") ? 1 : 2;
        QStringList codes;
        for (int r = 1; r < table.rows.size(); ++r)
            codes << table.rows[r][codeColumn];
        // value(0) gives an empty string for an empty list, so the check fails instead of reading
        // out of range.
        EXPECT_TRUE(codes.value(0).startsWith(u'\''))
            << what << ": codes as a spreadsheet keeps them as text";
        // The case with three students is left out, as its shorter list could not equal the one of
        // 40.
        if (c.arguments[1] == QLatin1String("40")) {
            if (studentCodes.isEmpty())
                studentCodes = codes;
            EXPECT_EQ(codes, studentCodes) << what << ": one seed, the same students";
        }
    }
}

TEST(SchoolMisFileGenerator, StudentLinesHoldWhatTheImportReads)
{
    QTemporaryDir dir;
    const QByteArray bytes =
        generate(dir, {QStringLiteral("students"), QStringLiteral("60"), QStringLiteral("3")});
    EXPECT_EQ(generate(dir, {QStringLiteral("students"), QStringLiteral("60"), QStringLiteral("3")}), bytes)
        << "one seed, the same bytes";
    const CsvFile::Table table = CsvFile::parse(bytes);
    ASSERT_EQ(table.rows.size(), 61);
    // Nothing but characters of the Thai block and at least one of them, so an empty name, a space
    // or a Latin letter fails.
    const QRegularExpression thai(QStringLiteral("^[\\x{0E00}-\\x{0E7F}]+$"));
    // 13 digits, either plain or with dashes in groups of 1, 4, 5, 2 and 1.
    const QRegularExpression citizenId(QStringLiteral("^(\\d{13}|\\d-\\d{4}-\\d{5}-\\d{2}-\\d)$"));
    // Years are of the Buddhist era, 543 ahead of the common one: 25 and two digits cover 2500 to
    // 2599, that is 1957 to 2056.
    const QRegularExpression birthDate(QStringLiteral("^\\d{1,2}/\\d{1,2}/25\\d\\d$"));
    const QRegularExpression classText(QStringLiteral("^[อปม]\\.[1-6]$"));
    int quotedCommas = 0, dashedIds = 0;
    for (int r = 1; r < table.rows.size(); ++r) {
        // The fields are taken by fixed index, so a column added to or removed from the
        // generator's layout shifts the checks below.
        const QStringList &row = table.rows[r];
        EXPECT_TRUE(thai.match(row[3]).hasMatch() && thai.match(row[4]).hasMatch()) << r;
        EXPECT_TRUE(citizenId.match(row[7]).hasMatch()) << row[7].toStdString();
        EXPECT_TRUE(birthDate.match(row[9]).hasMatch()) << row[9].toStdString();
        EXPECT_TRUE(classText.match(row[5]).hasMatch()) << row[5].toStdString();
        EXPECT_FALSE(row[21].isEmpty() || row[30].isEmpty()) << r << ": both addresses name a province";
        EXPECT_FALSE(row[33].isEmpty()) << r << ": a father's name";
        quotedCommas += row[18].contains(u',') + row[27].contains(u',');
        // 13 digits and 4 dashes make 17 characters, which tells the dashed form from the plain
        // one.
        dashedIds += row[7].size() == 17;
    }
    // Without these two counts the test could pass on a sample that holds no field with a comma or
    // no dashed number, and so prove nothing about them.
    EXPECT_GT(quotedCommas, 0);
    EXPECT_GT(dashedIds, 0);
}
