/*
 * Adds mouse modes and a scaled picture to a chart view. setMode picks the mode; in Move the three
 * mouse handlers share m_dragging and m_lastPos to scroll the plot, and other events go on to
 * QChartView.
 */
#include "analysis/GraphChartView.h"

#include <QMouseEvent>
#include <QPainter>

GraphChartView::GraphChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    setRenderHint(QPainter::Antialiasing);
}

void GraphChartView::setMode(Mode mode)
{
    m_mode = mode;
    // Drops a drag still under way, so its remaining events are not taken as scrolling in the new
    // mode.
    m_dragging = false;
    setRubberBand(mode == Mode::Zoom ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
    setCursor(mode == Mode::Move ? Qt::OpenHandCursor : Qt::ArrowCursor);
    if (mode == Mode::Normal)
        chart()->zoomReset();
}

QImage GraphChartView::picture(double scale) const
{
    // A view of 640 x 480 at scale 2 gives an image of 1280 x 960.
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // render() only reads the scene; QGraphicsView does not declare it const.
    const_cast<GraphChartView *>(this)->render(&painter, QRectF(image.rect()), rect());
    return image;
}

void GraphChartView::mousePressEvent(QMouseEvent *event)
{
    if (m_mode == Mode::Move && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastPos = event->position().toPoint();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void GraphChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint pos = event->position().toPoint();
        const QPoint delta = pos - m_lastPos;
        // Makes the plot follow the pointer: 10 right and 4 down calls scroll(-10, 4). Only x is
        // negated, as pixels count downwards but values upwards.
        chart()->scroll(-delta.x(), delta.y());
        m_lastPos = pos;
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void GraphChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}
