#include "reports/FMasterParams.h"

TFrameMasterParams::TFrameMasterParams(QWidget *owner) : QWidget(owner)
{
    // The program's dark grey and its face, as every panel.
    resize(243, 390);
}

void TFrameMasterParams::ShowPanel()
{
    ReportIndex = 0;
    FormShow();
    show();
}

void TFrameMasterParams::FormShow() {}
