#pragma once

#include "reports/ReportStudentCheck.h"

// The landscape check sheet on Legal paper (355.6 x 215.9 mm): 52 cells of
// about 4.23 mm, one of 3.97 mm and a last wide one of 13 mm, ending at
// 333.4 mm from the band's left edge.
class TReportStudentCheckLan : public TStudentCheckSheet
{
    Q_OBJECT

  public:
    explicit TReportStudentCheckLan(QObject *owner = nullptr);
};
