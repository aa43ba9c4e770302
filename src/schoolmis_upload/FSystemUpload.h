#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "schoolmis_upload/UploadRecord.h"

#include <QString>
#include <exception>
#include <memory>

class DBGrid;
class DataSource;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class Query;

// Sends the students of a year, or the active teachers, to the supervising
// server's upload service, one person per tick of TimerMain. A call runs on a
// worker while the screen goes on taking input, so the user can leave it (and
// so end the run) at any time; while a call is in flight a tick does nothing.
// A call that fails without a reply is waited on for five ticks, then resent
// five times with the picture cut to one byte, each after a pause, and the
// person is then skipped; a call that runs out of time skips the person at
// once, since a server that does not answer within CallLimitMs will not
// answer the resends either. The skip line says in Thai whether the server
// could not be reached or did not answer; after UnreachableLimit such
// persons in a row the run stops.
class TFrameSystemUpload : public TFrameMasterFrame
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemUploadWebService;

    explicit TFrameSystemUpload(QWidget *owner = nullptr);
    ~TFrameSystemUpload() override;

    void OpenFrame(int PermitID) override;

    void EditYearPropertiesChange();
    void RequeryPersons();
    void BtnTransferClick();
    void StartUpload();
    // Builds the current person's record and starts its call; a record that
    // cannot be built is not sent and is answered at once with the failure.
    void SendCurrentPerson();
    // Starts the call of the current record; CallEnded follows it.
    void CallPutPerson();
    // One step of the sending loop.
    void TimerMainTimer();
    // A numbered line of the log.
    void AddLog(const QString &text);

    QSpinBox *EditYear = nullptr;
    QRadioButton *EditStudent = nullptr;
    QRadioButton *EditTeacher = nullptr;
    QProgressBar *ProgressBarProcess = nullptr;
    QLabel *LabelWSstatus = nullptr;
    QToolButton *BtnTransfer = nullptr;
    DBGrid *GridSend = nullptr;
    QPlainTextEdit *RichEdit = nullptr;
    QLabel *LabeAllCount = nullptr;
    Query *QueryPerson = nullptr;
    Query *QuerySchool = nullptr;
    DataSource *DSPerson = nullptr;
    QTimer *TimerMain = nullptr;
    QTimer *ResendWait = nullptr; // the pause before a resend

    // The pace of the loop, in milliseconds, taken at each start.
    int TickMs = 500;
    int ResendPauseMs = 2000;
    // How long one call may take in all, the connection included.
    static constexpr int DefaultCallLimitMs = 15000;
    int CallLimitMs = DefaultCallLimitMs;

    int LogCount = 0;
    int RetryCount = 0;
    QString Reply;
    bool Pending = false;
    // Whether a call of the service is running now.
    bool InFlight() const { return m_inFlight; }

    // The text of the person line of a record that could not be built.
    static const QString NotBuiltText;
    static const QString SkipText;
    static const QString WithoutPictureText;
    static const QString DoneText;
    // The person line of a person whose calls found no server, before the reason.
    static const QString UnreachableText;
    // Persons in a row whose calls found no server before the run stops.
    static constexpr int UnreachableLimit = 3;
    // A server that takes the connections and never answers stops the run
    // within about a minute.
    static_assert(UnreachableLimit * DefaultCallLimitMs <= 60000);
    // The line of a run stopped so, with the persons of the list not accepted.
    static QString StoppedText(int notSent);

  private:
    bool BuildCurrent();
    void CallEnded(const QString &reply, std::exception_ptr failure);
    // The line of a person answered (Reply), and on to the next one.
    void PersonAnswered();
    void ResendWaitEnded();
    // "รหัส <code> : <text>", not numbered.
    void AddPersonLine(const QString &text);
    void FinishWhenPastEnd();
    // Gives the current person up after its resends; false when the run stops there.
    bool SkipCurrent();
    void QueryPersonAfterOpen();

    std::unique_ptr<UploadRecord> m_current; // the record sent, in a context of its own
    std::unique_ptr<IPutPerson> m_service;
    bool m_inFlight = false;
    bool m_sentWithoutPicture = false; // the call in flight is a resend without the picture
    QString m_transportError;          // why the last call found no server, in Thai; empty after any answer
    bool m_timedOut = false;           // the last call ran out of time
    int m_unreachableInRow = 0;
    int m_accepted = 0; // persons whose reply starts with "00"
};
