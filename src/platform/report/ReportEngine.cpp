/*
 * Fills pages band by band: run() starts a page, prints a detail band for each query row, then the
 * summary and the closing footer. Headings go through printHeading, which never breaks the page,
 * body bands through printBody, which may. Both end in place(), which appends to the last page of
 * m_result, so a page must have been started first. m_y is the cursor down that page, and
 * m_context carries the page number and detail count to the items.
 */
#include "platform/report/ReportEngine.h"

#include "platform/dataset/Query.h"
#include "platform/report/Report.h"

namespace
{

// The walk of one preparation: the page being filled and where it stands.
class PageFlow
{
  public:
    explicit PageFlow(Report &report)
        : m_report(report), m_area(report.page.printableRect()), m_shaper(report.font)
    {
        m_result.page = report.page;
    }

    PreparedReport run()
    {
        Query *query = m_report.detailQuery();
        // No query differs from an empty one: without a query the detail band is printed once,
        // with an empty one not at all. An empty query without printIfEmpty gives a result that
        // has no pages.
        const bool empty = query && query->isEmpty();
        if (empty && !m_report.printIfEmpty)
            return std::move(m_result);
        startPage();
        if (!query)
            printBody(BandKind::Detail);
        else if (!empty)
            printRows(*query);
        printBody(BandKind::Summary);
        finishPage(true);
        // A member is not moved by a plain return, so the move avoids copying the pages; it also
        // means run() serves one preparation only.
        return std::move(m_result);
    }

  private:
    void printRows(Query &query)
    {
        // Data texts read the query's current row while drawing, so the band must be printed
        // before next() moves on.
        for (query.first(); !query.eof(); query.next())
            printBody(BandKind::Detail);
    }

    void startPage()
    {
        m_result.pages.emplace_back();
        // Raised before the headings print, so that they already see the new number.
        ++m_context.pageNumber;
        m_y = m_area.top();
        m_bodyOnPage = false;
        if (m_context.pageNumber > 1 || m_report.firstPageHeader)
            printHeading(BandKind::PageHeader);
        if (m_context.pageNumber == 1)
            printHeading(BandKind::Title);
        printHeading(BandKind::ColumnHeader);
    }

    void finishPage(bool last)
    {
        ReportBand *footer = m_report.band(BandKind::PageFooter);
        // wantsPrint comes last so that the hook runs only for a footer that is otherwise due.
        if (footer && (!last || m_report.lastPageFooter) && wantsPrint(*footer))
            place(*footer, m_area.bottom() - footer->height());
    }

    double bodyBottom() const
    {
        // The footer's height is kept free even if the footer then does not print, since neither
        // its hook nor whether this is the last page is known yet.
        const ReportBand *footer = m_report.band(BandKind::PageFooter);
        return footer ? m_area.bottom() - footer->height() : m_area.bottom();
    }

    void printHeading(BandKind kind)
    {
        ReportBand *band = m_report.band(kind);
        if (band && wantsPrint(*band))
            placeHere(*band);
    }

    void printBody(BandKind kind)
    {
        ReportBand *band = m_report.band(kind);
        // The hook runs before the height is read, so a height it changes counts for the page
        // break.
        if (!band || !wantsPrint(*band))
            return;
        // Without m_bodyOnPage, a band taller than the page would leave a page of headings alone
        // behind it. The 1e-6 absorbs rounding in the summed heights, so a band that fits exactly
        // stays on the page.
        if (m_bodyOnPage && m_y + band->height() > bodyBottom() + 1e-6) {
            finishPage(false);
            startPage();
        }
        // Counted after the break, so a new page's headings still see the previous count while
        // this band sees its own.
        if (kind == BandKind::Detail)
            ++m_context.detailCount;
        placeHere(*band);
        m_bodyOnPage = true;
    }

    static bool wantsPrint(ReportBand &band)
    {
        bool print = true;
        if (band.beforePrint)
            band.beforePrint(band, print);
        return print;
    }

    void placeHere(const ReportBand &band)
    {
        place(band, m_y);
        m_y += band.height();
    }

    void place(const ReportBand &band, double top)
    {
        PrintedBand &printed = m_result.pages.back().bands.emplace_back();
        printed.kind = band.kind();
        printed.rect = QRectF(m_area.left(), top, m_area.width(), band.height());
        BandCanvas canvas(printed, m_shaper);
        band.draw(canvas, m_context);
    }

    Report &m_report;
    const QRectF m_area;
    TextShaper m_shaper;
    PreparedReport m_result;
    ReportContext m_context;
    double m_y = 0;
    bool m_bodyOnPage = false;
};

} // namespace

PreparedReport ReportEngine::prepare(Report &report)
{
    return PageFlow(report).run();
}
