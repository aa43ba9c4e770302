#pragma once

#include "core/ui/FMasterDialog.h"
#include "ui_FMasterDialogFind.h"

class DataGridModel;
class DataSource;
class Query;

// The base of the find dialogs: a search edit, a grid of what was found (a
// read-only DBGrid over DSFind, whole rows) and OK and Cancel. A find dialog
// sets the SQL of QueryFind, the grid's columns (GridFind->addColumn) and
// what a change of EditFind does, and overrides AcceptRecord to take the
// current row as its result.
class TFormMasterDialogFind : public TFormMasterDialog, public Ui::TFormMasterDialogFind
{
    Q_OBJECT

  public:
    explicit TFormMasterDialogFind(QWidget *owner = nullptr);
    ~TFormMasterDialogFind() override;

    // A read-only query on the program's connection, without SQL here.
    Query *QueryFind = nullptr;
    DataSource *DSFind = nullptr;
    // The columns and rows GridFind shows (the grid's own model).
    DataGridModel *GridFindDBTableView = nullptr;

    // Takes the current row of QueryFind as the result; nothing in the base.
    virtual void AcceptRecord();

    void FormShow();
    // Key handlers: a handled key is set to 0.
    void EditFindKeyPress(int &Key);
    void EditFindKeyDown(int &Key);
    void GridFindDBTableViewKeyPress(int &Key);
    // Also the click of BtnOk.
    void GridFindDBTableViewDblClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
