#pragma once

#include "core/ui/Fmasterframe.h"
#include "platform/dataset/Query.h"
#include "ui_FMasterBasic.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class DataSource;

// The base of the reference-table editors of the Basic menu: one editable
// grid over the whole table, the record counter below it, and all behaviour
// (opening with the user's rights, stamping each post, the shared error
// dialog, the save check on leaving). A derived frame only gives its SQL
// text, its columns and, where a column holds a foreign key, its look-up list.
class TFrameMasterBasic : public TFrameMasterFrame, public Ui::TFrameMasterBasic
{
    Q_OBJECT

  public:
    explicit TFrameMasterBasic(QWidget *owner = nullptr);
    ~TFrameMasterBasic() override;

    Query *QueryBasic = nullptr;
    DataSource *DSBasic = nullptr;

    // Permit 0: only the no-permit caption. Permit 1: the table is read only.
    // Then the frame fills the current menu's panel, binds the navigators to
    // DSBasic and opens QueryBasic.
    void OpenFrame(int PermitID) override;
    // Asks whether to save a row still being edited or inserted.
    void LeaveFrame() override;

    // The record counter, after open, after each post and after each move.
    void QueryBasicAfterOpen(Query &DataSet);
    // Stamps the row with the time of the write and the signed-in user.
    void QueryBasicBeforePost(Query &DataSet);
    // A failed post, edit or delete: the shared database-error dialog, and
    // the action stops with the row as the user left it.
    void QueryBasicPostError(Query &DataSet, const DatabaseError &E, DataAction &Action);

  protected:
    static constexpr int KeyWidth = 70;
    static constexpr int NameWidth = 220;
    static constexpr int CheckWidth = 60;

    // Columns of the grid, in the order they are added.
    int AddKeyColumn(const QString &fieldName);
    int AddTextColumn(const QString &fieldName, const QString &caption, int width = NameWidth);
    int AddLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                        const QString &listKeyField, const QString &listField, int width = NameWidth);
    // A check box column storing 1 and 0; a new row takes the default expression.
    int AddCheckColumn(const QString &fieldName, const QString &caption, const QString &defaultExpression);
    // "ใช้งาน" on ActiveStatus, the last column of every frame; new rows start active.
    int AddActiveColumn();

    // A read-only list query of the frame for a look-up column, with its data source.
    Query *CreateListQuery(const QString &name, const QStringList &sql, DataSource *&source,
                           const QString &sourceName);
    // Opens a list query unless it is open already.
    static void OpenListQuery(Query *query);

    // Runs each time the frame is shown, which OpenFrame does before it opens
    // QueryBasic: frames with look-up lists open them here.
    virtual void FormShow();

    void showEvent(QShowEvent *event) override;

  private:
    void ApplyFieldDefaults();
    void PlaceRecordCounter();

    QList<QPair<QString, QString>> m_defaults; // field, default expression
};
