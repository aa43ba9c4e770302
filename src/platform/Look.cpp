/*
 * Supplies shared colour conversions, button style sheets and the window palette for widgets.
 */
#include "Look.h"

#include <QWidget>

namespace Look {

// Red is in the lowest byte: 0x0000FF gives red and 0xFF0000 gives blue. Bits above the lowest 24
// are ignored.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString css(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

QString buttonStyle()
{
    // The placeholders are reused: %2 is both the border and the hover background, %3 both the
    // hover text and the pressed background. Changing one argument therefore changes two states.
    return QStringLiteral("QPushButton, QToolButton { background: %1; color: white; border: 1px solid %2;"
                          " border-radius: 3px; padding: 3px 10px; }"
                          "QPushButton:hover, QToolButton:hover { background: %2; color: %3; }"
                          "QPushButton:pressed, QToolButton:pressed, QPushButton:checked, QToolButton:checked"
                          " { background: %3; color: %4; }"
                          "QPushButton:disabled, QToolButton:disabled { color: #8a8d93; border-color: #5a5e66; }")
        .arg(css(strip()), css(sideBar().lighter(140)), css(captionText()), css(back()));
}

QString captionButtonStyle()
{
    return QStringLiteral("QToolButton { background: transparent; color: white; border: none; font-weight: bold;"
                          " padding: 0 6px; }"
                          "QToolButton:hover { background: %1; color: %2; }")
        .arg(css(strip()), css(captionText()));
}

void applyWindowStyle(QWidget *widget)
{
    // A child widget does not paint its Window colour by itself, so without this the palette set
    // below would not show there.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back());
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}

} // namespace Look
