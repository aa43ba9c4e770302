#pragma once

#include "platform/report/PreparedPage.h"

#include <QByteArray>
#include <QStringList>

class QIODevice;

// The comma-separated export of prepared pages.
//
// The rule: one line per printed band instance, in page and printing order.
// Within a band, its texts are grouped into visual lines: a text joins the
// line whose vertical extent its box overlaps, else it starts a new line.
// The lines follow top to bottom, and in each line the texts left to right;
// all of them make the band's fields, quoted as CsvText quotes them. The
// file is UTF-8 with a byte-order mark, lines end with CR LF. Shapes and
// pictures are not exported.
namespace ReportCsv
{

// The texts of one printed band in export order.
QStringList bandFields(const PrintedBand &band);
// The whole file's bytes.
QByteArray toBytes(const std::vector<PreparedPage> &pages);
// Writes the file's bytes to an open device; false when it could not write.
bool write(const std::vector<PreparedPage> &pages, QIODevice &device);

} // namespace ReportCsv
