/*
 * Adds a caption and a spin box for 0 to 9999 to a strip and hands the box back to the caller.
 */
#include "analysis/YearField.h"

#include "platform/widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

QSpinBox *AddYearField(QHBoxLayout *strip, QWidget *owner)
{
    auto *label = new QLabel(QStringLiteral("ปีการศึกษา"), owner);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    auto *year = new QSpinBox(owner);
    year->setObjectName(QStringLiteral("EditYear"));
    year->setRange(0, 9999);
    year->setFixedWidth(70);
    strip->addWidget(label);
    strip->addWidget(year);
    // The stretch takes the spare width, so caption and box stay together.
    strip->addStretch(1);
    return year;
}
