#pragma once

#include "core/ui/Fmasterframe.h"
#include "platform/formats/ZipArchive.h"

#include <QPointer>
#include <QString>
#include <functional>

class ProgressPanel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class Worker;

// What the backup and restore screens share: the checks before a run, the
// archive's work on a worker with its percent done in the screen's bar and
// the wait cursor, the numbered log and the end handed back on the screen's
// thread. The screen refuses to be left while the work runs; should it be
// freed all the same (the program ends), the work is waited for and its
// abandon step runs instead of its end, so that it never leaves a file or
// the wait cursor behind.
class TFrameArchiveScreen : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    ~TFrameArchiveScreen() override;

    void OpenFrame(int PermitID) override;
    // Refused while the work runs.
    QString LeaveRefusal() const override;
    void BtnTransferClick();

    // Adds "<count>: text" to the log pane, counting from 1 each time the
    // screen is shown.
    void AddLog(const QString &text);

    // The work runs.
    bool Busy() const { return m_running; }

  signals:
    // A run has ended, done or not.
    void Finished();

  protected:
    // The screen's own texts.
    struct Texts {
        QString fileDatabaseOnly; // logged when the program works on SQL Server
        QString leaveRefusal;
        QString done;   // logged after a run that was done
        QString failed; // logged before the reason of one that was not
    };
    // The work on the worker: empty, or why it failed.
    using Work = std::function<QString(const ZipArchive::Progress &progress)>;

    TFrameArchiveScreen(QWidget *owner, Texts texts);
    // Adopts the screen's widgets (after setupUi).
    void adopt(QPushButton *button, QProgressBar *bar, QTextEdit *log, const QList<QLabel *> &captions);

    // The archive of a run: the user's choice, or empty when none.
    virtual QString chooseArchive() = 0;
    // Why a run may not start, checked before the choice and with the chosen
    // archive; empty when it may.
    virtual QString refusalBeforeChoice() const { return {}; }
    virtual QString archiveProblem(const QString &) const { return {}; }
    // Starts the run on the archive (through runWork).
    virtual void startWork(const QString &zipPath) = 0;

    // Runs work on a worker (exclusive: refused while another worker runs).
    // On the screen's thread once it has ended, finish turns its result into
    // the final one (empty when done); abandon runs instead when the screen
    // goes first.
    void runWork(Work work, bool exclusive, std::function<QString(const QString &why)> finish,
                 std::function<void()> abandon);

  private:
    void workEnded();

    Texts m_texts;
    QPushButton *m_button = nullptr;
    QProgressBar *m_bar = nullptr;
    ProgressPanel *m_panel = nullptr;
    QPointer<Worker> m_worker;
    std::shared_ptr<QString> m_why;
    std::function<QString(const QString &)> m_finish;
    std::function<void()> m_abandon;
    bool m_running = false;
};
