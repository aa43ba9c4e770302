#pragma once

#include "ui_FMasterDialog.h"

#include "core/ui/ProgramPrompts.h"

#include <QDialog>
#include <QPoint>

class QMouseEvent;

// The base of the program's dialogs: a borderless modal window with a caption
// bar that shows the title and moves the dialog, a close button, and a frame
// around the dialog's own content. A derived dialog builds its content from
// its own (QWidget based) form inside Content():
//
//     Ui::TFormDialogX::setupUi(Content());
//
// Every dialog frees itself once it is closed. A dialog shown through
// ShowModal is freed when control is back in the event loop, so an Execute
// may read its members right after ShowModal returns, but its caller must not
// touch the dialog after Execute.
class TFormMasterDialog : public QDialog, public Ui::TFormMasterDialog
{
    Q_OBJECT

  public:
    explicit TFormMasterDialog(QWidget *owner = nullptr);
    ~TFormMasterDialog() override;

    // Where the derived dialog's form goes.
    QWidget *Content() const { return PanelClient; }

    // What the dialog asks the user through: the prompts its owner gave,
    // otherwise the program's own dialogs.
    UserPrompts &Prompts() { return m_prompts.Get(); }
    void SetPrompts(UserPrompts *prompts) { m_prompts.Give(prompts); }

    // Closes the dialog; the click of the close button and of every button
    // that only closes.
    void BtnCloseClick();

    // Dragging by the caption (ImgTopLeft, ImgTopCenter, ImgTopRight).
    void ImgTopCenterMouseDown(QMouseEvent *event);
    void ImgTopCenterMouseMove(QMouseEvent *event);
    void ImgTopCenterMouseUp(QMouseEvent *event);

  protected:
    // Shows the dialog modally and frees it afterwards (deferred). Returns the
    // dialog code; at once and without showing anything, cancelled, when the
    // application has been asked to end.
    int ShowModal();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    GivenPrompts m_prompts{this};
    bool m_dragging = false;
    QPoint m_dragStart;
};
