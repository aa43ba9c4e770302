/*
 * Shows one page of a report on a canvas widget inside a scroll area. Changes of report, zoom or
 * widget size end in relayout, which sizes the canvas from the paper size and the scale and asks
 * for a repaint. The canvas hands its paint event back to paintPage, which draws background, sheet
 * and page content. In fit mode applyFit has to run before relayout, because it sets the zoom that
 * relayout uses.
 */
#include "platform/widgets/ReportPreview.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

// The scrolled sheet: the page with a gap of background around it.
class ReportPreviewCanvas : public QWidget
{
  public:
    explicit ReportPreviewCanvas(ReportPreview *preview) : QWidget(preview), m_preview(preview) {}

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_preview->paintPage(painter);
    }

  private:
    ReportPreview *m_preview;
};

namespace
{
const QColor Background(0x50, 0x50, 0x50);
}

ReportPreview::ReportPreview(QWidget *parent) : QScrollArea(parent)
{
    m_canvas = new ReportPreviewCanvas(this);
    setWidget(m_canvas);
    // The canvas keeps the size that relayout gives it; the scroll area must not stretch it.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Dark, Background);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    relayout();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPages(PreparedReport report)
{
    setPages(std::make_shared<const PreparedReport>(std::move(report)));
}

void ReportPreview::setPages(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    m_pageNumber = 1;
    // The new report may have another paper size, so the fitting zoom is worked out again.
    if (m_fit)
        applyFit();
    relayout();
}

void ReportPreview::setPageNumber(int page)
{
    // With 3 pages, 7 becomes 3 and 0 becomes 1. Without pages the upper bound is still 1, so the
    // number stays at 1.
    m_pageNumber = qBound(1, page, qMax(1, pageCount()));
    m_canvas->update();
}

void ReportPreview::setZoom(double percent)
{
    // A zoom of zero or less is ignored and leaves fit mode as it was.
    if (percent <= 0)
        return;
    m_fit = false;
    m_zoom = percent;
    relayout();
}

void ReportPreview::zoomToFit()
{
    m_fit = true;
    applyFit();
    relayout();
}

QRectF ReportPreview::pageRect() const
{
    // Mapping through the canvas takes in both the scroll position and the centring of a small
    // sheet.
    const QPoint origin = m_canvas->mapTo(this, QPoint(Gap, Gap));
    return QRectF(origin, paperSize() * scale());
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_fit) {
        applyFit();
        relayout();
    }
}

// Before any pages, the sheet has the size of A4 portrait.
QSizeF ReportPreview::paperSize() const
{
    return m_report ? m_report->page.size() : ReportPage().size();
}

// The largest zoom at which the page and its gap fit without scroll bars.
void ReportPreview::applyFit()
{
    // Measured as if no scroll bars were shown, so bars that are visible now do not shrink the
    // result.
    const QSize room = maximumViewportSize() - QSize(2 * Gap, 2 * Gap);
    const QSizeF paper = paperSize();
    const double fit = qMin(room.width() / paper.width(), room.height() / paper.height());
    // With 400 by 600 pixels of room and paper of 800 by 1000, the ratios are 0.5 and 0.6, so the
    // zoom becomes 50. The floor of 0.01 keeps the zoom at 1 percent or more when the widget is
    // smaller than the gaps and the room turns negative.
    m_zoom = qMax(fit, 0.01) * 100.0;
}

void ReportPreview::relayout()
{
    const QSizeF sheet = paperSize() * scale();
    // Rounding down keeps a fitted canvas within the viewport: a sheet 396.9 wide gives 396 + 20 =
    // 416.
    m_canvas->resize(qFloor(sheet.width()) + 2 * Gap, qFloor(sheet.height()) + 2 * Gap);
    m_canvas->update();
}

void ReportPreview::paintPage(QPainter &painter) const
{
    painter.fillRect(m_canvas->rect(), Background);
    const QRectF sheet(QPointF(Gap, Gap), paperSize() * scale());
    painter.fillRect(sheet, Qt::white);
    // A report without pages stops here too, since page 1 is above a count of 0; the blank sheet
    // stays.
    if (!m_report || m_pageNumber > pageCount())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The clip is given in canvas coordinates, so it is set before the origin moves to the corner
    // of the sheet.
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    m_report->pages.at(size_t(m_pageNumber - 1)).paint(painter, scale());
}
