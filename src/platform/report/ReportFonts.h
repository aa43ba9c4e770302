#pragma once

#include <QFont>
#include <QString>
#include <functional>

// A font as a report item names it: the family the layout asks for and its
// height in report units (1/96 inch, the "pixels" of the layouts).
struct ReportFontSpec {
    QString family;         // empty: the report's font
    double pixelSize = 0.0; // 0 or less: the report's size
    bool bold = false;
    bool italic = false;
};

// Chooses the face that prints a report font. A face of the asked family
// that the font database holds (the program registers its Fonts folder at
// start) is used as it is. Otherwise the Thai faces the layouts name are
// stood in for as the system's Thai font rules do: Kinnari at 0.67 of the
// size for "AngsanaUPC", Umpush at 0.65 for "CordiaUPC". Qt picks the same
// face by itself but not the scale, so the scale is applied here.
class ReportFonts
{
  public:
    struct Choice {
        QString family;
        double scale = 1.0;
    };
    using HasFamily = std::function<bool(const QString &family)>;

    // The face and scale for a family, given which families are installed.
    static Choice choose(const QString &family, const HasFamily &hasFamily);
    // The same with the families of the font database.
    static Choice choose(const QString &family);

    // A font for laying out text at the reference resolution (96 dots per
    // inch): the chosen face, scaled, with hinting off so that the shapes
    // and advances are the same at any output resolution.
    static QFont font(const ReportFontSpec &fontSpec);
    static QFont font(const ReportFontSpec &fontSpec, const HasFamily &hasFamily);

    // Whether the font database holds a face of this family.
    static bool installed(const QString &family);
};
