// The record screens on a school of 3,000 students: opening the student
// screen and moving to the last student, adding the 40 students of last
// year's room to a class room, and opening the 7,475 tambons and going to
// the last one. Prints the times.
#include "app/FMain.h"
#include "app/FMenuData.h"
#include "app/Startup.h"
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "core/ui/FMasterBasic.h"
#include "platform/dataset/DbConnection.h"
#include "platform/widgets/DBGrid.h"
#include "records/FDataClassRoom.h"
#include "records/FDataStudent.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

// Drives the main window and its screens from code and takes wall-clock times around each step. A
// temporary copy of the template is filled by fillSchool, then main works through the screens with
// openItem, wrapping the steps in timed. The data and the steps depend on each other: the
// class-room step finds its students because fillSchool leaves persons 1 to 40 without a row for
// 2566, the year main sets. The class and room sums use PersonID directly and expect it to run
// from 1.
void fillSchool(DbConnection &connection)
{
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    q.prepare(
        QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                       "GenderID, PID, BirthDate, ActiveStatus) VALUES (0, ?, 1, ?, ?, ?, ?, "
                       "'2012-05-16 00:00:00', 1)"));
    for (int i = 1; i <= 3000; ++i) {
        q.addBindValue(QString::number(10000 + i));
        q.addBindValue(QStringLiteral("ชื่อ%1").arg(i));
        q.addBindValue(QStringLiteral("สกุล%1").arg(i));
        q.addBindValue(i % 2);
        q.addBindValue(QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')));
        q.exec();
    }
    // Last year everybody sat in one of twelve classes of six rooms; this
    // year all but the first forty went up a class.
    q.exec(
        QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) SELECT PersonID, "
                       "2565, 4 + (PersonID - 1) / 250, 1 + ((PersonID - 1) / 40) % 6 FROM ComMPerson"));
    // Reads back the rows of the insert above, so it has to come second. Person 41 sat in class 4,
    // room 2 in 2565 and gets class 5, room 2 for 2566.
    q.exec(
        QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) SELECT PersonID, "
                       "2566, ClassID + 1, RoomID FROM RegTClassRoom WHERE PersonID > 40"));
    transaction.commit();
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

TFrameMasterFrame *openItem(TFormMain &window, QPushButton *menuButton, int bar, int item)
{
    // The click comes before CurrentMenu is read, because the menu wanted is the one this button
    // brings up. Bar and item count from 0.
    menuButton->click();
    auto *menu = qobject_cast<TFrameMasterMenu *>(window.CurrentMenu);
    menu->ItemClick(menu->Bars()[bar].items[item]);
    // Handles the pending events here, so that the work they bring falls inside the caller's
    // timing.
    QCoreApplication::processEvents();
    return menu->CurrentFrame;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object exists, as Qt picks its platform plugin while
    // constructing it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VornApplication app(argc, argv);
    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), dir.filePath(QStringLiteral("Jux10DB.mdb"))))
        return 1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    dm.UserID = 1;
    dm.AcademicYear = 2566;
    fillSchool(*dm.DBConnection);

    RegisterScreens();
    TFormMain window;
    window.show();
    // Lets the window finish showing first; otherwise that work would be charged to the student
    // screen.
    QCoreApplication::processEvents();

    TFrameDataStudent *student = nullptr;
    const qint64 studentOpen =
        timed([&] { student = qobject_cast<TFrameDataStudent *>(openItem(window, window.BtnMenu1, 0, 0)); });
    const qint64 studentLast = timed([&] {
        student->QueryPerson->last();
        QCoreApplication::processEvents();
    });
    std::printf("student screen open (%d students): %lld ms\n", student->QueryPerson->recordCount(),
                static_cast<long long>(studentOpen));
    std::printf("move to the last student:          %lld ms\n", static_cast<long long>(studentLast));

    const qint64 roomOpen = timed([&] { openItem(window, window.BtnMenu1, 0, 1); });
    auto *room = qobject_cast<TFrameDataClassRoom *>(
        qobject_cast<TFrameMasterMenu *>(window.CurrentMenu)->CurrentFrame);
    // Class 5, room 1 follows last year's class 4, room 1. Person 40 gives 4 + 39 / 250 = 4 and 1
    // + (39 / 40) % 6 = 1. Persons 241 to 250 sat there too, but they already have a row for 2566.
    room->EditClass->selectKey(5);
    room->EditRoom->selectKey(1);
    QCoreApplication::processEvents();
    // Read before the click, so that it counts the students about to be added.
    const int waiting = room->QueryOldClassRoom->recordCount();
    const qint64 addAll = timed([&] { room->BtnAddAll->click(); });
    std::printf("class-room screen open:            %lld ms\n", static_cast<long long>(roomOpen));
    std::printf("add all %d students of last year: %lld ms\n", waiting, static_cast<long long>(addAll));

    TFrameMasterBasic *tambons = nullptr;
    const qint64 tambonOpen =
        timed([&] { tambons = qobject_cast<TFrameMasterBasic *>(openItem(window, window.BtnMenu4, 2, 3)); });
    const qint64 tambonLast = timed([&] {
        tambons->GridBasic->setFocus();
        // The event can live on the stack: sendEvent delivers it before returning and does not
        // take ownership.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(tambons->GridBasic, &end);
        QCoreApplication::processEvents();
        // repaint draws at once, where update would only queue the painting and leave it out of
        // the time.
        tambons->GridBasic->repaint();
    });
    std::printf("tambon screen open (%d rows):    %lld ms\n", tambons->QueryBasic->recordCount(),
                static_cast<long long>(tambonOpen));
    std::printf("go to the last tambon and paint:   %lld ms\n", static_cast<long long>(tambonLast));
    return 0;
}
