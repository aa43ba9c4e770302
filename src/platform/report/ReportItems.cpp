/*
 * Draws the items through the band's canvas. Labels, data texts and expressions share one draw(),
 * which asks the virtual text() at that moment, so a subclass changes only where the text comes
 * from. The query row and the context must therefore be current when a band is drawn.
 */
#include "platform/report/ReportItems.h"

#include "platform/dataset/Query.h"

QString ReportLabel::text(const ReportContext &) const
{
    return m_caption;
}

void ReportLabel::draw(BandCanvas &canvas, const ReportContext &context) const
{
    canvas.text(box(), text(context), m_font, m_alignment, m_color);
}

// The query is kept as a plain pointer: it is not owned, must not be null when the text is drawn
// and must outlive the item.
ReportDataText::ReportDataText(const QRectF &box, const Query *query, const QString &fieldName)
    : ReportLabel(box), m_query(query), m_fieldName(fieldName)
{
}

QString ReportDataText::text(const ReportContext &) const
{
    return m_query->fieldByName(m_fieldName)->asString();
}

ReportExpression::ReportExpression(const QRectF &box, Function function)
    : ReportLabel(box), m_function(std::move(function))
{
}

// The function keeps no count of its own but reads the context, so it starts again with each
// preparation.
ReportExpression::Function ReportExpression::runningCount()
{
    return [](const ReportContext &context) { return QString::number(context.detailCount); };
}

ReportExpression::Function ReportExpression::pageNumber()
{
    return [](const ReportContext &context) { return QString::number(context.pageNumber); };
}

QString ReportExpression::text(const ReportContext &context) const
{
    // Calling an empty std::function would throw, so a missing function prints as empty text.
    return m_function ? m_function(context) : QString();
}

// Flat caps end a line exactly at the box's edge, and mitred joins keep a frame's corners square.
ReportShape::ReportShape(const QRectF &box, Kind kind, Qt::PenStyle style, double penWidth)
    : ReportItem(box), m_kind(kind), m_pen(Qt::black, penWidth, style, Qt::FlatCap, Qt::MiterJoin)
{
}

void ReportShape::draw(BandCanvas &canvas, const ReportContext &) const
{
    const QRectF b = box();
    switch (m_kind) {
    case Kind::HorizontalLine:
        canvas.line(QLineF(b.left(), b.center().y(), b.right(), b.center().y()), m_pen);
        break;
    case Kind::VerticalLine:
        canvas.line(QLineF(b.center().x(), b.top(), b.center().x(), b.bottom()), m_pen);
        break;
    case Kind::Frame:
        canvas.rect(b, m_pen);
        break;
    }
}

void ReportPicture::draw(BandCanvas &canvas, const ReportContext &) const
{
    canvas.image(box(), m_image);
}
