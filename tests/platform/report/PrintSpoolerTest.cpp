#include "platform/report/PrintSpooler.h"

#include <gtest/gtest.h>

namespace
{

// A spooler that answers as told and records what it was given.
class FakeSpooler : public PrintSpooler
{
  public:
    QString destination;
    int jobId = 0;
    QString refusal;
    QStringList submitted;

    QString defaultDestination() override { return destination; }
    int submit(const QString &to, const QString &pdfFile, const QString &title, const QString &media) override
    {
        submitted << to + QLatin1Char('|') + pdfFile + QLatin1Char('|') + title + QLatin1Char('|') + media;
        return jobId;
    }
    QString lastError() const override { return jobId > 0 ? QString() : refusal; }
};

TEST(SpoolPdf, ADocumentReachesTheDefaultDestinationOrTheFailureIsSaid)
{
    const struct {
        const char *label;
        QString destination;
        int jobId;
        QString refusal;
        int expectedJob;         // 0: a PrintError
        const char *messagePart; // in the error's message
        int submissions;
    } cases[] = {
        {"accepted", QStringLiteral("PDF"), 17, {}, 17, "", 1},
        {"no default destination", {}, 17, {}, 0, "ไม่พบเครื่องพิมพ์", 0},
        {"refused with the spooler's reason", QStringLiteral("PDF"), 0,
         QStringLiteral("client-error-not-possible"), 0, "client-error-not-possible", 1},
        {"refused without a reason", QStringLiteral("PDF"), 0, {}, 0, "ไม่รับงานพิมพ์", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FakeSpooler spooler;
        spooler.destination = c.destination;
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

} // namespace
