#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QWidget;

// The program's colours and styles. Colours are kept as the Windows colour
// values the screens were designed with ($BBGGRR) and converted here.
namespace Look
{

QColor fromBgr(quint32 bgr);

// The dark grey of every window, frame and dialog.
inline QColor back()
{
    return fromBgr(5195844);
}
// Changing captions and notice texts (orange-yellow).
inline QColor captionText()
{
    return fromBgr(4902399);
}
// The menu side bar.
inline QColor sideBar()
{
    return fromBgr(6510676);
}
// The bottom strips and grid headers.
inline QColor strip()
{
    return fromBgr(8550770);
}
inline QColor gridSelection()
{
    return fromBgr(14991773);
}
inline QColor gridContentEven()
{
    return fromBgr(16118507);
}
inline QColor gridFocus()
{
    return fromBgr(9295359);
}
inline QColor focusedCell()
{
    return fromBgr(0xAEFFFF);
}
inline QColor labelBlue()
{
    return fromBgr(16755027);
}
inline QColor findEditBack()
{
    return fromBgr(16184821);
}

QString css(const QColor &colour);

// A flat button drawn in the program's colours (the image buttons of the
// original screens had pictures; ours are plain and labelled).
QString buttonStyle();
// A caption bar button (minimise, maximise, close).
QString captionButtonStyle();
// The dark background and white labels of every window, frame and dialog.
void applyWindowStyle(QWidget *widget);

// Panels and strips. Each sets a style sheet on the widget that names it by
// its class and object name, so that it colours the widget itself and none of
// the controls inside it (the widget needs its object name).
//
// A panel or strip of one colour.
void stylePanel(QWidget *panel, const QColor &background);
// A strip shaded from its top colour to its bottom colour.
void styleStrip(QWidget *strip, const QColor &top, const QColor &bottom);
// A panel framed by a one-pixel line, its corners rounded by radius pixels;
// without a background colour (an invalid one) what lies beneath shows.
void styleBox(QWidget *box, const QColor &background, const QColor &border, int radius = 0);

// The look of the whole program, set once on the application: the dark grey
// with white captions is the application's palette, so that a panel with a
// style sheet of its own (which takes its colours from the application, not
// from the panels around it) still shows white captions; and a chosen radio
// button shows a large dot, plainly unlike the empty ring of the others.
void applyApplicationLook(QApplication *application);

// The program's face (see chooseThaiFace) at 10 points, then the application
// look; set on the application before any window is made.
void applyProgramLook(QApplication *application);

// The face for Thai texts: the one the screens were designed with when the
// machine has it, else a Thai face of the system.
QString chooseThaiFace(const QStringList &available);

} // namespace Look
