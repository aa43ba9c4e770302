#include "support/ScreenFixture.h"

#include "platform/DataSource.h"
#include "platform/ExceptionReport.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

// A menu frame with a plain intro panel, to host the one item under test.
class HostMenu : public TFrameMasterMenu
{
  public:
    HostMenu(QWidget *owner, const QList<MenuBarDef> &bars) : TFrameMasterMenu(owner, bars, 1) {}

  protected:
    TFrameMasterFrame *CreateIntroPanel() override { return new TFrameMasterFrame(this); }
};

} // namespace

void ScreenFixture::SetUp()
{
    ASSERT_TRUE(db.isValid()) << db.errorString().toStdString();
    dm.AppDir = db.dir();
    dm.Connect();
    ASSERT_TRUE(dm.Connected());
    dm.UserID = 1;
    dm.DataSetErrorDialog = [this](Query &, const DatabaseError &e) { dbErrors << e.message(); };
    ExceptionReport::setPresenter([this](const QString &message) { reported << message; });
    window = std::make_unique<TFormMain>();
    window->show();
    QApplication::processEvents();
}

void ScreenFixture::TearDown()
{
    TFrameMasterFrame::SaveDataPrompt = nullptr;
    window.reset();
    ExceptionReport::setPresenter({});
}

TFrameMasterFrame *ScreenFixture::openItem(const QString &caption, int moduleId,
                                           std::function<TFrameMasterFrame *(QWidget *)> create)
{
    window->CloseCurrentFrame();
    MenuItemDef item{caption, moduleId, std::move(create)};
    auto *menu = new HostMenu(window.get(), {{QStringLiteral("ข้อมูล"), {item}}});
    window->CurrentMenu = menu;
    menu->OpenFrame(0);
    QApplication::processEvents();
    menu->ItemClick(menu->Bars()[0].items[0]);
    QApplication::processEvents();
    return menu->CurrentFrame;
}

void ScreenFixture::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}
