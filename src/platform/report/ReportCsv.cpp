/*
 * Flattens each printed band into one CSV record. The band's texts are sorted by top edge and
 * swept into visual lines, each line is then sorted by left edge, and the lines are joined into
 * the record's fields. The lines hold pointers into the band, so the band must outlive them. The
 * whole export is built in memory before the device is written to.
 */
#include "platform/report/ReportCsv.h"

#include "platform/text/CsvText.h"

#include <QIODevice>
#include <algorithm>

namespace ReportCsv
{

namespace
{

struct VisualLine {
    double top = 0;
    double bottom = 0;
    std::vector<const TextPrimitive *> texts;
};

std::vector<const TextPrimitive *> textsByTop(const PrintedBand &band)
{
    std::vector<const TextPrimitive *> texts;
    for (const Primitive &primitive : band.primitives) {
        if (const auto *text = std::get_if<TextPrimitive>(&primitive))
            texts.push_back(text);
    }
    // A stable sort keeps texts with equal tops in printing order.
    std::stable_sort(texts.begin(), texts.end(), [](const TextPrimitive *a, const TextPrimitive *b) {
        return a->box.top() < b->box.top();
    });
    return texts;
}

// Texts sorted by their tops, grouped while each overlaps the line so far.
std::vector<VisualLine> visualLines(const PrintedBand &band)
{
    std::vector<VisualLine> lines;
    for (const TextPrimitive *text : textsByTop(band)) {
        // Touching is not overlapping: after a line from 10 to 20, a text with its top at 20
        // starts a new line, one at 19 joins.
        if (lines.empty() || text->box.top() >= lines.back().bottom)
            lines.push_back({text->box.top(), text->box.bottom(), {}});
        VisualLine &line = lines.back();
        // The line grows with its texts, so overlaps can chain: boxes 0-10, 8-18 and 16-26 form
        // one line although the first and last do not meet.
        line.bottom = std::max(line.bottom, text->box.bottom());
        line.texts.push_back(text);
    }
    return lines;
}

} // namespace

QStringList bandFields(const PrintedBand &band)
{
    QStringList fields;
    for (VisualLine &line : visualLines(band)) {
        std::stable_sort(
            line.texts.begin(), line.texts.end(),
            [](const TextPrimitive *a, const TextPrimitive *b) { return a->box.left() < b->box.left(); });
        for (const TextPrimitive *text : line.texts)
            fields << text->text;
    }
    return fields;
}

QByteArray toBytes(const std::vector<PreparedPage> &pages)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const PreparedPage &page : pages) {
        for (const PrintedBand &band : page.bands) {
            bytes += CsvText::record(bandFields(band)).toUtf8();
            // Added for a band without texts too, so records stay one to a band.
            bytes += "\r\n";
        }
    }
    return bytes;
}

bool write(const std::vector<PreparedPage> &pages, QIODevice &device)
{
    const QByteArray bytes = toBytes(pages);
    // A short count fails as well as the -1 of an error.
    return device.write(bytes) == bytes.size();
}

} // namespace ReportCsv
