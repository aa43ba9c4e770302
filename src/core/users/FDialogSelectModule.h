#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FDialogSelectModule.h"

#include <QList>

class DataSource;
class DBGrid;
class Query;
class QTimer;

// Gives one permit level to several screens for several users at once: the
// users are the rows selected in the calling screen's users grid, the
// screens the rows selected here. Missing SysTUserPermit rows are added,
// existing ones updated.
class TFormDialogSelectModule : public TFormMasterDialog, public Ui::TFormDialogSelectModule
{
    Q_OBJECT

  public:
    explicit TFormDialogSelectModule(QWidget *owner = nullptr);
    ~TFormDialogSelectModule() override;

    Query *QueryPermit = nullptr;     // the permit levels
    Query *QueryModule = nullptr;     // the screens of this program
    Query *QueryUserPermit = nullptr; // one user's right on one screen
    DataSource *DSPermit = nullptr;
    DataSource *DSModule = nullptr;
    QTimer *Timer1 = nullptr; // blinks the missing-permit hint

    // The users' grid of the calling screen.
    DBGrid *UserGrid = nullptr;
    // Ticks of the hint's blinking.
    int BlinkCount = 0;
    // The ids of the selected users, collected on OK.
    QList<int> UserIDs;

    // Shows the dialog modally for the users selected in the given grid. The
    // dialog is freed afterwards.
    void Execute(DBGrid *userGrid);

    void BtnOkClick();
    void Timer1Timer();
    void EditPermitIDCloseUp();

  private:
    void WritePermit(int userId, int moduleId, const QVariant &permitId);
};
