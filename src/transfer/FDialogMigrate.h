#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogMigrate.h"

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <functional>

// The upgrade at start: offers to take a database of another layout version
// (or a real Access file found where the program's database should be) over
// into a fresh copy of the template. On OK the old file is moved aside as
// DBB<time>.mdb in the program folder, the template copied into its place,
// and the transfer engine copies everything over while the dialog mirrors its
// progress once a second. The dialog cannot be closed while the engine runs,
// so start-up goes on only after it has ended.
class ProgressPanel;

class TFormDialogMigrate : public TFormMasterDialog, public Ui::TFormDialogMigrate
{
    Q_OBJECT

  public:
    explicit TFormDialogMigrate(QWidget *owner = nullptr);
    ~TFormDialogMigrate() override;

    // The database is of layout version current, the program needs required.
    // Shows the dialog modally; start-up goes on whatever the user did.
    void Execute(int current, int required);
    // The database file is a real Access file. True when it was taken over
    // and the program can go on with the new database; false when the user
    // declined or it could not be taken over (the file is then where and as
    // it was).
    bool ExecuteTakeover(const QString &accessFile);

    // Runs the upgrade.
    void BtnOkClick();
    // The engine's start with the busy guard.
    void StartImportThread();
    // Mirrors the run's progress; once the run has ended, shows full bars
    // and lets the dialog be closed.
    void Timer1Timer();

    // The progress panel's timer.
    QTimer *Timer1 = nullptr;
    // The engine's pause after each status text, in milliseconds.
    int PauseMs = 1000;
    // The clock of the DBB name; replaced in tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Where the old file went, once moved.
    QString UpgradeCopy;

    // Escape and the close button do nothing while the engine runs.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    bool Running() const;
    void ShowCentred();
    void ShowProblem(const QString &text);
    // After a run from an Access file that could not be opened, finds out on
    // a worker whether the file is password-protected; the dialog stays
    // unclosable meanwhile.
    void ProbeEncrypted();
    // The file is password-protected: says so and puts it back. True when done.
    bool PutBackEncrypted();
    // Lets the dialog be closed; putBack: the original was put back.
    void Finish(bool putBack);
    void RunEnded();

    ProgressPanel *m_progress;
    bool m_probing = false;
    bool m_takenOver = false;
};
