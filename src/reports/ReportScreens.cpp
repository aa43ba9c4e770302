/*
 * Puts the card designer in the screen registry, then registers for each report table entry a
 * factory that makes its preview frame.
 */
#include "reports/ReportScreens.h"

#include "core/ui/ScreenRegistry.h"
#include "reports/FPreview.h"
#include "reports/FSystemDesignCard.h"

void RegisterReportScreens()
{
    ScreenRegistry::Register<TFrameSystemDesignCard>();
    for (const ReportEntry &entry : ReportTable()) {
        const int id = entry.id;
        ScreenRegistry::Register(
            id, [id](QWidget *owner) -> TFrameMasterFrame * { return new TFramePreview(owner, id); });
    }
}
