#pragma once

#include <QString>
#include <stdexcept>

// A print that did not reach a printer: no default destination, a job the
// spooler refused, or a document that could not be written. Carries the
// message as the user should read it.
class PrintError : public std::runtime_error
{
  public:
    explicit PrintError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

  private:
    QString m_message;
};

// Where printed documents go: the machine's print spooler, or a stand-in in
// tests that does not depend on the machine's printers.
class PrintSpooler
{
  public:
    virtual ~PrintSpooler() = default;
    // The name of the default destination; empty when there is none, or when
    // the spooler could not be asked (lastError() then says why, and is
    // empty when the spooler answered that it has no default).
    virtual QString defaultDestination() = 0;
    // Submits a PDF file to be printed on paper of the given name ("A4",
    // "Legal", "Letter"); returns the job id, 0 when the spooler refused it
    // (lastError() then says why).
    virtual int submit(const QString &destination, const QString &pdfFile, const QString &title,
                       const QString &media) = 0;
    virtual QString lastError() const = 0;
};

// The spooler of CUPS, through its own library, so that a refused job is known.
// Pages go out at their own size, unscaled: the items are placed in full page
// coordinates, and a printer's hardware margins must not shift them.
class CupsSpooler : public PrintSpooler
{
  public:
    QString defaultDestination() override;
    int submit(const QString &destination, const QString &pdfFile, const QString &title,
               const QString &media) override;
    QString lastError() const override { return m_lastError; }

  private:
    QString m_lastError;
};

// Submits a PDF file to the spooler's default destination, on paper of the
// given name, and returns the job id. Throws PrintError when the spooler
// cannot be asked (with its reason), there is no default destination, or the
// job is refused; a refused print is never reported as done.
int SpoolPdf(PrintSpooler &spooler, const QString &pdfFile, const QString &title, const QString &media);
