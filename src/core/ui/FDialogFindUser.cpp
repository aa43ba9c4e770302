/*
 * Looks up a user while the text is typed: each change reruns one prepared query with the text as
 * the start of the login or the user name. Accepting a row stores its id in UserID and closes the
 * dialog, which lets Execute return from ShowModal with that id.
 */
#include "core/ui/FDialogFindUser.h"

#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/ExceptionReport.h"

TFormDialogFindUser::TFormDialogFindUser(QWidget *owner) : TFormMasterDialogFind(owner)
{
    setObjectName(QStringLiteral("FormDialogFindUser"));
    PanelMain->setMinimumSize(0, 0);
    resize(367, 252);

    QueryFind->setSql(
        QStringList{QStringLiteral("SELECT UserID, UserLogin, UserName"), QStringLiteral("FROM SysMUser"),
                    QStringLiteral("WHERE UserLogin LIKE :UserLogin OR UserName LIKE :UserName"),
                    QStringLiteral("ORDER BY UserLogin")});
    QueryFind->paramByName(QStringLiteral("UserLogin")).setType(ParamType::Text);
    QueryFind->paramByName(QStringLiteral("UserName")).setType(ParamType::Text);

    GridFind->addColumn(QStringLiteral("UserLogin"), QStringLiteral("ล๊อกอิน"), 102);
    GridFind->addColumn(QStringLiteral("UserName"), QStringLiteral("ชื่อผู้ใช้งาน"), 275);

    connect(EditFind, &QLineEdit::textChanged, this, &TFormDialogFindUser::EditFindChange);
}

TFormDialogFindUser::~TFormDialogFindUser() = default;

int TFormDialogFindUser::Execute()
{
    // Stays -1 unless AcceptRecord stores an id, so leaving the dialog in another way reports no
    // choice.
    UserID = -1;
    ShowModal();
    const int result = UserID;
    return result;
}

void TFormDialogFindUser::EditFindChange()
{
    // One pattern serves both columns: ad becomes ad%, and cleared text becomes %, which matches a
    // login or name that is not null.
    const QString pattern = EditFind->text() + QLatin1Char('%');
    ExceptionReport::guarded([&] {
        if (QueryFind->isActive())
            QueryFind->close();
        QueryFind->paramByName(QStringLiteral("UserLogin")).setAsString(pattern);
        QueryFind->paramByName(QStringLiteral("UserName")).setAsString(pattern);
        QueryFind->open();
    });
}

void TFormDialogFindUser::AcceptRecord()
{
    // Without an open query or a row, accepting does nothing and the dialog stays open.
    if (!QueryFind->isActive() || QueryFind->recordCount() < 1)
        return;
    if (ExceptionReport::guarded(
            [&] { UserID = QueryFind->fieldByName(QStringLiteral("UserID"))->asInteger(); }))
        BtnCloseClick();
}
