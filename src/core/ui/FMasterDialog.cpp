#include "core/ui/FMasterDialog.h"

#include "core/data/DataModule.h"
#include "platform/widgets/Look.h"

#include <QMouseEvent>
#include <QWindow>

TFormMasterDialog::TFormMasterDialog(QWidget *owner) : QDialog(owner)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Look::applyWindowStyle(this);

    // Without the caption and frame pictures the bar and the bottom strip are
    // drawn in the program's colours, as in the main window.
    Look::styleStrip(PanelTop, Look::strip(), Look::back());
    Look::styleStrip(PanelBottom, Look::back(), Look::strip());
    ImgTopCenter->setStyleSheet(QStringLiteral("color: white;"));
    BtnClose->setText(QStringLiteral("✕"));
    BtnClose->setStyleSheet(Look::captionButtonStyle());

    for (QWidget *part : {static_cast<QWidget *>(ImgTopLeft), static_cast<QWidget *>(ImgTopCenter),
                          static_cast<QWidget *>(ImgTopRight)})
        part->installEventFilter(this);
    connect(BtnClose, &QToolButton::clicked, this, &TFormMasterDialog::BtnCloseClick);
}

TFormMasterDialog::~TFormMasterDialog() = default;

void TFormMasterDialog::BtnCloseClick()
{
    close();
}

int TFormMasterDialog::ShowModal()
{
    if (DM && DM->EndRequested()) {
        deleteLater();
        return QDialog::Rejected;
    }
    // exec() itself would delete a delete-on-close dialog before returning;
    // deferring the deletion lets Execute read its answer first.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const int result = exec();
    deleteLater();
    return result;
}

// ---------------------------------------------------------------- dragging

void TFormMasterDialog::ImgTopCenterMouseDown(QMouseEvent *event)
{
    // Where the window system can move the window itself, it does; otherwise
    // the dialog follows the pointer's moves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragStart = event->position().toPoint();
}

void TFormMasterDialog::ImgTopCenterMouseMove(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The picture moves with the dialog, so the pointer's distance from where
    // the press was is what the dialog still has to move.
    move(pos() + (event->position().toPoint() - m_dragStart));
}

void TFormMasterDialog::ImgTopCenterMouseUp(QMouseEvent *)
{
    m_dragging = false;
}

bool TFormMasterDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImgTopLeft || watched == ImgTopCenter || watched == ImgTopRight) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            ImgTopCenterMouseDown(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            ImgTopCenterMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            ImgTopCenterMouseUp(static_cast<QMouseEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMasterDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        ImgTopCenter->setText(windowTitle());
    QDialog::changeEvent(event);
}
