#pragma once

#include "platform/report/ReportBand.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPage.h"

#include <array>
#include <memory>

class Query;

// A band report: its page, its bands (at most one of each kind), its
// detail query and its printing options. The detail band prints once per
// row of the query, or once when there is no query.
class Report
{
  public:
    Report();

    ReportPage page;
    // The font of the texts that name none: "AngsanaUPC", 19 units high.
    ReportFontSpec font;
    // The page header prints on the first page too; the page footer on the
    // last page too.
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    // With an empty query the report still prints its headings, summary and
    // footer; otherwise it has no pages.
    bool printIfEmpty = true;

    // The band of a kind, made with this height when missing (a later call
    // keeps the band and sets the height).
    ReportBand &addBand(BandKind kind, double height);
    // The band of a kind; null when the report has none.
    ReportBand *band(BandKind kind) const;

    Query *detailQuery() const { return m_detailQuery; }
    void setDetailQuery(Query *query) { m_detailQuery = query; }

  private:
    std::array<std::unique_ptr<ReportBand>, 6> m_bands;
    Query *m_detailQuery = nullptr;
};
