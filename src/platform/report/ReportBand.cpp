#include "platform/report/ReportBand.h"

void ReportBand::draw(BandCanvas &canvas, const ReportContext &context) const
{
    for (const auto &item : m_items) {
        if (item->isVisible())
            item->draw(canvas, context);
    }
}
