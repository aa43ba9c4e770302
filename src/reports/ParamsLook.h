#pragma once

#include <QColor>

class QLabel;
class QWidget;

// The look of the report parameter panels: groups of choices on the window's
// dark face, each drawn in an outer frame of the caption colour, most with an
// inner frame of light blue and a title in the caption colour over the upper
// edge of the frames.
namespace ParamsLook
{

// The outer frame's line: the caption colour.
QColor outerPen();
// The inner frame's line: light blue.
QColor innerPen();

// A group panel that sets the look of its captions itself: the dark face,
// its labels and radio buttons white in 11-pixel Tahoma, a disabled label
// grey. The panel needs its object name.
void styleCaptionedGroup(QWidget *panel);
// A frame drawn in the group (a widget without children of its own).
void styleOuterFrame(QWidget *frame);
void styleInnerFrame(QWidget *frame);
// A group's title: the caption colour on the dark face, which hides the
// frames' lines behind it.
void styleTitle(QLabel *title);

} // namespace ParamsLook
