/*
 * Writes one permit level for each pairing of the users selected in the caller's grid and the
 * screens selected here. Execute loads the lists and blocks in the modal run. OK first checks that
 * a level is chosen, then gathers both sets of ids, and WritePermit stores one SysTUserPermit row
 * per pair. The timer and BlinkCount serve only the hint that appears when no level is chosen.
 */
#include "core/users/FDialogSelectModule.h"

#include "core/data/DataModule.h"
#include "core/users/ModuleName.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QTimer>

TFormDialogSelectModule::TFormDialogSelectModule(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogSelectModule::setupUi(Content());
    setObjectName(QStringLiteral("FormDialogSelectModule"));
    resize(352, 427);

    // Without a data module the queries get a null connection, so DM is not dereferenced while the
    // dialog is built.
    DbConnection *connection = DM ? DM->DBConnection.get() : nullptr;
    QueryPermit = new Query(connection, this);
    QueryPermit->setObjectName(QStringLiteral("QueryPermit"));
    QueryPermit->setSql(QStringList{QStringLiteral("SELECT PermitID, PermitName"),
                                    QStringLiteral("FROM SysBPermit"), QStringLiteral("ORDER BY PermitID")});
    QueryPermit->setReadOnly(true);
    DSPermit = new DataSource(QueryPermit, this);
    DSPermit->setObjectName(QStringLiteral("DSPermit"));

    // No SQL is set here; Execute supplies it before the query is opened.
    QueryModule = new Query(connection, this);
    QueryModule->setObjectName(QStringLiteral("QueryModule"));
    QueryModule->setReadOnly(true);
    DSModule = new DataSource(QueryModule, this);
    DSModule->setObjectName(QStringLiteral("DSModule"));

    QueryUserPermit = new Query(connection, this);
    QueryUserPermit->setObjectName(QStringLiteral("QueryUserPermit"));
    // Left writable, unlike the two list queries, because WritePermit appends and edits through
    // this result set. The filter narrows it to one user on one screen.
    QueryUserPermit->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM SysTUserPermit"),
                                        QStringLiteral("WHERE UserID = :UserID AND ModuleID = :ModuleID")});
    QueryUserPermit->paramByName(QStringLiteral("UserID")).setType(ParamType::Integer);
    QueryUserPermit->paramByName(QStringLiteral("ModuleID")).setType(ParamType::SmallInt);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    EditPermitID->setListSource(DSPermit);
    EditPermitID->setKeyField(QStringLiteral("PermitID"));
    EditPermitID->setListFields({QStringLiteral("PermitName")});
    EditPermitID->onCloseUp = [this] { EditPermitIDCloseUp(); };

    GridModule->setDataSource(DSModule);
    GridModule->gridModel()->setObjectName(QStringLiteral("GridModuleDBTableView"));
    GridModule->setEditable(false);
    GridModule->setMultiSelect(true);
    GridModule->addColumn(QStringLiteral("ModuleName"), QStringLiteral("หน้าจอการใช้งาน"), 261);

    Look::stylePanel(PanelBar, Look::strip());
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    Look::stylePanel(PanelButton, Look::fromBgr(0x4F4844));
    LabelPermit->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::fromBgr(0x8080FF))));
    LabelPermit->hide();
    BtnOk->setStyleSheet(Look::buttonStyle());
    BtnCancel->setStyleSheet(Look::buttonStyle());

    connect(Timer1, &QTimer::timeout, this, &TFormDialogSelectModule::Timer1Timer);
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogSelectModule::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogSelectModule::~TFormDialogSelectModule() = default;

void TFormDialogSelectModule::Execute(DBGrid *userGrid)
{
    // Only the pointer is kept. BtnOkClick reads the selection when OK is pressed, so the grid has
    // to live through the modal run.
    UserGrid = userGrid;
    ExceptionReport::guarded([&] {
        if (!QueryPermit->isActive())
            QueryPermit->open();
        // The screen list is closed and given its SQL again on each run, while the permit list is
        // opened only if it is not open yet.
        QueryModule->close();
        QueryModule->setSql(ProgramModulesSql());
        QueryModule->open();
    });
    ShowModal();
}

void TFormDialogSelectModule::BtnOkClick()
{
    // Restart the blink cycle, so that a repeated OK without a level shows the hint for its full
    // time again.
    BlinkCount = 0;
    // Checked before a row is touched: without a level there is no PermitID to write.
    if (EditPermitID->displayText().isEmpty()) {
        LabelPermit->show();
        Timer1->start();
        return;
    }
    const bool done = ExceptionReport::guarded([&] {
        // With nothing selected on either side no row is written, and the dialog then closes as
        // after a completed run.
        if (!GridModule->selectedRows().isEmpty() && UserGrid && !UserGrid->selectedRows().isEmpty()) {
            // Visiting the users ends a pending edit of the current user; the
            // frame's current user is the last selected one afterwards.
            UserIDs.clear();
            UserGrid->visitSelectedRows([this](Query &users) {
                UserIDs << users.fieldByName(QStringLiteral("UserID"))->asInteger();
            });
            // The ids are gathered before the first write, so the writing loop no longer depends
            // on the grids or their current rows.
            QList<int> moduleIds;
            GridModule->visitSelectedRows([&moduleIds](Query &modules) {
                moduleIds << modules.fieldByName(QStringLiteral("ModuleID"))->asInteger();
            });
            // Read once, so all pairs get the same level. Three users and two screens give six
            // WritePermit calls, with all users of the first screen done before the second.
            const QVariant permitId = EditPermitID->keyValue();
            for (int moduleId : moduleIds)
                for (int userId : UserIDs)
                    WritePermit(userId, moduleId, permitId);
            // Reached only after the last write. After an error both selections are still there,
            // and pressing OK again finds the rows already written and edits them instead of
            // adding them twice.
            GridModule->clearSelection();
            UserGrid->clearSelection();
        }
    });
    // The rows written so far stay; the dialog stays open.
    if (!done)
        return;
    BtnCloseClick();
}

void TFormDialogSelectModule::WritePermit(int userId, int moduleId, const QVariant &permitId)
{
    // The parameters change for each pair, so the query is closed and opened again to fetch that
    // pair's row.
    QueryUserPermit->close();
    QueryUserPermit->paramByName(QStringLiteral("UserID")).setAsInteger(userId);
    QueryUserPermit->paramByName(QStringLiteral("ModuleID")).setAsSmallInt(moduleId);
    QueryUserPermit->open();
    if (QueryUserPermit->isEmpty())
        QueryUserPermit->append();
    else
        QueryUserPermit->edit();
    // An appended row needs both ids. For an existing row they equal the values it was just found
    // by.
    QueryUserPermit->fieldByName(QStringLiteral("UserID"))->setAsInteger(userId);
    QueryUserPermit->fieldByName(QStringLiteral("ModuleID"))->setAsInteger(moduleId);
    QueryUserPermit->fieldByName(QStringLiteral("PermitID"))->setValue(permitId);
    // Stamped while the row is still being edited, ahead of the post.
    DM->VersionStamp(*QueryUserPermit);
    QueryUserPermit->post();
}

void TFormDialogSelectModule::Timer1Timer()
{
    // Shown for four ticks, hidden for one.
    if (!LabelPermit->isHidden() && BlinkCount > 3) {
        // From a fresh start ticks one to four raise BlinkCount to 4 and the fifth hides the hint.
        // The sixth shows it again with a count of 1, and the tenth hides it. At 300 ms a tick it
        // is dark for 300 ms and lit for 1200 ms.
        LabelPermit->hide();
        BlinkCount = 0;
    } else {
        LabelPermit->show();
        ++BlinkCount;
    }
}

void TFormDialogSelectModule::EditPermitIDCloseUp()
{
    // The hint goes away whatever value the box now holds; BtnOkClick checks the level again.
    LabelPermit->hide();
    Timer1->stop();
}
