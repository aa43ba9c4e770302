#include "platform/text/CsvText.h"

#include <gtest/gtest.h>

namespace
{

TEST(CsvTextTest, QuotesOnlyFieldsThatNeedIt)
{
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

TEST(CsvTextTest, JoinsARecordsQuotedFieldsByCommas)
{
    EXPECT_EQ(
        CsvText::record({QStringLiteral("1"), QString(), QStringLiteral("ชื่อ, สกุล"), QStringLiteral("5\"")}),
        QStringLiteral("1,,\"ชื่อ, สกุล\",\"5\"\"\""));
    EXPECT_EQ(CsvText::record({}), QString());
}

} // namespace
