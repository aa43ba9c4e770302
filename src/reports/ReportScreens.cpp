#include "reports/ReportScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "reports/FPreview.h"
#include "reports/FSystemDesignCard.h"

void RegisterReportScreens()
{
    ScreenRegistry::Register<TFrameSystemDesignCard>();
    for (const int id : {ReportIds::StudentHistory, ReportIds::StudentList, ReportIds::StudentCheck,
                         ReportIds::StudentCard}) {
        if (!ReportSetFor(id))
            continue;
        ScreenRegistry::Register(
            id, [id](QWidget *owner) -> TFrameMasterFrame * { return new TFramePreview(owner, id); });
    }
}
