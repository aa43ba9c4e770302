/*
 * Asks whether to save and turns the way the dialog is closed into a yes or no. Only BtnOkClick
 * sets Answer to true; BtnCancel just closes, leaving the false that Execute set before showing
 * the dialog.
 */
#include "core/ui/FDialogSaveData.h"

#include "platform/widgets/Look.h"

#include <QStyle>

TFormDialogSaveData::TFormDialogSaveData(QWidget *owner) : TFormMasterDialog(owner)
{
    Ui::TFormDialogSaveData::setupUi(Content());
    setWindowTitle(QStringLiteral("จัดเก็บข้อมูล"));
    resize(363, 133);

    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64, 64));
    const QString notice = QStringLiteral("color: %1; font-size: 13px;").arg(Look::css(Look::captionText()));
    Label1->setStyleSheet(notice);
    Label2->setStyleSheet(notice);
    BtnOk->setStyleSheet(Look::buttonStyle());
    BtnCancel->setStyleSheet(Look::buttonStyle());
    connect(BtnOk, &QPushButton::clicked, this, &TFormDialogSaveData::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogSaveData::~TFormDialogSaveData() = default;

bool TFormDialogSaveData::Execute()
{
    Answer = false;
    ShowModal();
    const bool answer = Answer; // the dialog goes once control is back in the event loop
    return answer;
}

void TFormDialogSaveData::BtnOkClick()
{
    // Must be set before closing, since Execute reads it as soon as ShowModal returns.
    Answer = true;
    BtnCloseClick();
}
