/*
 * Joins a search edit to a result grid and leads each way of choosing a row to AcceptRecord. The
 * event filter sees key presses of the edit and the grid before they do, hands them to the key
 * handlers and swallows those whose key comes back as 0. Up and Down in the edit move the current
 * record of QueryFind, so the user can type and choose without changing focus.
 */
#include "core/ui/FMasterDialogFind.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QKeyEvent>

TFormMasterDialogFind::TFormMasterDialogFind(QWidget *owner) : TFormMasterDialog(owner)
{
    // The base constructor has already built the outer form, so Content() exists. The name is
    // qualified because both form classes have a setupUi.
    Ui::TFormMasterDialogFind::setupUi(Content());
    resize(395, 252);

    QueryFind = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    QueryFind->setObjectName(QStringLiteral("QueryFind"));
    QueryFind->setReadOnly(true);
    DSFind = new DataSource(QueryFind, this);
    DSFind->setObjectName(QStringLiteral("DSFind"));

    // A read-only list of whole rows whose columns fill its width.
    GridFind->setDataSource(DSFind);
    GridFind->setEditable(false);
    GridFindDBTableView = GridFind->gridModel();
    GridFindDBTableView->setObjectName(QStringLiteral("GridFindDBTableView"));

    EditFind->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: black; }").arg(Look::css(Look::findEditBack())));
    Look::stylePanel(PanelBar, Look::strip());
    BtnOk->setStyleSheet(Look::buttonStyle());
    BtnCancel->setStyleSheet(Look::buttonStyle());

    EditFind->installEventFilter(this);
    GridFind->installEventFilter(this);
    // Mouse events of a scrolling view arrive at its viewport, key presses at the view itself, so
    // both need the filter.
    GridFind->viewport()->installEventFilter(this);
    connect(BtnOk, &QPushButton::clicked, this, &TFormMasterDialogFind::GridFindDBTableViewDblClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormMasterDialogFind::~TFormMasterDialogFind() = default;

// The callers neither close the dialog afterwards nor check that QueryFind is open and has a row;
// that is left to the override.
void TFormMasterDialogFind::AcceptRecord() {}

void TFormMasterDialogFind::FormShow()
{
    EditFind->setFocus();
}

void TFormMasterDialogFind::EditFindKeyPress(int &Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Marks the key as handled. Passed on, Enter could also press the dialog's default button.
        Key = 0;
        AcceptRecord();
    }
}

void TFormMasterDialogFind::EditFindKeyDown(int &Key)
{
    if (Key != Qt::Key_Up && Key != Qt::Key_Down)
        return;
    // Read before Key is cleared, which happens even for a closed query, so the arrows are
    // swallowed then too.
    const bool down = Key == Qt::Key_Down;
    Key = 0; // the edit keeps the focus and its cursor
    if (!QueryFind->isActive())
        return;
    ExceptionReport::guarded([&] {
        if (down)
            QueryFind->next();
        else
            QueryFind->prior();
    });
}

void TFormMasterDialogFind::GridFindDBTableViewKeyPress(int &Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        AcceptRecord();
    }
}

void TFormMasterDialogFind::GridFindDBTableViewDblClick()
{
    AcceptRecord();
}

bool TFormMasterDialogFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == EditFind || watched == GridFind)) {
        int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == EditFind) {
            EditFindKeyDown(key);
            // Down comes back as 0 and skips the second handler; a letter passes both unchanged,
            // and the false returned below lets the edit receive it.
            if (key != 0)
                EditFindKeyPress(key);
        } else {
            GridFindDBTableViewKeyPress(key);
        }
        return key == 0;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == GridFind->viewport()) {
        GridFindDBTableViewDblClick();
        return true;
    }
    return TFormMasterDialog::eventFilter(watched, event);
}

void TFormMasterDialogFind::showEvent(QShowEvent *event)
{
    TFormMasterDialog::showEvent(event);
    FormShow();
}
