// Uploads 200 students, each with a picture and a transcript, from the upload
// screen to the test server, beside a bare loop of PutPerson calls with the
// same records built beforehand, and prints both times and their ratio. The
// screen's tick is set to 0 ms: its 500 ms pace is a choice, not a cost.
#include "core/data/DataModule.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"
#include "schoolmis_upload/FSystemUpload.h"
#include "support/SoapTestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace
{

const int Students = 200;
const int TranscriptRows = 20;

// Each student gets a person, an address, a picture, a class placement for 2566 and transcript
// rows. The subjects go in first because the transcript insert selects from them.
void fillStudents(DbConnection &connection)
{
    // One transaction spans the inserts and is committed once at the end, not once per statement.
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    const QByteArray picture(10000, 'p');
    // The single arg fills both %1 places, so the codes run from ท31000 to ท31019 and the names
    // carry the same number.
    for (int s = 0; s < TranscriptRows; ++s)
        q.exec(QStringLiteral("INSERT INTO RegMSubject (CurriculumID, SubjectCode, SubjectName, Credits) "
                              "VALUES (3, 'ท3%1', 'วิชา %1', 1.5)")
                   .arg(s + 1000));
    for (int i = 1; i <= Students; ++i) {
        q.prepare(
            QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                           "GenderID, PID, BirthDate, ActiveStatus) "
                           "VALUES (0, ?, 1, 'ชื่อ', 'นามสกุล', 1, '1101700200001', '2010-03-05', 1)"));
        // The code is padded to five digits: 1 becomes 00001 and 200 becomes 00200.
        q.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        q.exec();
        // The new person's key is taken before q is prepared again, because the four inserts that
        // follow bind it as PersonID.
        const QVariant id = q.lastInsertId();
        q.prepare(
            QStringLiteral("INSERT INTO ComMAddress (PersonID, HomeNo, ProvinceID) VALUES (?, '1', 10)"));
        q.addBindValue(id);
        q.exec();
        q.prepare(QStringLiteral("INSERT INTO ComMPersonPicture (PersonID, Picture) VALUES (?, ?)"));
        q.addBindValue(id);
        q.addBindValue(picture);
        q.exec();
        q.prepare(QStringLiteral(
            "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (?, 2566, 13, 1)"));
        q.addBindValue(id);
        q.exec();
        // This one statement inserts a row per subject in RegMSubject: the 20 added above, plus
        // those the template already holds.
        q.prepare(
            QStringLiteral("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) "
                           "SELECT ?, SubjectID, 2566, 1, 1 FROM RegMSubject"));
        q.addBindValue(id);
        q.exec();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform choice when QApplication is constructed, so the variable must be set
    // before that. With neither variable set, the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The run writes to a copy in a temporary directory, so the template keeps its contents for
    // the next run.
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), dir.filePath(QStringLiteral("Jux10DB.mdb"))))
        return 1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    dm.UserID = 1;
    dm.AcademicYear = 2566;
    dm.LoginName = QStringLiteral("admin");
    dm.PasswordHash = QStringLiteral("21116c86a1014b6bfdd29734201ca434");
    dm.WebServiceVerified = true;
    fillStudents(*dm.DBConnection);

    SoapTestServer server;
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    if (!server.start()) {
        std::fprintf(stderr, "the test server did not start\n");
        return 1;
    }
    dm.IPutPersonURL = server.baseUrl() + QStringLiteral("/soap/IPutPerson");

    TFrameSystemUpload frame;
    frame.TickMs = 0;
    // The year must match the 2566 given to the placements and transcripts in fillStudents.
    frame.EditYear->setValue(2566);
    frame.QuerySchool->open();
    // The list is read before the clock starts, so this query is not part of the screen's time.
    frame.RequeryPersons();
    QElapsedTimer timer;
    timer.start();
    frame.StartUpload();
    // The upload goes on from the frame's timer after StartUpload returns, so events are pumped
    // until that timer stops. Each pass handles events for at most about 5 ms.
    while (frame.TimerMain->isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 screenMs = timer.elapsed();

    // The bare loop: the same records, built before the clock starts.
    std::vector<std::unique_ptr<UploadRecord>> records;
    UploadRecordBuilder builder(*dm.DBConnection, UploadKind::Students, 2566);
    Query school(dm.DBConnection.get());
    school.setSql(QStringLiteral("SELECT SchoolCode, SchoolName, '' AS ProvinceName FROM ComMSchool"));
    school.open();
    // This walks the same query the screen used, so both passes cover the same students. The
    // builder reads the current row of each query, which is why school has to be open by now.
    for (frame.QueryPerson->first(); !frame.QueryPerson->eof(); frame.QueryPerson->next()) {
        records.push_back(std::make_unique<UploadRecord>());
        builder.build(*records.back(), currentRow(*frame.QueryPerson), currentRow(school));
    }
    auto client = GetIPutPerson();
    timer.restart();
    for (const auto &record : records)
        client->PutPerson(dm.LoginName, dm.PasswordHash, record->person());
    const qint64 bareMs = timer.elapsed();

    // The server has counted both passes, the screen's and the bare loop's.
    const int sent = int(server.calls().size());
    // A bare time of 0 ms prints a ratio of 0.00 instead of dividing by zero.
    std::printf(
        "upload of %d students (%d transcript rows, 10 kB picture each): screen %lld ms, bare PutPerson loop "
        "%lld ms, ratio %.2f (aim: within 2); calls received %d\n",
        Students, TranscriptRows, static_cast<long long>(screenMs), static_cast<long long>(bareMs),
        bareMs > 0 ? double(screenMs) / double(bareMs) : 0.0, sent);
    // With 200 students the run succeeds only at exactly 400 calls, so a lost or repeated call
    // makes the exit code 1.
    return sent == 2 * Students ? 0 : 1;
}
