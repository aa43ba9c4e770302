/*
 * Shows one screen frame at a time in a plain window, with a caption above it and a record
 * navigator below. Open() closes the previous frame, creates the next, attaches the host and only
 * then calls OpenFrame(); the destructor closes the last one.
 */
#include "support/TestHost.h"

#include "core/ui/Fmasterframe.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/widgets/ExceptionReport.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TestHost::TestHost()
{
    auto *layout = new QVBoxLayout(this);
    Caption = new QLabel(this);
    PanelMain = new QWidget(this);
    Navigator = new RecordNavigator(this);
    layout->addWidget(Caption);
    layout->addWidget(PanelMain, 1);
    layout->addWidget(Navigator);
    Navigator->beforeAction = [this](NavigatorButton button) {
        if (!CurrentFrame)
            return;
        if (button == NavigatorButton::Insert)
            CurrentFrame->InsertData();
        else if (button == NavigatorButton::Edit)
            CurrentFrame->EditData();
        else if (button == NavigatorButton::Delete)
            CurrentFrame->DeleteData();
    };
    resize(1024, 700);
}

TestHost::~TestHost()
{
    CloseFrame();
}

void TestHost::BindNavigator(DataSource *source, const QList<NavigatorButton> &keptOff)
{
    Navigator->setDataSource(source, keptOff);
}

void TestHost::ShowCaption(const QString &text)
{
    Caption->setText(text);
}

TFrameMasterFrame *TestHost::Open(const QString &caption, const ScreenFactory &create, int permit)
{
    CloseFrame();
    ShowCaption(caption);
    CurrentFrame = create(PanelMain);
    CurrentFrame->SetHost(this);
    CurrentFrame->OpenFrame(permit);
    QApplication::processEvents();
    return CurrentFrame;
}

// AbortError from LeaveFrame() is dropped and a std::exception is reported; the frame is closed
// either way. The navigator is unbound and CurrentFrame cleared before the delete, so beforeAction
// finds no frame instead of a freed one.
void TestHost::CloseFrame()
{
    if (!CurrentFrame)
        return;
    TFrameMasterFrame *frame = CurrentFrame;
    try {
        frame->LeaveFrame();
    } catch (const AbortError &) {
    } catch (const std::exception &e) {
        ExceptionReport::report(e);
    }
    frame->CloseChildren();
    BindNavigator(nullptr);
    CurrentFrame = nullptr;
    delete frame;
}
