#pragma once

#include "platform/report/BandCanvas.h"
#include "platform/report/ReportFonts.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

class Query;

// Where a preparation stands when an item prints.
struct ReportContext {
    int pageNumber = 0;  // from 1
    int detailCount = 0; // detail bands printed so far, the current one included
};

// An item on a band: a box in the band's coordinates (report units) and a
// drawing. Subclasses draw through the canvas; a caller may add item kinds
// of its own (a bar code, ...) by overriding draw.
class ReportItem
{
  public:
    explicit ReportItem(const QRectF &box) : m_box(box) {}
    virtual ~ReportItem() = default;

    QRectF box() const { return m_box; }
    void setBox(const QRectF &box) { m_box = box; }
    void moveTo(QPointF topLeft) { m_box.moveTopLeft(topLeft); }
    // A hidden item draws nothing.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    virtual void draw(BandCanvas &canvas, const ReportContext &context) const = 0;

  private:
    QRectF m_box;
    bool m_visible = true;
};

// A one-line text: a caption, aligned in the box, cut at the box's sides
// when it is wider. The caption may be changed by a band's hook.
class ReportLabel : public ReportItem
{
  public:
    ReportLabel(const QRectF &box, const QString &caption = {}) : ReportItem(box), m_caption(caption) {}

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    ReportFontSpec &font() { return m_font; }
    const ReportFontSpec &font() const { return m_font; }
    void setFont(const ReportFontSpec &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    void setColor(const QColor &color) { m_color = color; }

    // The text printed now; the caption for a label.
    virtual QString text(const ReportContext &context) const;
    void draw(BandCanvas &canvas, const ReportContext &context) const override;

  private:
    QString m_caption;
    ReportFontSpec m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_color = Qt::black;
};

// A field of a query's current row, printed as the field shows it.
class ReportDataText : public ReportLabel
{
  public:
    ReportDataText(const QRectF &box, const Query *query, const QString &fieldName);

    // Throws DatabaseError when the query has no such field.
    QString text(const ReportContext &context) const override;

  private:
    const Query *m_query;
    QString m_fieldName;
};

// A text computed when it prints, such as a running count or a page number.
class ReportExpression : public ReportLabel
{
  public:
    using Function = std::function<QString(const ReportContext &)>;
    ReportExpression(const QRectF &box, Function function);

    // The number of detail bands printed so far, the current one included.
    static Function runningCount();
    static Function pageNumber();

    QString text(const ReportContext &context) const override;

  private:
    Function m_function;
};

// A line or a frame. A horizontal line runs across the middle of the box's
// height, a vertical line down the middle of its width.
class ReportShape : public ReportItem
{
  public:
    enum class Kind { HorizontalLine, VerticalLine, Frame };
    ReportShape(const QRectF &box, Kind kind, Qt::PenStyle style = Qt::SolidLine, double penWidth = 1.0);

    void draw(BandCanvas &canvas, const ReportContext &context) const override;

  private:
    Kind m_kind;
    QPen m_pen;
};

// A picture stretched to fill its box; nothing when it has no picture.
class ReportPicture : public ReportItem
{
  public:
    explicit ReportPicture(const QRectF &box, const QImage &image = {}) : ReportItem(box), m_image(image) {}

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    void draw(BandCanvas &canvas, const ReportContext &context) const override;

  private:
    QImage m_image;
};
