/*
 * Checks how SpoolPdf turns a spooler's answers into a job number or a PrintError, and that the
 * real CUPS spooler supplies a usable reason. SpoolPdf needs a default destination before it
 * submits; after an empty destination or a refused job, lastError() tells what happened.
 * FakeSpooler scripts these answers for a table of cases, while the second test runs CupsSpooler
 * against a dead socket.
 */
#include "platform/report/PrintSpooler.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace
{

// A spooler that answers as told and records what it was given.
class FakeSpooler : public PrintSpooler
{
  public:
    QString destination;
    // Above 0 the job is accepted and this number returned; at 0 submit() refuses and gives
    // refusal as the reason, which may be empty.
    int jobId = 0;
    QString refusal;
    // One entry for each submit() call, its arguments joined with "|", so a test can check both
    // how often and with what it was called.
    QStringList submitted;

    QString unanswered; // the spooler could not be asked, and why

    QString defaultDestination() override
    {
        // Set on every call: an empty destination with an empty error means that there is no
        // default printer, with a text that the spooler did not answer.
        m_lastError = unanswered;
        return destination;
    }
    int submit(const QString &to, const QString &pdfFile, const QString &title, const QString &media) override
    {
        submitted << to + QLatin1Char('|') + pdfFile + QLatin1Char('|') + title + QLatin1Char('|') + media;
        // An accepted job clears the error, so an earlier reason cannot be taken for this job's.
        m_lastError = jobId > 0 ? QString() : refusal;
        return jobId;
    }
    QString lastError() const override { return m_lastError; }

  private:
    QString m_lastError;
};

TEST(SpoolPdf, ADocumentReachesTheDefaultDestinationOrTheFailureIsSaid)
{
    // The two cases without a destination still have jobId 17, so a submission would be accepted;
    // their 0 submissions show that SpoolPdf stopped before trying.
    const struct {
        const char *label;
        QString destination;
        QString unanswered;
        int jobId;
        QString refusal;
        int expectedJob;         // 0: a PrintError
        const char *messagePart; // in the error's message
        int submissions;
    } cases[] = {
        {"accepted", QStringLiteral("PDF"), {}, 17, {}, 17, "", 1},
        {"no default destination", {}, {}, 17, {}, 0, "ไม่พบเครื่องพิมพ์ที่ตั้งเป็นเครื่องพิมพ์หลัก", 0},
        {"the spooler cannot be asked",
         {},
         QStringLiteral("Connection refused"),
         17,
         {},
         0,
         "ติดต่อระบบการพิมพ์ไม่ได้ จึงพิมพ์ไม่ได้: Connection refused",
         0},
        {"refused with the spooler's reason",
         QStringLiteral("PDF"),
         {},
         0,
         QStringLiteral("client-error-not-possible"),
         0,
         "client-error-not-possible",
         1},
        {"refused without a reason", QStringLiteral("PDF"), {}, 0, {}, 0, "ไม่รับงานพิมพ์", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeSpooler spooler;
        spooler.destination = c.destination;
        spooler.unanswered = c.unanswered;
        spooler.jobId = c.jobId;
        spooler.refusal = c.refusal;
        if (c.expectedJob > 0) {
            EXPECT_EQ(SpoolPdf(spooler, QStringLiteral("/tmp/a.pdf"), QStringLiteral("รายงาน"),
                               QStringLiteral("Legal")),
                      c.expectedJob);
        } else {
            try {
                SpoolPdf(spooler, QStringLiteral("/tmp/a.pdf"), QStringLiteral("รายงาน"),
                         QStringLiteral("Legal"));
                // Reached only when SpoolPdf returns normally. ADD_FAILURE records it without
                // leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "a failed print was reported as done";
            } catch (const PrintError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                    << e.message().toStdString();
            }
        }
        EXPECT_EQ(spooler.submitted.size(), c.submissions);
        if (c.submissions > 0) {
            EXPECT_EQ(spooler.submitted[0], QStringLiteral("PDF|/tmp/a.pdf|รายงาน|Legal"));
        }
    }
}

// CUPS pointed at a socket nobody listens on stands for a stopped scheduler,
// whatever runs on this machine: the print says so with CUPS's own reason,
// not that there is no default printer.
TEST(CupsSpooler, AStoppedSchedulerIsReportedWithCupsOwnReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory is new and nothing creates the socket in it, so connecting must fail. CUPS
    // takes a server name that starts with a slash as a local socket.
    const QByteArray socket = dir.filePath(QStringLiteral("cups.sock")).toUtf8();
    cupsSetServer(socket.constData());
    // The server setting belongs to the CUPS library and would outlive this test, so the guard
    // puts the default back however the test ends.
    const auto restore = qScopeGuard([] { cupsSetServer(nullptr); });

    CupsSpooler spooler;
    EXPECT_EQ(spooler.defaultDestination(), QString());
    // Read right after the call, because CUPS keeps only its latest error and the SpoolPdf call
    // below may replace it.
    const QString cupsReason = QString::fromUtf8(cupsLastErrorString());
    const QString ippStatus = QString::fromUtf8(ippErrorString(cupsLastError()));
    EXPECT_EQ(cupsLastError(), IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    try {
        SpoolPdf(spooler, QStringLiteral("/tmp/a.pdf"), QStringLiteral("รายงาน"), QStringLiteral("A4"));
        ADD_FAILURE() << "a print without a scheduler was reported as done";
    } catch (const PrintError &e) {
        const QString message = e.message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("ติดต่อระบบการพิมพ์ไม่ได้ จึงพิมพ์ไม่ได้: ")))
            << message.toStdString();
        for (const QString &part : {cupsReason, ippStatus, QString::fromUtf8(socket)})
            EXPECT_TRUE(message.contains(part)) << message.toStdString() << " lacks " << part.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("ไม่พบเครื่องพิมพ์"))) << message.toStdString();
    }

    // A job sent there is refused, and the refusal carries CUPS's reason too.
    EXPECT_LE(spooler.submit(QStringLiteral("PDF"), QStringLiteral("/tmp/a.pdf"), QStringLiteral("รายงาน"),
                             QStringLiteral("A4")),
              0);
    // submit() was called directly because SpoolPdf gives up at the missing destination and would
    // not reach it.
    EXPECT_TRUE(spooler.lastError().contains(QString::fromUtf8(socket))) << spooler.lastError().toStdString();
}

} // namespace
