#pragma once

#include <QString>

class QLabel;

// The record counter of a list's bottom bar, placed over the run of blanks in
// the middle of the bar's title ("จำนวน          รายการ") and following the
// title when it moves or resizes. Starts as "0/0".
QLabel *MakeGapCounter(QLabel *title, const QString &name);
