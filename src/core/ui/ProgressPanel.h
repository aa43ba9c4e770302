#pragma once

#include "core/jobs/JobProgress.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QLabel;
class QProgressBar;
class QTextEdit;
class QTimer;
class Worker;

// The progress part of a screen that runs a worker: the overall and phase
// bars, the status label and the log pane (the screen's own widgets, adopted;
// the phase bar and the label may be missing). A timer mirrors the worker's
// snapshot until the run ends: the pane gets only the lines it has not shown
// yet, as plain text, each tick's lines in one edit, and keeps every line of a
// run up to MaxLogLines (then the last MaxLogLines). Once the run has ended
// the bars show full after a run that was done, and where it stopped after
// one that failed.
class ProgressPanel : public QObject
{
    Q_OBJECT

  public:
    static constexpr int MaxLogLines = 200000;
    // The most lines one tick appends while the run goes on.
    static constexpr int TickLines = 20000;

    ProgressPanel(QProgressBar *total, QProgressBar *phase, QLabel *status, QTextEdit *log, QObject *parent);

    // Starts worker (Worker::Start, registered under name) and follows it;
    // false when refused because another worker runs: the starter then shows
    // Worker::BusyMessage().
    bool start(Worker *worker, const QString &name = {});
    // Follows a run from its next tick on; the pane is left as it is.
    void follow(std::shared_ptr<JobProgress> progress);
    // Follows the run registered under name when it still runs (a screen
    // opened again); true when it does.
    bool followRunning(const QString &name);
    bool following() const;
    QTimer *timer() const { return m_timer; }

    // One tick of the timer: shows the snapshot; once the run has ended,
    // stops and emits ended.
    void tick();
    // Shows a snapshot.
    void show(const JobSnapshot &snapshot);

    // The bars of a run that was done show full on a scale of their own
    // (0: the run's maximum).
    void setCompleteScale(int scale) { m_completeScale = scale; }
    // Adds a line of the screen's own, numbered "<n>: text" when numbered,
    // counting from 1 after restartNumbering.
    void addLine(const QString &text, bool numbered = true);
    void restartNumbering() { m_lineNumber = 0; }

  signals:
    void ended(JobOutcome outcome);

  private:
    void appendToPane(const QString &line);
    // Appends lines [from, to) of a log in one edit of the pane.
    void appendLines(const QStringList &lines, int from, int to);
    void showBars(const JobSnapshot &snapshot);

    QPointer<QProgressBar> m_total, m_phase;
    QPointer<QLabel> m_status;
    QPointer<QTextEdit> m_log;
    QTimer *m_timer;
    std::shared_ptr<JobProgress> m_progress;
    int m_shownLines = 0; // lines of the followed run's log in the pane
    int m_lineNumber = 0; // the last number addLine gave
    int m_completeScale = 0;
};
