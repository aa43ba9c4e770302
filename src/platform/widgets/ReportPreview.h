#pragma once

#include "platform/report/PreparedPage.h"

#include <QScrollArea>
#include <memory>

class ReportPreviewCanvas;

// The preview area of the report frames: one page of a prepared report, a
// white sheet on a dark background, drawn from the page's display list at the
// current zoom (no page images are kept). Zoom 100 shows the paper at its
// real size on a 96-dpi screen. In fit mode the whole page stays visible and
// follows the widget's size until a fixed zoom is set.
class ReportPreview : public QScrollArea
{
    Q_OBJECT

  public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows these pages from page 1; the zoom mode stays.
    void setPages(PreparedReport report);
    void setPages(std::shared_ptr<const PreparedReport> report);
    std::shared_ptr<const PreparedReport> pages() const { return m_report; }
    int pageCount() const { return m_report ? m_report->pageCount() : 0; }

    // The page shown, from 1; setPageNumber keeps it within the pages.
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);

    // The zoom in percent of the real size; setZoom leaves fit mode.
    double zoom() const { return m_zoom; }
    void setZoom(double percent);
    // Fits the whole page into the widget, now and whenever it is resized.
    void zoomToFit();
    bool fitsPage() const { return m_fit; }

    // Where the paper lies, in the widget's coordinates.
    QRectF pageRect() const;

    // The gap of dark background around the page, in pixels.
    static constexpr int Gap = 10;

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    friend class ReportPreviewCanvas;
    QSizeF paperSize() const;
    double scale() const { return m_zoom / 100.0; }
    void applyFit();
    void relayout();
    void paintPage(QPainter &painter) const;

    std::shared_ptr<const PreparedReport> m_report;
    ReportPreviewCanvas *m_canvas = nullptr;
    int m_pageNumber = 1;
    double m_zoom = 100;
    bool m_fit = false;
};
