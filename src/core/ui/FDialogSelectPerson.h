#pragma once

#include "core/ui/FMasterDialog.h"
#include "core/webservices/WebServices.h"

#include <QString>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

// Chooses one of the persons a name search of the person look-up service
// returned. The list is held in memory only; OK answers the citizen id of
// the focused row.
class TFormDialogSelectPerson : public TFormMasterDialog
{
    Q_OBJECT

  public:
    explicit TFormDialogSelectPerson(QWidget *owner = nullptr);
    ~TFormDialogSelectPerson() override;

    // The chosen citizen id; empty for none.
    QString PID;

    QWidget *PanelMain = nullptr;
    QTableView *GridPerson = nullptr;
    QStandardItemModel *QueryPerson = nullptr; // the in-memory list
    QWidget *PanelButton = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

    // Fills the list from the records, shows the dialog modally and returns
    // the chosen citizen id, or the empty text. The dialog is freed afterwards.
    QString Execute(const TPersonStructArray *persons);
    // Appends one record to the list. A birth date that cannot be read, and
    // a record without an address part, leave their cell empty.
    void AddPerson(const TPersonStruct &person);

    void BtnOkClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Widens the columns in their proportions to fill the list (the citizen
    // id always whole).
    void FitColumns();
};
