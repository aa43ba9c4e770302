#pragma once

class QHBoxLayout;
class QSpinBox;
class QWidget;

// The label "ปีการศึกษา" and the year's spin edit EditYear, put into a screen's strip.
QSpinBox *AddYearField(QHBoxLayout *strip, QWidget *owner);
