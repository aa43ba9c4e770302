#include "core/ui/FDialogFindUser.h"

#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/dataset/Query.h"

#include <QHeaderView>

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

    GridFindDBTableView->addColumn(QStringLiteral("UserLogin"), QStringLiteral("ล๊อกอิน"), 102);
    GridFindDBTableView->addColumn(QStringLiteral("UserName"), QStringLiteral("ชื่อผู้ใช้งาน"), 275);

    // The columns keep their widths; the last one takes what is left.
    GridFind->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridFind->horizontalHeader()->setStretchLastSection(true);
    GridFind->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < GridFindDBTableView->columns().size(); ++column)
        GridFind->horizontalHeader()->resizeSection(column, GridFindDBTableView->columns()[column].width);

    connect(EditFind, &QLineEdit::textChanged, this, &TFormDialogFindUser::EditFindChange);
}

TFormDialogFindUser::~TFormDialogFindUser() = default;

int TFormDialogFindUser::Execute()
{
    UserID = -1;
    ShowModal();
    const int result = UserID;
    return result;
}

void TFormDialogFindUser::EditFindChange()
{
    const QString pattern = EditFind->text() + QLatin1Char('%');
    try {
        if (QueryFind->isActive())
            QueryFind->close();
        QueryFind->paramByName(QStringLiteral("UserLogin")).setAsString(pattern);
        QueryFind->paramByName(QStringLiteral("UserName")).setAsString(pattern);
        QueryFind->open();
    } catch (const std::exception &error) {
        ExceptionReport::report(error);
    }
}

void TFormDialogFindUser::AcceptRecord()
{
    if (!QueryFind->isActive() || QueryFind->recordCount() < 1)
        return;
    try {
        UserID = QueryFind->fieldByName(QStringLiteral("UserID"))->asInteger();
    } catch (const std::exception &error) {
        ExceptionReport::report(error);
        return;
    }
    BtnCloseClick();
}
