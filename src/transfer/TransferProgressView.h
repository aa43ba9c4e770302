#pragma once

class TDM;
class QLabel;
class QProgressBar;
class QTextEdit;

// One tick of a transfer starter's timer (the import screen and the upgrade
// dialog alike): copies TDM's progress, read under its ProgressLock, into the
// two bars, the status label and the log pane, the pane kept at its newest
// line. Once the worker has ended both bars show complete, except after a
// run that stopped short (TImportThread::StoppedShort: an error, or a source
// that could not be opened), when they show where the run stopped. Returns
// whether the worker still runs.
bool ShowTransferProgress(TDM &dm, QProgressBar *total, QProgressBar *step, QLabel *status, QTextEdit *log);
