/*
 * Gives parameter panels their shared look through style sheets and Look::styleBox, with the two
 * pen colours defined once for frames and titles.
 */
#include "reports/ParamsLook.h"

#include "platform/widgets/Look.h"

#include <QLabel>

namespace ParamsLook
{

QColor outerPen()
{
    return Look::captionText();
}

QColor innerPen()
{
    // In hexadecimal FFD1A4, that is blue 255, green 209 and red 164.
    return Look::fromBgr(16765348);
}

void styleCaptionedGroup(QWidget *panel)
{
    // The background rule selects by object name, so the name must be set before this call.
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; } QLabel, QRadioButton { color: white; font: 11px "
                       "\"Tahoma\"; } QLabel:disabled { color: #b4b4b4; }")
            .arg(panel->objectName(), Look::css(Look::back())));
}

void styleOuterFrame(QWidget *frame)
{
    Look::styleBox(frame, QColor(), outerPen());
}

void styleInnerFrame(QWidget *frame)
{
    Look::styleBox(frame, QColor(), innerPen());
}

void styleTitle(QLabel *title)
{
    title->setStyleSheet(
        QStringLiteral("color: %1; background: %2;").arg(Look::css(outerPen()), Look::css(Look::back())));
}

} // namespace ParamsLook
