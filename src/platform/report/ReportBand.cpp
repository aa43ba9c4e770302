/*
 * Draws a band's visible items in order and hands the texts each one recorded to the textPrinted
 * hook.
 */
#include "platform/report/ReportBand.h"

void ReportBand::draw(BandCanvas &canvas, const ReportContext &context) const
{
    for (const auto &item : m_items) {
        if (!item->isVisible())
            continue;
        // Primitives from this index on belong to the item drawn next.
        const size_t first = canvas.primitives().size();
        item->draw(canvas, context);
        if (textPrinted)
            for (size_t i = first; i < canvas.primitives().size(); ++i)
                if (const auto *text = std::get_if<TextPrimitive>(&canvas.primitives()[i]))
                    textPrinted(*item, *text);
    }
}
