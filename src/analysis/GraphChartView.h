#pragma once

#include <QChartView>
#include <QPoint>

// The chart area of the chart screens with the commander's mouse modes:
// normal (no mouse action), zoom (a rectangle dragged zooms into it) and
// move (a drag scrolls the plot). Normal also undoes zoom and scroll.
class GraphChartView : public QChartView
{
    Q_OBJECT

  public:
    enum class Mode { Normal, Zoom, Move };

    explicit GraphChartView(QChart *chart, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // The chart as a picture of its size on screen times scale, drawn
    // anew at that size (texts and lines stay sharp).
    QImage picture(double scale = 1.0) const;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    Mode m_mode = Mode::Normal;
    bool m_dragging = false;
    QPoint m_lastPos;
};
