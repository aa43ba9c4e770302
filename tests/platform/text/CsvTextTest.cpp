/*
 * Checks how CSV fields are quoted and joined: by default a field gets quotes for a comma, a quote
 * or a line break, and with Always it gets them regardless.
 */
#include "platform/text/CsvText.h"

#include <gtest/gtest.h>

namespace
{

TEST(CsvTextTest, QuotesOnlyFieldsThatNeedIt)
{
    // A quote inside is doubled, and a lone carriage return calls for quotes just as a line feed
    // does. An apostrophe does not.
    const struct {
        const char *field;
        const char *written;
    } cases[] = {
        {"สมชาย", "สมชาย"},         {"", ""},
        {"O'Neil", "O'Neil"},       {"ชื่อ, สกุล", "\"ชื่อ, สกุล\""},
        {"5\" จอ", "\"5\"\" จอ\""}, {"บรรทัด\nใหม่", "\"บรรทัด\nใหม่\""},
        {"a\rb", "\"a\rb\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvText::quoted(QString::fromUtf8(c.field)), QString::fromUtf8(c.written)) << c.field;
}

TEST(CsvTextTest, AlwaysQuotedFieldsStillDoubleTheirQuotes)
{
    const CsvText::Quoting always = CsvText::Quoting::Always;
    EXPECT_EQ(CsvText::quoted(QStringLiteral("ภาค 1"), always), QStringLiteral("\"ภาค 1\""));
    EXPECT_EQ(CsvText::quoted(QStringLiteral("5\" จอ"), always), QStringLiteral("\"5\"\" จอ\""));
    EXPECT_EQ(CsvText::quoted(QString(), always), QStringLiteral("\"\""));
}

TEST(CsvTextTest, JoinsARecordsQuotedFieldsByCommas)
{
    // The null string still takes its place as a field, hence the two commas in a row. No line end
    // is added.
    EXPECT_EQ(
        CsvText::record({QStringLiteral("1"), QString(), QStringLiteral("ชื่อ, สกุล"), QStringLiteral("5\"")}),
        QStringLiteral("1,,\"ชื่อ, สกุล\",\"5\"\"\""));
    EXPECT_EQ(CsvText::record({}), QString());
}

} // namespace
