/*
 * Shows a fixed notice with one OK button; nothing is passed in or returned, and Execute just
 * blocks in ShowModal until the dialog is closed.
 */
#include "core/ui/FDialogDataNotFound.h"

#include "platform/widgets/Look.h"

#include <QStyle>

TFormDialogDataNotFound::TFormDialogDataNotFound(QWidget *owner) : TFormMasterDialog(owner)
{
    // Creates Image1, Label1 and BtnOk, so it must precede their styling.
    Ui::TFormDialogDataNotFound::setupUi(Content());
    setWindowTitle(QStringLiteral("ค้นหาข้อมูล"));
    resize(363, 133);

    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
    Label1->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Look::css(Look::captionText())));
    BtnOk->setStyleSheet(Look::buttonStyle());
    connect(BtnOk, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogDataNotFound::~TFormDialogDataNotFound() = default;

void TFormDialogDataNotFound::Execute()
{
    ShowModal();
}
