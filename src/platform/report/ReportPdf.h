#pragma once

#include "platform/report/PageRange.h"
#include "platform/report/PreparedPage.h"
#include "platform/report/PrintSpooler.h"

#include <QPointF>
#include <QString>

// Writes pages of a prepared report into a PDF file at the report's paper
// size and orientation, in full page coordinates (no margins of the writer):
// each item lands where the layout puts it. `shiftMm` moves everything right
// and down (the print's own left and top margins). Throws PrintError when the
// file cannot be written; an existing file is then left as it was.
void WriteReportPdf(const PreparedReport &report, const QString &file, const PageRange &range,
                    QPointF shiftMm = {});

// Prints pages of a prepared report on the spooler's default destination:
// renders them into a temporary PDF and submits it. Returns the job id;
// throws PrintError (no destination, a refused job, a failed render).
int PrintReport(PrintSpooler &spooler, const PreparedReport &report, const PageRange &range,
                const QString &title, QPointF shiftMm = {});
