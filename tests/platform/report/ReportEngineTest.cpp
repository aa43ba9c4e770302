/*
 * Checks how report bands are spread over A4 pages, using five people read from a test database. A
 * test normally calls build() once, then changes options, items or hooks, and
 * ReportEngine::prepare lays the report out. Most results are compared as lists of text, one line
 * per printed band; one test reads the band rectangles instead. The report is given a plain
 * pointer to the fixture's query, so the query must stay alive while pages are prepared.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/Report.h"

#include "ReportTestSupport.h"
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;
using report_test::summary;

QStringList utf8(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// A report over the people of the fixture: 250-unit detail bands, so that
// three fit on the first A4 page and the other two go to the second.
class ReportEngineTest : public LayerFixture
{
  protected:
    // Call it once per test: a second call would add another set of bands to the same report and
    // replace the query the earlier items point to. The default condition holds for every row,
    // which keeps the WHERE clause valid without a filter.
    void build(const QString &where = QStringLiteral("1 = 1"))
    {
        // The sort fixes the row order that the expected page lists rely on.
        people = open(QStringLiteral("SELECT Name, BirthDate FROM Person WHERE ") + where +
                      QStringLiteral(" ORDER BY PersonID"));
        report.setDetailQuery(people.get());
        label(BandKind::PageHeader, 40, "หัวกระดาษ");
        label(BandKind::Title, 30, "ชื่อรายงาน");
        label(BandKind::ColumnHeader, 20, "ลำดับ");
        // A4 less its margins is about 1047 units high (277 mm at 96 units to the inch). Page one
        // spends 90 on headings and 30 on the footer, leaving about 927: three bands take 750, a
        // fourth would need 1000.
        ReportBand &detail = report.addBand(BandKind::Detail, 250);
        detail.add<ReportExpression>(QRectF(0, 0, 50, 20), ReportExpression::runningCount());
        detail.add<ReportDataText>(QRectF(60, 0, 200, 20), people.get(), QStringLiteral("Name"));
        label(BandKind::Summary, 30, "สรุป");
        report.addBand(BandKind::PageFooter, 30)
            .add<ReportExpression>(QRectF(0, 0, 50, 20), ReportExpression::pageNumber());
    }

    void label(BandKind kind, double height, const char *caption)
    {
        report.addBand(kind, height).add<ReportLabel>(QRectF(0, 0, 200, 20), QString::fromUtf8(caption));
    }

    std::vector<QStringList> pages()
    {
        std::vector<QStringList> result;
        // Each call lays the report out afresh, so options changed between two calls show in the
        // second result.
        for (const PreparedPage &page : ReportEngine::prepare(report).pages)
            result.push_back(summary(page));
        return result;
    }

    std::unique_ptr<Query> people;
    Report report;
};

TEST_F(ReportEngineTest, RowsOverflowToTheNextPageWithHeadersAndFooters)
{
    build();
    const std::vector<QStringList> expected = {
        utf8({"PageHeader:หัวกระดาษ", "Title:ชื่อรายงาน", "ColumnHeader:ลำดับ", "Detail:1|สมชาย",
              "Detail:2|O'Neil", "Detail:3|มานี", "PageFooter:1"}),
        utf8({"PageHeader:หัวกระดาษ", "ColumnHeader:ลำดับ", "Detail:4|ปิติ", "Detail:5|ชูใจ", "Summary:สรุป",
              "PageFooter:2"}),
    };
    EXPECT_EQ(pages(), expected);
}

TEST_F(ReportEngineTest, FirstPageHeaderAndLastPageFooterOptions)
{
    // Dropping the first header frees only 40 units, giving about 967 against the 1000 that four
    // rows need, so all four cases keep the same two pages.
    const struct {
        bool firstPageHeader;
        bool lastPageFooter;
        const char *firstBandOfPage1;
        const char *lastBandOfPage2;
    } cases[] = {
        {true, true, "PageHeader:หัวกระดาษ", "PageFooter:2"},
        {false, true, "Title:ชื่อรายงาน", "PageFooter:2"},
        {true, false, "PageHeader:หัวกระดาษ", "Summary:สรุป"},
        {false, false, "Title:ชื่อรายงาน", "Summary:สรุป"},
    };
    build();
    for (const auto &c : cases) {
        report.firstPageHeader = c.firstPageHeader;
        report.lastPageFooter = c.lastPageFooter;
        const std::vector<QStringList> result = pages();
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(result[0].first(), QString::fromUtf8(c.firstBandOfPage1));
        EXPECT_EQ(result[0].last(), QStringLiteral("PageFooter:1"));
        EXPECT_EQ(result[1].first(), QString::fromUtf8("PageHeader:หัวกระดาษ"));
        EXPECT_EQ(result[1].last(), QString::fromUtf8(c.lastBandOfPage2));
    }
}

TEST_F(ReportEngineTest, EmptyQueryPrintsHeadingsOnlyWhenPrintIfEmpty)
{
    build(QStringLiteral("PersonID < 0"));
    const std::vector<QStringList> headings = {
        utf8({"PageHeader:หัวกระดาษ", "Title:ชื่อรายงาน", "ColumnHeader:ลำดับ", "Summary:สรุป", "PageFooter:1"})};
    EXPECT_EQ(pages(), headings);
    // With the option off there are no pages at all, not one blank page.
    report.printIfEmpty = false;
    EXPECT_TRUE(pages().empty());
}

TEST_F(ReportEngineTest, HookChangesTextsAndSkipsBands)
{
    build();
    ReportBand &detail = *report.band(BandKind::Detail);
    auto *remark = detail.add<ReportLabel>(QRectF(300, 0, 100, 20));
    // The hook runs with the query on the row about to print and before the items are read, so a
    // caption set here shows in the same band. An empty caption still counts as a field, hence the
    // trailing bar in some expected lines.
    detail.beforePrint = [this, remark](ReportBand &, bool &print) {
        print = people->fieldByName(QStringLiteral("Name"))->asString() != QStringLiteral("O'Neil");
        const bool noBirthDate = people->fieldByName(QStringLiteral("BirthDate"))->isNull();
        remark->setCaption(noBirthDate ? QString::fromUtf8("ไม่มีวันเกิด") : QString());
    };
    report.band(BandKind::Summary)->beforePrint = [](ReportBand &, bool &print) { print = false; };
    // The running count follows printed bands, not rows: the third row prints as 2 because the
    // second was skipped. The skipped band takes no space either, so the fourth row moves up to
    // page one.
    const std::vector<QStringList> expected = {
        utf8({"PageHeader:หัวกระดาษ", "Title:ชื่อรายงาน", "ColumnHeader:ลำดับ", "Detail:1|สมชาย|",
              "Detail:2|มานี|ไม่มีวันเกิด", "Detail:3|ปิติ|", "PageFooter:1"}),
        utf8({"PageHeader:หัวกระดาษ", "ColumnHeader:ลำดับ", "Detail:4|ชูใจ|ไม่มีวันเกิด", "PageFooter:2"}),
    };
    EXPECT_EQ(pages(), expected);
}

// The text hook sees each text of each band instance with the item that
// printed it, cut or whole as laid out; a hidden item prints nothing to see.
TEST_F(ReportEngineTest, TextHookSeesEachPrintedTextWithItsItem)
{
    build();
    ReportBand &detail = *report.band(BandKind::Detail);
    auto *narrow = detail.add<ReportDataText>(QRectF(300, 0, 8, 20), people.get(), QStringLiteral("Name"));
    detail.add<ReportLabel>(QRectF(400, 0, 100, 20), QStringLiteral("hidden"))->setVisible(false);
    QStringList seen;
    // The hook stays in the report but refers to locals of this test, so nothing may prepare the
    // report after the body ends.
    detail.textPrinted = [&](const ReportItem &item, const TextPrimitive &text) {
        if (&item == narrow)
            seen << text.text + (text.cut() ? QStringLiteral(" cut") : QString());
        else
            EXPECT_FALSE(text.cut()) << text.text.toStdString();
        EXPECT_NE(text.text, QStringLiteral("hidden"));
    };
    ReportEngine::prepare(report);
    ASSERT_EQ(seen.size(), 5);
    for (const QString &text : seen)
        EXPECT_TRUE(text.endsWith(QStringLiteral(" cut"))) << text.toStdString();
    // The hook receives the whole name even though only part of it is shown.
    EXPECT_EQ(seen[0], QString::fromUtf8("สมชาย cut"));
}

TEST_F(ReportEngineTest, BandsSitWhereTheFlowPutsThem)
{
    build();
    const PreparedReport prepared = ReportEngine::prepare(report);
    const double margin = ReportUnits::fromMm(10);
    const double pageHeight = ReportUnits::fromMm(297);
    const PreparedPage &second = prepared.pages.at(1);
    // header 40, column header 20, then the detail bands one under another
    EXPECT_DOUBLE_EQ(second.bands.at(2).rect.top(), margin + 60);
    EXPECT_DOUBLE_EQ(second.bands.at(3).rect.top(), margin + 310);
    EXPECT_DOUBLE_EQ(second.bands.at(4).rect.top(), margin + 560); // summary
    // The footer rests on the bottom margin and does not follow the summary, which ends at margin
    // + 590.
    EXPECT_DOUBLE_EQ(second.bands.back().rect.bottom(), pageHeight - margin);
    EXPECT_DOUBLE_EQ(second.bands.back().rect.left(), margin);
    EXPECT_DOUBLE_EQ(second.bands.back().rect.width(), ReportUnits::fromMm(190));
}

TEST_F(ReportEngineTest, ReportWithoutQueryPrintsItsDetailOnce)
{
    Report plain;
    plain.addBand(BandKind::Detail, 20).add<ReportLabel>(QRectF(0, 0, 100, 20), QStringLiteral("A"));
    const PreparedReport prepared = ReportEngine::prepare(plain);
    ASSERT_EQ(prepared.pageCount(), 1);
    EXPECT_EQ(summary(prepared.pages[0]), QStringList{QStringLiteral("Detail:A")});
}

TEST_F(ReportEngineTest, MissingFieldIsAnErrorForTheCaller)
{
    build();
    // Adding an item with an unknown field is accepted; the error is expected only from
    // preparation.
    report.band(BandKind::Detail)
        ->add<ReportDataText>(QRectF(0, 0, 10, 10), people.get(), QStringLiteral("Nope"));
    EXPECT_THROW(ReportEngine::prepare(report), DatabaseError);
}

} // namespace
