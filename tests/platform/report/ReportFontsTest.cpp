#include "platform/report/ReportFonts.h"
#include "platform/report/BandCanvas.h"

#include <QFontInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace
{

TEST(ReportFontsTest, ChoosesTheNamedFaceFirstElseItsScaledStandIn)
{
    const struct {
        const char *family;
        QSet<QString> installed;
        const char *face;
        double scale;
    } cases[] = {
        {"AngsanaUPC", {}, "Kinnari", 0.67},
        {"angsanaupc", {}, "Kinnari", 0.67},
        {"CordiaUPC", {}, "Umpush", 0.65},
        {"AngsanaUPC", {QStringLiteral("AngsanaUPC")}, "AngsanaUPC", 1.0},
        {"CordiaUPC", {QStringLiteral("CordiaUPC")}, "CordiaUPC", 1.0},
        {"Tahoma", {}, "Tahoma", 1.0},
    };
    for (const auto &c : cases) {
        const auto has = [&c](const QString &family) { return c.installed.contains(family); };
        const ReportFonts::Choice choice = ReportFonts::choose(QString::fromLatin1(c.family), has);
        EXPECT_EQ(choice.family, QString::fromLatin1(c.face)) << c.family;
        EXPECT_DOUBLE_EQ(choice.scale, c.scale) << c.family;
    }
}

// The width of a text laid out in a font.
double textWidth(const ReportFontSpec &fontSpec, const QString &text)
{
    TextShaper shaper(fontSpec);
    // The box is far wider than the test text, so condensing cannot distort the measured width.
    const TextPrimitive shaped = shaper.shape(QRectF(0, 0, 1000, 40), text, {}, Qt::AlignLeft);
    QRectF bounds;
    for (const QGlyphRun &run : shaped.runs)
        bounds |= run.boundingRect();
    return bounds.width();
}

TEST(ReportFontsTest, StandInPrintsAtItsScale)
{
    if (ReportFonts::installed(QStringLiteral("AngsanaUPC")))
        GTEST_SKIP() << "AngsanaUPC is installed here: no stand-in to measure";
    const ReportFontSpec angsana{QStringLiteral("AngsanaUPC"), 19};
    // QFontInfo tells which face was really matched; QFont would only repeat the request.
    EXPECT_EQ(QFontInfo(ReportFonts::font(angsana)).family(), QStringLiteral("Kinnari"));
    const QString text = QString::fromUtf8("สวัสดีครับ นักเรียน 2566");
    const double standIn = textWidth(angsana, text);
    const double fullSize = textWidth({QStringLiteral("Kinnari"), 19}, text);
    const double scaled = textWidth({QStringLiteral("Kinnari"), 19 * 0.67}, text);
    EXPECT_NEAR(standIn, scaled, 0.01);
    EXPECT_NEAR(standIn / fullSize, 0.67, 0.01);
}

} // namespace
