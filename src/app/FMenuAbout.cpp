/*
 * Paints the panel shared by the menus' intro pages: a top-to-bottom gradient with a caption and a
 * wrapped subtitle. Subclasses only pass in the two texts, and the host has to be set before
 * OpenFrame.
 */
#include "app/FMenuAbout.h"

#include "platform/widgets/Look.h"

#include <QPainter>

TFrameMenuAbout::TFrameMenuAbout(QWidget *owner, const QString &caption, const QString &subtitle)
    : TFrameMasterFrame(owner), m_caption(caption), m_subtitle(subtitle)
{
    resize(613, 490);
}

void TFrameMenuAbout::OpenFrame(int)
{
    if (Host())
        PlaceIn(Host()->WorkPanel());
}

void TFrameMenuAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(7, 7, -7, -7);
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, Look::back());
    gradient.setColorAt(1, Look::strip());
    painter.fillRect(area, gradient);
    painter.setPen(QPen(Look::strip().lighter(130), 2));
    painter.drawRect(area);

    QFont title = font();
    title.setPointSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Look::captionText());
    // Both texts are set out from a third of the height. At 490 high the area is 476, a third is
    // 158, so the title spans 135 to 185 and the subtitle 195 to 255.
    painter.drawText(QRectF(area.left(), area.top() + area.height() / 3 - 30, area.width(), 50),
                     Qt::AlignCenter, m_caption);
    QFont small = font();
    small.setPointSize(11);
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(area.left() + 40, area.top() + area.height() / 3 + 30, area.width() - 80, 60),
                     Qt::AlignCenter | Qt::TextWordWrap, m_subtitle);
}
