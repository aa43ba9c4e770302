/*
 * Builds a small dialog that shows two version numbers side by side, with OK as its one connected
 * button. Execute fills in the numbers, centres the dialog and then blocks in ShowModal until it
 * is closed.
 */
#include "core/settings/FDialogDatabaseVersion.h"

#include "platform/widgets/Look.h"

#include <QLayout>
#include <QScreen>

TFormDialogDatabaseVersion::TFormDialogDatabaseVersion(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogDatabaseVersion::setupUi(Content());
    setWindowTitle(QStringLiteral("รุ่นของฐานข้อมูล"));
    resize(443, 137);

    const QString text = QStringLiteral("font-size: 13px;");
    const QString number =
        QStringLiteral("color: %1; font-size: 13px; font-weight: bold;").arg(Look::css(Look::captionText()));
    Label1->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Look::css(Look::captionText())));
    Label2->setStyleSheet(text);
    Label3->setStyleSheet(text);
    Label4->setStyleSheet(text);
    LabelCur->setStyleSheet(number);
    LabelReq->setStyleSheet(number);
    BtnOk->setStyleSheet(Look::buttonStyle());
    connect(BtnOk, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogDatabaseVersion::~TFormDialogDatabaseVersion() = default;

void TFormDialogDatabaseVersion::Execute(int current, int required)
{
    LabelCur->setNum(current);
    LabelReq->setNum(required);
    // In the middle of the screen rather than over a window: it comes at
    // start-up, before the main window.
    if (QScreen *screen = this->screen()) {
        // A layout still pending could change the dialog's size later, so it is settled before
        // width() and height() are used. At 443 by 137 on a free area of 1920 by 1080 the corner
        // lands at (738, 471).
        if (layout())
            layout()->activate();
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    ShowModal();
}
