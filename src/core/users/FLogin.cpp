/*
 * Signs a user in by hashing the typed password and comparing it with the value stored in the
 * matching SysMUser row. Execute runs the dialog modally, and both the OK button and Enter in the
 * password box lead to CheckLogin. Because the dialog deletes itself on closing, the id travels
 * through m_executeResult, which points to a local variable of Execute. An event filter handles
 * Enter in the edits and lets the borderless window be dragged by its background.
 */
#include "core/users/FLogin.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace
{
const char *const RefusedText = "ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ";
}

TFormLogin::TFormLogin(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Qt deletes the dialog when it closes, so it has to be created with new and never on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(344, 130);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Without a picture the background is white with a thin frame, so that the
    // borderless window stands out from whatever lies behind it.
    Look::styleBox(ImgBackground, Qt::white, Look::strip());
    ImgBackground->installEventFilter(this);
    const QString buttons = Look::buttonStyle() + QStringLiteral(" QPushButton { padding: 0px; }");
    BtnOk->setStyleSheet(buttons);
    BtnCancel->setStyleSheet(buttons);

    QueryLogin = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    QueryLogin->setObjectName(QStringLiteral("QueryLogin"));
    // The login name is bound as a parameter and does not become part of the SQL text.
    QueryLogin->setSql(QStringList{QStringLiteral("SELECT UserPassword, UserID"),
                                   QStringLiteral("FROM SysMUser"),
                                   QStringLiteral("WHERE UserLogin = :UserLogin")});
    QueryLogin->paramByName(QStringLiteral("UserLogin")).setType(ParamType::Text);

    connect(BtnOk, &QPushButton::clicked, this, &TFormLogin::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormLogin::BtnCancelClick);
    // Enter is handled here and goes no further: the dialog would otherwise
    // pass it on to a default button.
    EditLogin->installEventFilter(this);
    EditPassword->installEventFilter(this);
    // Whatever closes the dialog other than a sign-in leaves the result at -1.
    connect(this, &QDialog::finished, this, [this] {
        // QDialog emits finished on accept and reject alike, while exec is still running, so the
        // local variable behind the pointer still exists.
        if (m_executeResult)
            *m_executeResult = UserID;
    });
}

TFormLogin::~TFormLogin() = default;

int TFormLogin::Execute()
{
    if (DM && DM->EndRequested()) {
        // The dialog is never shown and so never closes, which means delete-on-close would not
        // free it.
        deleteLater();
        return -1;
    }
    int result = -1;
    UserID = -1;
    LabelError->clear();
    m_executeResult = &result;
    exec(); // the dialog is gone after this
    return result;
}

void TFormLogin::CheckLogin()
{
    const QString hash = TDM::HashPassword(EditPassword->text());
    bool accepted = false;
    int userId = -1;
    const bool done = ExceptionReport::guarded([&] {
        // Each attempt has to run the query again with the login name typed now.
        if (QueryLogin->isActive())
            QueryLogin->close();
        QueryLogin->paramByName(QStringLiteral("UserLogin")).setAsString(EditLogin->text());
        QueryLogin->open();
        if (!QueryLogin->isEmpty()) {
            QueryLogin->first();
            const Field *password = QueryLogin->fieldByName(QStringLiteral("UserPassword"));
            // A null password becomes an empty string, and an empty stored value is refused
            // whatever was typed. An unknown login, a missing password and a wrong one all end in
            // the same refusal text.
            const QString stored = password->isNull() ? QString() : password->asString();
            accepted = !stored.isEmpty() && stored == hash;
            if (accepted)
                userId = QueryLogin->fieldByName(QStringLiteral("UserID"))->asInteger();
        }
    });
    // The query itself failed, which says nothing about the password, so the refusal text is not
    // shown.
    if (!done)
        return;

    if (!accepted) {
        LabelError->setText(QString::fromUtf8(RefusedText));
        return;
    }
    if (DM) {
        DM->LoginName = EditLogin->text();
        DM->PasswordHash = hash;
    }
    // Must be set before accept: the finished handler copies UserID into the result, and a value
    // still at -1 would overwrite the id.
    UserID = userId;
    if (m_executeResult)
        *m_executeResult = userId;
    QueryLogin->close();
    accept();
}

void TFormLogin::BtnOkClick()
{
    CheckLogin();
}

void TFormLogin::BtnCancelClick()
{
    // Reset before reject, for the same finished handler.
    UserID = -1;
    reject();
}

void TFormLogin::EditLoginKeyPress()
{
    EditPassword->setFocus();
}

void TFormLogin::EditPasswordKeyPress()
{
    CheckLogin();
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == EditLogin || watched == EditPassword) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EditLogin)
                EditLoginKeyPress();
            else
                EditPasswordKeyPress();
            return true;
        }
    }
    if (watched == ImgBackground) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            // The position is relative to the background widget. Only differences between such
            // positions are used, so its place inside the window does not matter.
            m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        case QEvent::MouseMove:
            // The window follows the pointer, so the local position comes back to the start point
            // after each move. Pressed at (10, 10) and moved to (14, 12), the window shifts by (4,
            // 2) and the pointer is at (10, 10) again.
            if (m_dragging)
                move(pos() + static_cast<QMouseEvent *>(event)->position().toPoint() - m_dragStart);
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
