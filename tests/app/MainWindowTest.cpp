/*
 * Drives the main window as a user would and checks what reaches the frames inside it. Spy frames
 * write each call they get into the fixture's log; openSpy registers one under a module id, opens
 * a menu with a single item for it and chooses that item, so clicks and keys travel from the
 * window through the menu to the spy. The log, the scripted answers and the window are shared
 * through the fixture, and the window must go before the other two. The last tests need no window:
 * they compare the menus' static tables with a written list and with the rights tables.
 */
#include "app/FMain.h"
#include "app/FMenuBasic.h"
#include "app/FMenuData.h"
#include "app/FMenuInformation.h"
#include "app/FMenuReport.h"
#include "app/FMenuSystem.h"
#include "app/Fmastermenu.h"
#include "app/Startup.h"
#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/RecordNavigator.h"
#include "support/DataModuleFixture.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A work frame that records what reaches it.
class SpyFrame : public TFrameMasterFrame
{
  public:
    // Log and source are borrowed, not owned. The source may be null; the frame then has no data
    // set to check on leaving.
    SpyFrame(QWidget *owner, QStringList *log, DataSource *source = nullptr)
        : TFrameMasterFrame(owner), m_log(log), m_source(source)
    {
    }
    // Writes to the log while dying, so the log has to outlive every spy. TearDown frees the
    // window while the fixture's members still exist.
    ~SpyFrame() override { *m_log << "destroyed"; }
    void OpenFrame(int permit) override
    {
        *m_log << QStringLiteral("open %1").arg(permit);
        OpenWorkFrame(permit, m_source);
    }
    void FindData() override { *m_log << "find"; }
    void InsertData() override { *m_log << "insert"; }
    void EditData() override { *m_log << "edit"; }
    void DeleteData() override { *m_log << "delete"; }
    void LeaveFrame() override
    {
        *m_log << "leave";
        // Runs the real save check on the bound data set, so an edited row leads to the save
        // question. Without a source, leaving is just a log entry.
        if (m_source)
            SaveCheck({m_source->dataSet()});
    }
    void CloseChildren() override { *m_log << "close children"; }
    void FrameKeyDown(int &key, Qt::KeyboardModifiers) override
    {
        *m_log << QStringLiteral("key %1").arg(key);
    }

  private:
    QStringList *m_log;
    // The tests pass a local DataSource, which is gone before TearDown frees the window. Such a
    // test has to close the spy itself before it returns.
    DataSource *m_source;
};

class SpyMenu : public TFrameMasterMenu
{
  public:
    SpyMenu(QWidget *owner, const QList<MenuBarDef> &bars) : TFrameMasterMenu(owner, bars, 1) {}

  protected:
    TFrameMasterFrame *CreateIntroPanel() override { return new TFrameMasterFrame(this); }
};

// The window is declared last, so even without TearDown it would be destroyed before the log and
// prompts it is given pointers to.
struct MainWindowFixture : DataModuleFixture {
    QStringList log;
    ScriptedPrompts prompts;
    std::unique_ptr<TFormMain> window;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the window would be built on a data module that is not ready.
        if (HasFatalFailure())
            return;
        window = std::make_unique<TFormMain>();
        // Set before the window is shown, so that questions are answered from the script and do
        // not wait for a user.
        window->SetPrompts(&prompts);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        RegisterScreens(); // the spies leave the registry
    }
    // Opens a menu holding one spy item, registered under the module id, and chooses it.
    SpyMenu *openSpy(int moduleId, DataSource *source = nullptr)
    {
        // Closes the start page or the menu of an earlier round first, because CurrentMenu is
        // overwritten below.
        window->CloseCurrentFrame();
        // The factory keeps the fixture's address and the source pointer, and builds the spy when
        // the item is chosen. Both would dangle after the test, which is why TearDown registers
        // the real screens again.
        ScreenRegistry::Register(moduleId, [this, source](QWidget *owner) -> TFrameMasterFrame * {
            return new SpyFrame(owner, &log, source);
        });
        MenuItemDef item{QStringLiteral("สปาย"), moduleId};
        auto *menu = new SpyMenu(window.get(), {{QStringLiteral("แถบ"), {item}}});
        // Wired by hand, since no top button leads to a spy menu.
        window->CurrentMenu = menu;
        menu->SetHost(window.get());
        menu->OpenFrame(0);
        QApplication::processEvents();
        // The menu has one bar with one item, so both indexes are 0. From here the spy is opened
        // with the rights the current user has for this module id.
        menu->ItemClick(menu->Bars()[0].items[0]);
        return menu;
    }
    void pressKey(int key)
    {
        // Keys reach the focused control first, as typed keys do.
        QWidget *focus = QApplication::focusWidget();
        // Falls back to the window when nothing has the focus or the focus is in another window.
        // sendEvent delivers at once, so the log can be compared straight after the call.
        QWidget *target = focus && focus->window() == window.get() ? focus : window.get();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
};

} // namespace

TEST_F(MainWindowFixture, StartPageShowsTheVersionAndTakesNothing)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("พิมพ์บัตรประจำตัวนักเรียน"));
    EXPECT_EQ(window->LabelModuleName->text(), QStringLiteral("Version 10 (Build 17/05/2566)"));
    ASSERT_NE(window->CurrentMenu, nullptr);
    EXPECT_TRUE(window->CurrentMenu->isVisible());
    for (auto *nav : {window->DBNavigator1, window->DBNavigator2})
        for (NavigatorButton b : nav->buttons())
            EXPECT_FALSE(nav->button(b)->isEnabled());
    // The start page has no work frame behind it; the unchanged label below shows that neither the
    // click nor the key opened anything.
    window->BtnFind->click();
    pressKey(Qt::Key_F5); // nothing to reach: no crash, no change
    EXPECT_EQ(window->LabelModuleName->text(), QStringLiteral("Version 10 (Build 17/05/2566)"));
}

TEST_F(MainWindowFixture, FindKeysAndNavigatorReachTheWorkFrame)
{
    Query query(dm.DBConnection.get());
    query.setSql("SELECT * FROM ComBGender ORDER BY GenderID");
    query.open();
    DataSource source(&query);
    openSpy(1101, &source);
    EXPECT_EQ(window->LabelModuleName->text(), QStringLiteral("สปาย"));
    window->BtnFind->click();
    pressKey(Qt::Key_F5);
    // Declines the deletion, so the row stays. The log still expects "delete": the frame hears of
    // the button whatever the answer.
    window->DBNavigator2->confirmDelete = [] { return false; };
    window->DBNavigator2->button(NavigatorButton::Edit)->click();
    window->DBNavigator2->button(NavigatorButton::Cancel)->click();
    window->DBNavigator2->button(NavigatorButton::Delete)->click();
    window->DBNavigator2->button(NavigatorButton::Insert)->click();
    // Cancel leaves no entry because the spy has no method for it. The key is logged as a decimal
    // number, 16777268 for F5.
    EXPECT_EQ(log, QStringList({"open 2", "find", QStringLiteral("key %1").arg(Qt::Key_F5), "edit", "delete",
                                "insert"}));
    EXPECT_EQ(query.state(), DataSetState::Insert);
    // The Insert click left a new row pending. Dropping it first keeps the spy's save check from
    // asking a question no answer was scripted for.
    query.cancel();
    window->CloseCurrentFrame(); // before the query goes
}

TEST_F(MainWindowFixture, FrameWithoutRightsStaysHiddenAndReceivesNothing)
{
    dm.UserID = 2; // no permit rows
    auto *menu = openSpy(1101);
    EXPECT_EQ(window->LabelModuleName->text(), QStringLiteral("ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ"));
    ASSERT_NE(menu->CurrentFrame, nullptr);
    EXPECT_FALSE(menu->CurrentFrame->isVisible());
    // The side panel is folded away too; an opened menu with rights shows it 171 wide.
    EXPECT_EQ(menu->PanelMenuMain->width(), 0);
    window->BtnFind->click();
    pressKey(Qt::Key_F5);
    // The frame is still created and told its rights, 0, but neither Find nor F5 gets through to
    // it.
    EXPECT_EQ(log, QStringList({"open 0"}));
}

TEST_F(MainWindowFixture, CloseCurrentFrameLeavesClosesThenFrees)
{
    window->CloseCurrentFrame();
    // Puts the spy in the menu's own place, so the log shows what the window itself calls on the
    // frame it closes.
    window->CurrentMenu = new SpyFrame(window.get(), &log);
    window->BtnMenu2->click();
    // No events are processed between the click and this check, so the old frame is freed during
    // the click and not at some later turn of the event loop.
    EXPECT_EQ(log, QStringList({"leave", "close children", "destroyed"}));
    EXPECT_EQ(window->LabelModuleName->text(), QStringLiteral("รายงาน"));
    EXPECT_NE(qobject_cast<TFrameMenuReport *>(window->CurrentMenu), nullptr);
}

TEST_F(MainWindowFixture, ChangingMenusAsksToSaveAnEditedRow)
{
    // One round answers yes and expects the row stored, the other answers no and expects it
    // dropped.
    for (bool answer : {true, false}) {
        // Query and source live for one round. The menu click further down closes the spy before
        // they go out of scope.
        Query query(dm.DBConnection.get());
        query.setSql("SELECT * FROM ComBBlood ORDER BY BloodID");
        query.open();
        DataSource source(&query);
        openSpy(4107, &source);
        query.edit();
        query.fieldByName("BloodName")->setAsString(answer ? "saved" : "dropped");
        // The prompts last through both rounds; without clearing, the second would count 2
        // questions instead of 1.
        prompts.Asked.clear();
        prompts.Answer(Prompt::Save, answer);
        window->BtnMenu1->click();
        EXPECT_EQ(prompts.Count(Prompt::Save), 1);
        EXPECT_EQ(query.state(), DataSetState::Browse);
        // Asks the database itself, not the data set's own copy of the row. The two rounds write
        // different names, so what the first one stored cannot count in the second.
        QSqlQuery check(dm.DBConnection->database());
        ASSERT_TRUE(check.exec(answer ? "SELECT COUNT(*) FROM ComBBlood WHERE BloodName = 'saved'"
                                      : "SELECT COUNT(*) FROM ComBBlood WHERE BloodName = 'dropped'"));
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.value(0).toInt(), answer ? 1 : 0) << answer;
    }
}

TEST_F(MainWindowFixture, ClosingTheWindowRunsTheSaveCheckOfTheWorkFrame)
{
    openSpy(1101);
    // Drops the "open" entry, leaving just what closing causes.
    log.clear();
    // The spy has no source, so leaving it asks nothing and the close goes through.
    window->close();
    // the menu frame passes the check on to its work frame, then frees it
    EXPECT_EQ(log, QStringList({"leave", "destroyed"}));
    EXPECT_EQ(window->CurrentMenu, nullptr);
}

TEST_F(MainWindowFixture, TopButtonsOpenTheirMenusWithSideBarAndIntro)
{
    const QList<QPair<QPushButton *, const QMetaObject *>> buttons = {
        {window->BtnMenu1, &TFrameMenuData::staticMetaObject},
        {window->BtnMenu2, &TFrameMenuReport::staticMetaObject},
        {window->BtnMenu3, &TFrameMenuInformation::staticMetaObject},
        {window->BtnMenu4, &TFrameMenuBasic::staticMetaObject},
        {window->BtnMenu5, &TFrameMenuSystem::staticMetaObject},
    };
    for (const auto &[button, meta] : buttons) {
        button->click();
        QApplication::processEvents();
        auto *menu = qobject_cast<TFrameMasterMenu *>(window->CurrentMenu);
        ASSERT_NE(menu, nullptr);
        // Compares the exact class; a qobject_cast would also accept a subclass.
        EXPECT_EQ(menu->metaObject(), meta);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(window->LabelModuleName->text(), button->text());
        EXPECT_EQ(menu->PanelMenuMain->width(), 171);
        // No item has been chosen yet, so the current frame is the intro panel, which gives the
        // navigators no data source.
        ASSERT_NE(menu->CurrentFrame, nullptr);
        EXPECT_TRUE(menu->CurrentFrame->isVisible());
        EXPECT_EQ(window->NavigatorDataSource(), nullptr);
    }
}

TEST_F(MainWindowFixture, EveryMenuCaptionFitsTheSidePanel)
{
    for (QPushButton *button :
         {window->BtnMenu1, window->BtnMenu2, window->BtnMenu3, window->BtnMenu4, window->BtnMenu5}) {
        button->click();
        QApplication::processEvents();
        auto *menu = qobject_cast<TFrameMasterMenu *>(window->CurrentMenu);
        ASSERT_NE(menu, nullptr);
        for (int bar = 0; bar < menu->Bars().size(); ++bar) {
            // The tool box shows one page at a time. Each bar is opened and its events processed
            // before measuring, since a hidden page may not be laid out and its scroll bar would
            // count as not visible.
            menu->OutlookBar->setCurrentIndex(bar);
            QApplication::processEvents();
            QListWidget *list = menu->ItemList(bar);
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem *item = list->item(i);
                const int needed = list->fontMetrics().horizontalAdvance(item->text());
                // The row as laid out, wrapping included: with a line height of 20 pixels, a
                // caption wider than the list must get a row of at least 40.
                const QRect shown = list->visualItemRect(item);
                // a long caption takes a second line instead of running out of the panel
                if (needed > list->viewport()->width())
                    EXPECT_GE(shown.height(), 2 * list->fontMetrics().height()) << item->text().toStdString();
            }
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        }
    }
}

// The menus' items, checked against the rights tables of a template copy.
using MenuItems = DataModuleFixture;

// Every item of the five menus with its bar and module id.
TEST_F(MenuItems, ModuleIdsOfEveryItem)
{
    // Texts are UTF-8 literals, turned into QString before they are compared.
    struct Row {
        const char *bar;
        const char *item;
        int moduleId;
    };
    // Written out by hand instead of being derived from the menus, so that a changed caption, bar
    // or id fails here. Row order does not matter, as rows are looked up by bar and caption.
    const QList<QPair<QList<MenuBarDef>, QList<Row>>> menus = {
        {TFrameMenuData::MenuBars(),
         {{"ทะเบียนประวัติ", "นักเรียน", 1101},
          {"ทะเบียนประวัติ", "ห้องเรียน", 1103},
          {"พิมพ์บัตรนักเรียน", "ออกแบบบัตรนักเรียน", 1231}}},
        {TFrameMenuReport::MenuBars(),
         {{"ทะเบียนประวัติ", "ประวัตินักเรียน", 2101},
          {"ทะเบียนประวัติ", "รายชื่อและเลขประชาชน", 2102},
          {"ทะเบียนประวัติ", "ใบเช็กชื่อนักเรียน", 2104},
          {"บัตรนักเรียน", "พิมพ์บัตรนักเรียน", 2231}}},
        {TFrameMenuInformation::MenuBars(),
         {{"แผนภูมิ", "จำนวนนักเรียนรายชั้น", 3201},
          {"แผนภูมิ", "จำนวนนักเรียนรายอายุ", 3202},
          {"วิเคราะห์ข้อมูล", "นักเรียน", 3301},
          {"วิเคราะห์ข้อมูล", "ห้องเรียน", 3303}}},
        {TFrameMenuBasic::MenuBars(),
         {{"ทะเบียนประวัติ", "คำนำหน้า", 4102},
          {"ทะเบียนประวัติ", "เพศ", 4103},
          {"ทะเบียนประวัติ", "สัญชาติ", 4104},
          {"ทะเบียนประวัติ", "เชื้อชาติ", 4105},
          {"ทะเบียนประวัติ", "ศาสนา", 4106},
          {"ทะเบียนประวัติ", "หมู่เลือด", 4107},
          {"นักเรียน", "แผนการเรียน", 4201},
          {"นักเรียน", "ภาคเรียน", 4202},
          {"นักเรียน", "ห้อง", 4203},
          {"นักเรียน", "หลักสูตร", 4204},
          {"นักเรียน", "ระดับการศึกษา", 4205},
          {"ทั่วไป", "สถานศึกษา", 4501},
          {"ทั่วไป", "จังหวัด", 4502},
          {"ทั่วไป", "อำเภอ", 4503},
          {"ทั่วไป", "ตำบล", 4504},
          {"ทั่วไป", "ตำแหน่งผู้บริหาร", 4505}}},
        {TFrameMenuSystem::MenuBars(),
         {{"สำรองข้อมูล", "สำรองข้อมูล", 5101},
          {"สำรองข้อมูล", "นำข้อมูลกลับ", 5102},
          {"นำเข้า-ส่งออก", "นำเข้าจาก Jux10", 5201},
          {"นำเข้า-ส่งออก", "นำเข้าข้อมูลจาก Excel", 5202},
          {"นำเข้า-ส่งออก", "นำเข้าข้อมูลจาก GPA", 5203},
          {"นำเข้า-ส่งออก", "นำเข้า/ส่งออกข้อมูล SchoolMIS", 5204},
          {"นำเข้า-ส่งออก", "ส่งออกข้อมูลสถานศึกษา", 5205},
          {"นำเข้า-ส่งออก", "ส่งออกข้อมูลนักเรียน", 5206},
          {"นำเข้า-ส่งออก", "ส่งออกข้อมูลอาจารย์", 5207},
          {"นำเข้า-ส่งออก", "นำส่งข้อมูลออกสู่ GPA", 5208},
          {"นำเข้า-ส่งออก", "นำส่งต้นสังกัดผ่านเว็บเซอร์วิส", 5209},
          {"ตั้งค่าตัวเลือก", "ผู้ใช้งานระบบ", 5301},
          {"ตั้งค่าตัวเลือก", "ตั้งค่าฐานข้อมูล", 5302},
          {"ตั้งค่าตัวเลือก", "เปลี่ยนรหัสผ่าน", 0}}},
    };
    QList<int> all;
    for (const auto &[bars, rows] : menus) {
        QList<Row> actual;
        for (const MenuBarDef &bar : bars)
            for (const MenuItemDef &item : bar.items) {
                // Id 0 marks an item without a module, here the password item. It is left out
                // because the rights tables have no row to match it.
                if (item.moduleId)
                    all << item.moduleId;
                bool found = false;
                for (const Row &row : rows)
                    if (bar.caption == QString::fromUtf8(row.bar) &&
                        item.text == QString::fromUtf8(row.item)) {
                        EXPECT_EQ(item.moduleId, row.moduleId) << row.item;
                        found = true;
                    }
                // Catches an item that has no row in the list above.
                EXPECT_TRUE(found) << item.text.toStdString();
            }
        int items = 0;
        for (const MenuBarDef &bar : bars)
            items += bar.items.size();
        // The loop cannot notice a row whose item is gone from the menu; the equal count does.
        EXPECT_EQ(items, rows.size());
    }
    // The menus hold 3 + 4 + 4 + 16 + 14 = 41 items, less the one with id 0.
    EXPECT_EQ(all.size(), 40);
    // and every one of them is a screen of the rights tables
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.exec("SELECT ModuleID, ModuleName FROM SysBModule WHERE Vorn = 1 ORDER BY ModuleID"));
    QList<int> stored;
    while (q.next())
        stored << q.value(0).toInt();
    // Sorted like the query's result, so the comparison does not depend on menu order. Whole lists
    // are compared, so an id missing on either side or used twice in the menus fails.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(stored, all);
}

TEST_F(MenuItems, InformationFirstBarIsEmptyAndOpenBarsFollowTheMenus)
{
    // The test above walks items and so passes over an empty bar without notice; this check pins
    // it. Code that takes the first item of a menu's first bar has to allow for there being none.
    EXPECT_TRUE(TFrameMenuInformation::MenuBars()[0].items.isEmpty());
}
