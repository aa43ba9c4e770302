#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace
{

struct StandIn {
    const char *family;
    const char *standIn;
    double scale;
};

// The stand-ins of fonts-thai-tlwg's fontconfig rules.
const std::array<StandIn, 2> standIns = {{
    {"AngsanaUPC", "Kinnari", 0.67},
    {"CordiaUPC", "Umpush", 0.65},
}};

} // namespace

ReportFonts::Choice ReportFonts::choose(const QString &family, const HasFamily &hasFamily)
{
    if (hasFamily(family))
        return {family, 1.0};
    for (const StandIn &s : standIns) {
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(s.standIn), s.scale};
    }
    return {family, 1.0};
}

ReportFonts::Choice ReportFonts::choose(const QString &family)
{
    return choose(family, &ReportFonts::installed);
}

bool ReportFonts::installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont ReportFonts::font(const ReportFontSpec &fontSpec)
{
    return font(fontSpec, &ReportFonts::installed);
}

QFont ReportFonts::font(const ReportFontSpec &fontSpec, const HasFamily &hasFamily)
{
    const Choice choice = choose(fontSpec.family, hasFamily);
    QFont font(choice.family);
    // Points at 96 dots per inch: 0.75 point per report unit.
    font.setPointSizeF(fontSpec.pixelSize * choice.scale * 0.75);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}
