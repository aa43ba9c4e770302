#pragma once

#include <QThread>

// The transfer engine's worker: copies a database of the family (the source,
// TDM.oldDBConnection) into the program's own (TDM.DBConnection), reporting
// through TDM's progress members. It never touches the user interface and
// clears TDM.ThreadRunning as its last action, also when the run fails.
class TImportThread : public QThread
{
    Q_OBJECT

  public:
    explicit TImportThread(bool createSuspended);

  protected:
    void run() override;
};
