#include "platform/report/PrintSpooler.h"

#include <cups/cups.h>

namespace
{

// Whether CUPS's last request failed for want of an answer (the scheduler not
// running or refusing the connection, no right to ask, ...) rather than
// answering "no such printers", which is what it says when it has none.
bool SchedulerUnanswered()
{
    const ipp_status_t status = cupsLastError();
    return status >= IPP_STATUS_ERROR_BAD_REQUEST && status != IPP_STATUS_ERROR_NOT_FOUND;
}

// CUPS's own account of its last request: its text, its IPP status and the
// server it went to, e.g. "Bad file descriptor
// (server-error-service-unavailable, CUPS /run/cups/cups.sock)".
QString LastCupsReason()
{
    return QStringLiteral("%1 (%2, CUPS %3)")
        .arg(QString::fromUtf8(cupsLastErrorString()), QString::fromUtf8(ippErrorString(cupsLastError())),
             QString::fromUtf8(cupsServer()));
}

} // namespace

QString CupsSpooler::defaultDestination()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    const bool unanswered = count == 0 && SchedulerUnanswered();
    const cups_dest_t *found = cupsGetDest(nullptr, nullptr, count, dests);
    const QString name = found ? QString::fromUtf8(found->name) : QString();
    cupsFreeDests(count, dests);
    m_lastError = unanswered ? LastCupsReason() : QString();
    return name;
}

int CupsSpooler::submit(const QString &destination, const QString &pdfFile, const QString &title,
                        const QString &media)
{
    cups_option_t *options = nullptr;
    int count = 0;
    // The paper of the report, not the printer's default: a Legal sheet
    // printed on A4 would be cut or shifted.
    if (!media.isEmpty())
        count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption("fit-to-page", "false", count, &options);
    const int job = cupsPrintFile(destination.toUtf8().constData(), pdfFile.toUtf8().constData(),
                                  title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    m_lastError = job > 0 ? QString() : LastCupsReason();
    return job;
}

int SpoolPdf(PrintSpooler &spooler, const QString &pdfFile, const QString &title, const QString &media)
{
    const QString destination = spooler.defaultDestination();
    if (destination.isEmpty()) {
        const QString unanswered = spooler.lastError().trimmed();
        if (!unanswered.isEmpty())
            throw PrintError(QStringLiteral("ติดต่อระบบการพิมพ์ไม่ได้ จึงพิมพ์ไม่ได้: ") + unanswered);
        throw PrintError(QStringLiteral("ไม่พบเครื่องพิมพ์ที่ตั้งเป็นเครื่องพิมพ์หลัก จึงพิมพ์ไม่ได้"));
    }
    const int job = spooler.submit(destination, pdfFile, title, media);
    if (job <= 0) {
        const QString why = spooler.lastError().trimmed();
        throw PrintError(QStringLiteral("เครื่องพิมพ์ %1 ไม่รับงานพิมพ์").arg(destination) +
                         (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    return job;
}
