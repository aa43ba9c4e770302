// What every import makes of the values it is given, and the lines of those it does not store.

#include "platform/intake/ValueIntake.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{

// A case's outcome in one text: "" nothing given, "?" refused, otherwise the value read.
template <typename T>
QString outcome(const Intake::Reading<T> &reading, const std::function<QString(const T &)> &text)
{
    // Refused and not given are different outcomes, though neither carries a value. EXPECT_FALSE
    // is needed here because the ASSERT macros only work in functions that return void.
    if (reading.refused()) {
        EXPECT_FALSE(reading.value.has_value());
        return QStringLiteral("?");
    }
    // A null QString equals an empty one, so this matches the "" in the tables.
    return reading.value ? text(*reading.value) : QString();
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// With slashes the day comes first, with hyphens a four-digit year does, so "5-1-2551" and
// "51-01-05" are refused. A year above 2500 is Buddhist and loses 543: 2551 becomes 2008. Two
// digits get 2500 added first, so 51 becomes 2551 and then 2008; years of one or three digits are
// refused. A day the calendar lacks, such as 31 February, is refused and not moved into March.
TEST(ValueIntakeTest, DatesOfEveryFormTheImportsAreGiven)
{
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"5/1/2551", "2008-01-05"}, // Buddhist year
        {"5/1/2008", "2008-01-05"}, // Gregorian year
        {"05/01/51", "2008-01-05"}, // two digits: the Buddhist year 2551
        {"5/1/51", "2008-01-05"},   // however short
        {"5/12/2550", "2007-12-05"},
        {" 5/12/2550 ", "2007-12-05"},
        {"5/1/2551 0:00:00", "2008-01-05"}, // a time after the date
        {"2551-01-05", "2008-01-05"},
        {"2008-01-05T00:00:00", "2008-01-05"},
        {"2008-01-05 10:30:00", "2008-01-05"},
        {"๕/๑/๒๕๕๑", "2008-01-05"}, // Thai digits
        {"1/1/2500", "2500-01-01"}, // 2500 and below are Gregorian
        {"", ""},
        {"   ", ""},
        {"31/2/2552", "?"},
        {"31/2/2551", "?"},
        {"5-1-2551", "?"},
        {"5/1/551", "?"},
        {"5/1/5", "?"},
        {"5/13/2551", "?"},
        {"5/1", "?"},
        {"5/1/2551/1", "?"},
        {"วันที่ห้า", "?"},
        {"2551-1-5-1", "?"},
        {"51-01-05", "?"},
    };
    // The type is named at each call because it cannot be deduced from a plain function or lambda
    // passed as std::function.
    for (const auto &c : cases)
        EXPECT_EQ(outcome<QDate>(Intake::date(QString::fromUtf8(c.text)), isoDate),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ValueIntakeTest, SourceDateValuesAsTheyCome)
{
    EXPECT_EQ(Intake::date(QVariant(QDate(2008, 1, 5))).value, QDate(2008, 1, 5));
    // A typed date goes through the same year rule as text: 2551 - 543 = 2008. The time of day is
    // dropped.
    EXPECT_EQ(Intake::date(QVariant(QDateTime(QDate(2551, 1, 5), QTime(13, 0)))).value, QDate(2008, 1, 5));
    EXPECT_EQ(Intake::date(QVariant(QStringLiteral("05/01/51"))).value, QDate(2008, 1, 5));
    // A variant that has a type but holds null counts as nothing given, so an empty source field
    // is not reported as a bad date.
    const auto null = Intake::date(QVariant(QMetaType(QMetaType::QDateTime)));
    EXPECT_FALSE(null.value.has_value());
    EXPECT_FALSE(null.refused());
    EXPECT_TRUE(Intake::date(QVariant(QStringLiteral("31/2/2552"))).refused());
}

TEST(ValueIntakeTest, WholeAndDecimalNumbers)
{
    const struct {
        const char *text;
        const char *whole, *decimal;
    } cases[] = {
        {"12", "12", "12"},  {" -3 ", "-3", "-3"}, {"+4", "4", "4"},   {"12.0", "12", "12"},
        {"1.5", "?", "1.5"}, {".5", "?", "0.5"},   {"๔๐", "40", "40"}, {"หนึ่ง", "?", "?"},
        {"สี่สิบ", "?", "?"},   {"1,000", "?", "?"},  {"1e3", "?", "?"},  {"1.2.3", "?", "?"},
        {"-", "?", "?"},     {".", "?", "?"},      {"", "", ""},       {"  ", "", ""},
        {"A", "?", "?"},     {"0x10", "?", "?"},   {"nan", "?", "?"},  {"inf", "?", "?"},
        {"12 3", "?", "?"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(
            outcome<qint64>(Intake::wholeNumber(text), [](const qint64 &v) { return QString::number(v); }),
            QString::fromUtf8(c.whole))
            << c.text;
        EXPECT_EQ(outcome<double>(Intake::decimal(text), [](const double &v) { return QString::number(v); }),
                  QString::fromUtf8(c.decimal))
            << c.text;
    }
}

TEST(ValueIntakeTest, CodesRoomsIdsAndClasses)
{
    const auto number = [](const qint64 &v) { return QString::number(v); };
    // Codes and rooms are numbers above zero, so leading zeros vanish ("007" becomes 7) and "000"
    // is refused. A code may start with an apostrophe, as in "'00123", but a room may not. The two
    // also differ in range: 10063 is a code but too large for a room. The 19 digits would fit into
    // qint64, yet they are refused as a code.
    const struct {
        const char *text, *code, *room;
    } numbers[] = {
        {"10063", "10063", "?"},
        {"'00123", "123", "?"},
        {"007", "7", "7"},
        {"ม.5/2", "?", "?"},
        {"12a", "?", "?"},
        {"000", "?", "?"},
        {"3", "3", "3"},
        {"0", "?", "?"},
        {"", "", ""},
        {"1234567890123456789", "?", "?"},
    };
    for (const auto &c : numbers) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(outcome<qint64>(Intake::studentCode(text), number), QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(outcome<int>(Intake::room(text), [](const int &v) { return QString::number(v); }),
                  QString::fromUtf8(c.room))
            << c.text;
    }
    EXPECT_EQ(Intake::citizenId(QStringLiteral("1 5013 54386 48 9")).value, QStringLiteral("1501354386489"));
    // Twelve digits, one short of an id.
    EXPECT_TRUE(Intake::citizenId(QStringLiteral("150135438648")).refused());
    // SchoolTexts::citizenId gives no id for a blank cell and for a bad one alike; the reading
    // tells them apart, so a blank cell causes no complaint.
    EXPECT_FALSE(Intake::citizenId(QStringLiteral("  ")).refused());
    const struct {
        const char *text, *gender;
    } genders[] = {{"ชาย", "0"},  {" ญ. ", "1"}, {"m.", "0"}, {"F", "1"},
                   {"Male", "?"}, {"หญ", "?"},   {"", ""}};
    for (const auto &c : genders)
        EXPECT_EQ(outcome<int>(Intake::gender(QString::fromUtf8(c.text)),
                               [](const int &v) { return QString::number(v); }),
                  QString::fromUtf8(c.gender))
            << c.text;
    // The problem quotes the given text, so the reader can find the cell.
    EXPECT_EQ(Intake::gender(QStringLiteral("Male")).problem, QStringLiteral("ไม่รู้จัก \"Male\""));
    EXPECT_EQ(Intake::schoolClass(QStringLiteral("ม.5/2")).value->classId, 14);
    EXPECT_TRUE(Intake::schoolClass(QStringLiteral("ป.10")).refused());
}

TEST(ValueIntakeTest, LookUpsSearchTheTrimmedTextAndSayWhatTheyDoNotKnow)
{
    // Records each key the search is asked for, which shows both the trimming and how often it is
    // called.
    QStringList searched;
    const auto find = [&](const QString &key) {
        searched << key;
        // An empty result is how the search says that it does not know the key; lookup turns that
        // into a refusal.
        return key == QStringLiteral("นาย") ? QStringLiteral("1") : QString();
    };
    EXPECT_EQ(Intake::lookup(QStringLiteral(" นาย "), find).value, QStringLiteral("1"));
    const auto unknown = Intake::lookup(QStringLiteral("คุณ"), find);
    EXPECT_FALSE(unknown.value.has_value());
    EXPECT_EQ(unknown.problem, QStringLiteral("ไม่รู้จัก \"คุณ\""));
    EXPECT_FALSE(Intake::lookup(QStringLiteral("  "), find).refused());
    // Two keys for three lookups: the blank text never reached the search, and "นาย" arrived
    // without its outer blanks.
    EXPECT_EQ(searched, (QStringList{QStringLiteral("นาย"), QStringLiteral("คุณ")}));
}

TEST(ValueIntakeTest, ARowKeepsOneLineForEachGivenValueItDoesNotStore)
{
    // The row keeps the code it was made with and puts it at the start of each line, so the lines
    // still make sense once they are gathered with those of other rows.
    Intake::RowIntake row(QStringLiteral("10063"));
    EXPECT_EQ(row.date(QStringLiteral("วันเกิด"), QStringLiteral("31/2/2552")), std::nullopt);
    // An empty cell returns nullopt like a refused one but adds no line. The return value alone
    // does not show which of the two happened.
    EXPECT_EQ(row.date(QStringLiteral("วันเข้า"), QString()), std::nullopt);
    EXPECT_EQ(row.decimal(QStringLiteral("หน่วยกิต"), QStringLiteral("หนึ่ง")), std::nullopt);
    // A value that can be read is returned and leaves no line.
    EXPECT_EQ(row.wholeNumber(QStringLiteral("หมู่ที่"), QStringLiteral("3")), 3);
    EXPECT_EQ(row.lookup(QStringLiteral("จังหวัด"), QStringLiteral("เชียงใหม"),
                         [](const QString &) { return QString(); }),
              std::nullopt);
    // Five values were read and three refused, so there are three lines, in the order of the
    // calls. Each holds the code, the column, the problem and a closing remark that the field
    // stays as it was.
    EXPECT_EQ(row.takeLines(),
              (QStringList{QStringLiteral("รหัส10063 ช่อง วันเกิด: \"31/2/2552\" ไม่ใช่วันที่ ช่องนี้คงไว้ตามเดิม"),
                           QStringLiteral("รหัส10063 ช่อง หน่วยกิต: \"หนึ่ง\" ไม่ใช่ตัวเลข ช่องนี้คงไว้ตามเดิม"),
                           QStringLiteral("รหัส10063 ช่อง จังหวัด: ไม่รู้จัก \"เชียงใหม\" ช่องนี้คงไว้ตามเดิม")}));
    // takeLines hands the lines over and leaves the row empty, so a second call cannot report them
    // twice.
    EXPECT_TRUE(row.lines().isEmpty());
    // From here on the lines carry the new code, while the same object is used again.
    row.startRow(QStringLiteral("10064"));
    // The result is not needed here, since the refusal leaves its line in the row either way.
    row.room(QStringLiteral("ห้อง"), QStringLiteral("สาม"));
    EXPECT_EQ(row.lines(),
              QStringList{QStringLiteral("รหัส10064 ช่อง ห้อง: \"สาม\" ไม่ใช่เลขห้อง ช่องนี้คงไว้ตามเดิม")});
}

TEST(ValueIntakeTest, ARefusedRowSaysSoFirstAndWhyAfter)
{
    // The heading shows the code as it was typed, because no number could be read from it. The
    // reason follows on its own line, indented by two blanks, and lacks the remark about a kept
    // field, since nothing of the row is stored.
    EXPECT_EQ(Intake::refusedRowLines(
                  QStringLiteral("ม.5/2"),
                  Intake::codeNotANumberReason(QStringLiteral("รหัสนักเรียน"), QStringLiteral("ม.5/2"))),
              (QStringList{QStringLiteral("รหัสม.5/2 จัดเก็บไม่ได้"),
                           QStringLiteral("  ช่อง รหัสนักเรียน: \"ม.5/2\" ไม่ใช่รหัสที่เป็นตัวเลข")}));
    // Length is counted in characters and not in UTF-8 bytes: the three Thai letters take 9 bytes
    // but are reported as 3 against the limit of 2.
    EXPECT_EQ(Intake::tooLongReason(QStringLiteral("กขค"), QStringLiteral("FirstName"), 2),
              QStringLiteral("'กขค' ยาว 3 ตัวอักษร เกินขนาดของ FirstName (2 ตัวอักษร)"));
    // The problem text of a refused reading is passed on as it is and gets only the column in
    // front, so the wording stays that of wholeNumber.
    EXPECT_EQ(Intake::unreadKeyReason(QStringLiteral("ปีการศึกษา"),
                                      Intake::wholeNumber(QStringLiteral("ปี 66")).problem),
              QStringLiteral("ช่อง ปีการศึกษา: \"ปี 66\" ไม่ใช่จำนวนเต็ม"));
    // Without a code the row can only be named by its number.
    EXPECT_EQ(Intake::noCodeLine(7), QStringLiteral("แถวที่ 7 ไม่มีรหัส ไม่ได้จัดเก็บ"));
}

} // namespace
