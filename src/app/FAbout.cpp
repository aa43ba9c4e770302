/*
 * Paints a fixed page with QPainter: a gradient panel, a card emblem and two centred lines of
 * text, with no child widgets. OpenFrame places the page through its host, so SetHost has to come
 * before it.
 */
#include "app/FAbout.h"

#include "app/FMain.h"

#include "platform/widgets/Look.h"

#include <QPainter>
#include <QPainterPath>

TFrameAbout::TFrameAbout(QWidget *owner) : TFrameMasterFrame(owner)
{
    setObjectName(QStringLiteral("FrameAbout"));
}

void TFrameAbout::OpenFrame(int)
{
    // Without a host the call leaves the frame where it is.
    if (Host())
        PlaceIn(Host()->WorkPanel());
}

void TFrameAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(7, 7, -7, -7);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, Look::strip());
    gradient.setColorAt(1, Look::back());
    painter.fillRect(area, gradient);
    painter.setPen(QPen(Look::captionText(), 2));
    painter.drawRect(area);

    // A card outline as the program's emblem.
    const QRectF card(area.center().x() - 120, area.top() + 70, 240, 150);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter.fillPath(path, QColor(255, 255, 255, 30));
    painter.drawPath(path);
    painter.fillRect(QRectF(card.left() + 20, card.top() + 30, 60, 75), QColor(255, 255, 255, 60));
    // Each bar is 20 narrower and 22 lower than the last: widths 110, 90 and 70 at 38, 60 and 82
    // below the card's top.
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(card.left() + 100, card.top() + 38 + i * 22, 110 - i * 20, 8),
                         Look::captionText());

    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The texts hang from the card, not the page's middle: its bottom is 220 below the area's top,
    // so the title box spans 250 to 294 and the version starts at 298.
    painter.drawText(QRectF(area.left(), card.bottom() + 30, area.width(), 44), Qt::AlignCenter,
                     QString::fromUtf8(ProgramTitle));
    QFont small = font();
    small.setPointSize(11);
    painter.setFont(small);
    painter.setPen(Look::captionText());
    painter.drawText(QRectF(area.left(), card.bottom() + 78, area.width(), 24), Qt::AlignCenter,
                     QString::fromUtf8(VersionText));
}
