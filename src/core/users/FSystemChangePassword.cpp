/*
 * Replaces the signed-in user's password with a single UPDATE on SysMUser keyed on DM->UserID.
 * BtnChangeClick checks the two boxes, hashes the text, runs the statement and reports refusals
 * and the outcome through ShowMessage. An event filter on both boxes clears the message at the
 * next key press, so an old result does not stand beside newly typed text.
 */
#include "core/users/FSystemChangePassword.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QKeyEvent>
#include <QStyle>

namespace
{

// The texts are plain UTF-8 bytes and need QString::fromUtf8 before they are shown.
const char *const EmptyText = "รหัสผ่านไม่สามารถว่างได้";
const char *const MismatchText = "รหัสผ่านทั้ง 2 ครั้งไม่ตรงกัน";
const char *const DoneText = "การเปลี่ยนรหัสผ่านเสร็จสิ้น";
const char *const FailedText = "เปลี่ยนรหัสผ่านไม่สำเร็จ";

// Both values go through Look::fromBgr, so red is the lowest byte: 0x8080FF has red FF and is a
// light red, not a light blue.
constexpr quint32 RefusedColour = 0x8080FF;
constexpr quint32 DoneColour = 0xBFFFBF;

} // namespace

TFrameSystemChangePassword::TFrameSystemChangePassword(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrameSystemChangePassword"));

    const QColor light = Look::fromBgr(0xFFD1A4);
    Look::styleBox(Shape1, Look::fromBgr(0x4F4844), Look::captionText());
    Label1->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: bold;").arg(Look::css(light)));
    Label4->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(light)));
    // The message paints its own background.
    LabelMessage->setAutoFillBackground(true);
    QPalette message = LabelMessage->palette();
    message.setColor(QPalette::Window, Look::fromBgr(0x4F4844));
    LabelMessage->setPalette(message);
    // Starts the label empty, with a text colour already set.
    ShowMessage(QString(), RefusedColour);
    BtnChange->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BtnChange->setIconSize(QSize(24, 24));
    BtnChange->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 2px 6px; }"
                                            "QToolButton:hover { background: %2; border-radius: 3px; }")
                                 .arg(Look::css(light), Look::css(Look::strip())));

    UpdatePass = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    UpdatePass->setObjectName(QStringLiteral("UpdatePass"));
    UpdatePass->setSql(QStringList{QStringLiteral("Update SysMUser Set UserPassword = :UserPassword"),
                                   QStringLiteral("Where UserID = :UserID;")});
    // The stored value is the hash as text, not the typed password.
    UpdatePass->paramByName(QStringLiteral("UserPassword")).setType(ParamType::Text);
    UpdatePass->paramByName(QStringLiteral("UserID")).setType(ParamType::Integer);

    EditPassword1->installEventFilter(this);
    EditPassword2->installEventFilter(this);
    connect(BtnChange, &QToolButton::clicked, this, &TFrameSystemChangePassword::BtnChangeClick);
}

TFrameSystemChangePassword::~TFrameSystemChangePassword() = default;

// No data source is handed on, since no control here is bound to a dataset; the change goes out
// through UpdatePass alone.
void TFrameSystemChangePassword::OpenFrame(int)
{
    // Every signed-in user may change their own password.
    OpenWorkFrame(2, nullptr);
    EditPassword1->setFocus();
}

void TFrameSystemChangePassword::ShowMessage(const QString &text, quint32 bgr)
{
    // Starting from the label's own palette keeps the background set in the constructor and
    // changes only the text colour.
    QPalette palette = LabelMessage->palette();
    palette.setColor(QPalette::WindowText, Look::fromBgr(bgr));
    LabelMessage->setPalette(palette);
    LabelMessage->setText(text);
}

void TFrameSystemChangePassword::BtnChangeClick()
{
    const QString password = EditPassword1->text();
    // Tested before the comparison, because two empty boxes would match each other.
    if (password.isEmpty()) {
        ShowMessage(QString::fromUtf8(EmptyText), RefusedColour);
        return;
    }
    if (password != EditPassword2->text()) {
        ShowMessage(QString::fromUtf8(MismatchText), RefusedColour);
        return;
    }
    // Takes the number of rows changed. An id without a row gives 0, which is reported as a
    // failure although no exception occurred.
    int changed = 0;
    const bool done = ExceptionReport::guarded([&] {
        // CheckLogin hashes the typed password with the same function. The two must stay alike, or
        // the new password would be refused at the next sign-in.
        UpdatePass->paramByName(QStringLiteral("UserPassword")).setAsString(TDM::HashPassword(password));
        UpdatePass->paramByName(QStringLiteral("UserID")).setAsInteger(DM ? DM->UserID : 0);
        changed = UpdatePass->execSql();
    });
    // After an exception neither the success nor the failure text is set.
    if (!done)
        return;
    // Done only when the signed-in user's own row took the new password.
    if (changed == 1)
        ShowMessage(QString::fromUtf8(DoneText), DoneColour);
    else
        ShowMessage(QString::fromUtf8(FailedText), RefusedColour);
}

void TFrameSystemChangePassword::EditPasswordKeyPress(QObject *edit, int key)
{
    LabelMessage->clear();
    // Enter in the second box only clears the message; the change itself is started by the button.
    if (edit == EditPassword1 && (key == Qt::Key_Return || key == Qt::Key_Enter))
        EditPassword2->setFocus();
}

bool TFrameSystemChangePassword::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == EditPassword1 || watched == EditPassword2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Runs before the box gets the key, so the old message is gone when the new character
        // appears.
        EditPasswordKeyPress(watched, key);
        // Enter is swallowed in both boxes, while other keys go on to the base class and then to
        // the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TFrameMasterFrame::eventFilter(watched, event);
}
