#pragma once

#include "platform/widgets/Look.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

// The program's face, colours and style on the test application while it
// lives (the program sets them at start); the previous ones come back after.
class ProgramLook
{
  public:
    ProgramLook() { Look::applyProgramLook(qApp); }
    ~ProgramLook()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    ProgramLook(const ProgramLook &) = delete;
    ProgramLook &operator=(const ProgramLook &) = delete;

  private:
    QFont m_font = QApplication::font();
    QPalette m_palette = QApplication::palette();
    QString m_style = QApplication::style()->name();
};
