/*
 * Sets the default font and keeps the bands in an array indexed by BandKind, whose values must
 * stay below its size.
 */
#include "platform/report/Report.h"

Report::Report()
{
    font.family = QStringLiteral("AngsanaUPC");
    font.pixelSize = 19;
}

ReportBand &Report::addBand(BandKind kind, double height)
{
    auto &slot = m_bands[size_t(kind)];
    if (!slot)
        slot = std::make_unique<ReportBand>(kind, height);
    slot->setHeight(height);
    return *slot;
}

ReportBand *Report::band(BandKind kind) const
{
    return m_bands[size_t(kind)].get();
}
