/*
 * Reports a failed database operation in a modal error box. The constructor builds and styles the
 * fixed parts once; Execute then fills in the two varying texts, which has to happen before
 * ShowModal because that call blocks until the dialog is closed.
 */
#include "core/ui/FDialogDBError.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/Look.h"

#include <QStyle>

TFormDialogDBError::TFormDialogDBError(QWidget *owner) : TFormMasterDialog(owner)
{
    // Builds the designer form inside the widget Content() returns; Image1, the labels and BtnOk
    // used below exist only after this call.
    Ui::TFormDialogDBError::setupUi(Content());
    setWindowTitle(QStringLiteral("ข้อผิดพลาดของฐานข้อมูล"));
    resize(387, 311);

    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    const QString caption = QStringLiteral("color: %1; font-size: 11px;").arg(Look::css(Look::labelBlue()));
    const QString value = QStringLiteral("color: %1; font-size: 11px;").arg(Look::css(Look::captionText()));
    Label2->setStyleSheet(caption);
    Label3->setStyleSheet(caption);
    DataSetName->setStyleSheet(value);
    ErrorText->setStyleSheet(value);
    BtnOk->setStyleSheet(Look::buttonStyle());
    connect(BtnOk, &QPushButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormDialogDBError::~TFormDialogDBError() = default;

void TFormDialogDBError::Execute(Query &dataSet, const DatabaseError &error)
{
    ErrorText->setText(error.message());
    DataSetName->setText(dataSet.objectName());
    ShowModal();
}
