#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum class JobOutcome { Running, Done, Failed };

// What a worker has reported so far, as one consistent picture.
struct JobSnapshot {
    JobOutcome outcome = JobOutcome::Running;
    QString status;
    QStringList log;  // every line so far, numbered or not
    int logCount = 0; // the number of the last numbered line
    int totalPosition = 0, totalMax = 0;
    int phasePosition = 0, phaseMax = 0;

    bool running() const { return outcome == JobOutcome::Running; }
};

// The progress of one run, shared by its worker (which writes it) and any
// screen following it (which reads it): each may outlive the other. Every
// call holds one lock, so a snapshot never shows half of a change.
class JobProgress
{
  public:
    JobSnapshot snapshot() const;

    // Sets the status text; a position above 0 also moves the overall bar.
    void setStatus(int totalPosition, const QString &text);
    void setTotalMax(int max);
    void setPhaseMax(int max);
    void setPhasePosition(int position);
    // Appends "<count+1>: text" and counts it.
    void addLog(const QString &text);
    // Appends "<count>: text" without counting it (a line that belongs to
    // the last numbered one).
    void addUncountedLog(const QString &text);
    // Several values changed together, as one change.
    void update(const std::function<void(JobSnapshot &state)> &change);
    // The outcome the run will end with: failed once marked so.
    void markFailed();
    // The run has ended: Done, or Failed when marked so.
    void finish();

  private:
    mutable QMutex m_lock;
    JobSnapshot m_state;
    bool m_failed = false;
};

// The progress of the last run started under a name, kept after the run has
// ended, so that a screen opened again follows a run it did not start, or
// reads how it ended.
namespace JobRegistry
{
void put(const QString &name, std::shared_ptr<JobProgress> progress);
// nullptr when no run was started under the name.
std::shared_ptr<JobProgress> find(const QString &name);
} // namespace JobRegistry
