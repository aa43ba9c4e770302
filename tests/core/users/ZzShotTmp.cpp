/*
 * Renders several screens of the program and saves each as a PNG under /tmp for looking at;
 * nothing is asserted. The temporary database is connected and filled before the main window is
 * built, so the rows are there when the frames and dialogs open. The main window stays open
 * throughout: two frames are opened in it one after the other, then three dialogs are shown,
 * grabbed and deleted in turn.
 */
#include "core/app/FMain.h"
#include "core/app/Fmastermenu.h"
#include "core/data/DataModule.h"
#include "core/users/FSystemUser.h"
#include "core/users/FSystemChangePassword.h"
#include "core/users/FDialogSelectModule.h"
#include "core/ui/FDialogFindPerson.h"
#include "core/ui/FDialogFolder.h"
#include "support/TemplateDb.h"
#include <QApplication>
#include <QSqlQuery>
#include <gtest/gtest.h>
namespace {
class M : public TFrameMasterMenu { public: M(QWidget *o, const QList<MenuBarDef> &b) : TFrameMasterMenu(o, b, 1) {}
protected: TFrameMasterFrame *CreateIntroPanel() override { return new TFrameMasterFrame(this); } };
}
TEST(ZzShot, Take)
{
    TemplateDb db; TDM dm; dm.AppDir = db.dir(); dm.Connect(); dm.UserID = 1;
    QSqlQuery q(dm.DBConnection->database());
    q.exec("INSERT INTO SysMUser (UserID, UserLogin, UserName, UserDescription) VALUES (2, 'somchai', 'สมชาย ใจดี', 'ครูประจำชั้น ม.1')");
    q.exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName) VALUES (5, 1, 'T001', 'สมชาย', 'ใจดี')");
    q.exec("UPDATE SysMUser SET PersonID = 5 WHERE UserID = 1");
    q.exec("INSERT INTO SysTUserPermit (UserID, ModuleID, PermitID) VALUES (1, 1101, 2), (1, 1103, 1)");
    TFormMain w; w.show(); QApplication::processEvents();
    // The value selects the frame: 5301 clicks item 0 and saves users.png, while 0 clicks item 1
    // and saves password.png.
    for (int which : {5301, 0}) {
    w.CloseCurrentFrame();
    QList<MenuBarDef> bars = {{"ตั้งค่าตัวเลือก", {{"ผู้ใช้งานระบบ", 5301, [](QWidget *o) -> TFrameMasterFrame * { return new TFrameSystemUser(o); }},
      {"เปลี่ยนรหัสผ่าน", 0, [](QWidget *o) -> TFrameMasterFrame * { return new TFrameSystemChangePassword(o); }}}}};
    auto *menu = new M(&w, bars); w.CurrentMenu = menu; menu->OpenFrame(0); QApplication::processEvents();
    menu->ItemClick(bars[0].items[which ? 0 : 1]);
    // Handlers may post further events, so one pass might grab a half-drawn frame.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (which) { auto *f = qobject_cast<TFrameSystemUser*>(menu->CurrentFrame); f->GridUser->selectAll(); }
    w.grab().save(which ? "/tmp/users.png" : "/tmp/password.png");
    }
    auto *fp = new TFormDialogFindPerson; fp->show(); fp->EditFind->setText("T"); QApplication::processEvents(); fp->grab().save("/tmp/findperson.png"); delete fp;
    auto *fd = new TFormDialogFolder; fd->show(); for (int i=0;i<50;++i) QApplication::processEvents(); fd->grab().save("/tmp/folder.png"); delete fd;
    // The query gets its own SQL before it is opened, and the permit label is shown by hand.
    auto *sm = new TFormDialogSelectModule; sm->QueryModule->setSql(QStringList{"SELECT * FROM SysBModule WHERE Vorn = 1"}); sm->QueryModule->open(); sm->QueryPermit->open(); sm->LabelPermit->show(); sm->show(); QApplication::processEvents(); sm->grab().save("/tmp/selectmodule.png"); delete sm;
    w.CloseCurrentFrame();
}
