// The person services' clients against the test server (tools/) and, for
// what that server would not notice, against a recorder of the raw wire.

#include "core/webservices/WebServices.h"
#include "WireRecorder.h"
#include "core/ui/WaitNotice.h"
#include "support/DataModuleFixture.h"
#include "support/SoapTestServer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Short time-outs for the tests; restored after each.
struct ShortTimeouts {
    // This initialiser runs before the constructor body, so it captures the limits in force until
    // then. Nested instances therefore unwind correctly: an inner one puts back the outer one's
    // values.
    WebServiceTimeouts saved = webServiceTimeouts();
    explicit ShortTimeouts(int ms = 1500) { setWebServiceTimeouts({ms, ms, ms}); }
    ~ShortTimeouts() { setWebServiceTimeouts(saved); }
};

// A port on 127.0.0.1 where nothing listens.
int closedPort()
{
    // The recorder picks and holds a port. The number is read while it still exists, and the port
    // is closed once the local goes out of scope, so a later connection to it is refused.
    WireRecorder probe("");
    const int port = probe.port();
    return port; // the recorder stops listening when it goes
}

// The service name is appended to the server's address, so "IGetPerson" gives
// ".../soap/IGetPerson". These tests pass the result straight to the factories instead of going
// through the data module.
QString endpoint(const SoapTestServer &server, const char *service)
{
    return server.baseUrl() + QStringLiteral("/soap/") + QLatin1String(service);
}

} // namespace

// ---------------------------------------------------------------- set-up and verification

struct SetupWebServicesTest : DataModuleFixture {
    // Declared before the server, so the limits are already short when it is made and are restored
    // after it is destroyed.
    ShortTimeouts timeouts;
    SoapTestServer server;

    void SetUp() override
    {
        // The base set-up comes first; the login and hash set after it are what SetupWebServices
        // sends when it verifies the user.
        DataModuleFixture::SetUp();
        dm.LoginName = QStringLiteral("admin");
        dm.PasswordHash = QStringLiteral("21116c86a1014b6bfdd29734201ca434");
    }
};

TEST_F(SetupWebServicesTest, BuildsTheSixEndpointsFromTheBaseAddressUnchanged)
{
    struct Case {
        QString base;
        QString verifyWsdl, verifySoap, getSoap, putWsdl;
    };
    // The second base ends in a slash and is expected to give "ws//wsdl/...". The addresses are
    // plain concatenations, so a change that tidied the slashes would fail here.
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:1/wsdl/IVerifyUser"),
         QStringLiteral("http://127.0.0.1:1/soap/IVerifyUser"),
         QStringLiteral("http://127.0.0.1:1/soap/IGetPerson"),
         QStringLiteral("http://127.0.0.1:1/wsdl/IPutPerson")},
        {QStringLiteral("http://127.0.0.1:1/ws/"), QStringLiteral("http://127.0.0.1:1/ws//wsdl/IVerifyUser"),
         QStringLiteral("http://127.0.0.1:1/ws//soap/IVerifyUser"),
         QStringLiteral("http://127.0.0.1:1/ws//soap/IGetPerson"),
         QStringLiteral("http://127.0.0.1:1/ws//wsdl/IPutPerson")},
    };
    for (const Case &c : cases) {
        dm.WebServiceURL = c.base;
        dm.SetupWebServices();
        EXPECT_EQ(dm.IVerifyUserWSDL, c.verifyWsdl);
        EXPECT_EQ(dm.IVerifyUserURL, c.verifySoap);
        EXPECT_EQ(dm.IGetPersonURL, c.getSoap);
        EXPECT_EQ(dm.IGetPersonWSDL, c.base + QStringLiteral("/wsdl/IGetPerson"));
        EXPECT_EQ(dm.IPutPersonWSDL, c.putWsdl);
        EXPECT_EQ(dm.IPutPersonURL, c.base + QStringLiteral("/soap/IPutPerson"));
        // All six addresses are filled in although the verification fails: building them does not
        // depend on the server answering.
        EXPECT_FALSE(dm.WebServiceVerified) << "nothing listens there";
    }
}

TEST_F(SetupWebServicesTest, BaseAddressLongerThanItsRoomSetsNothingUp)
{
    ASSERT_TRUE(server.start());
    // The added slash puts the padding into the path. Without it the x's would run on from the
    // port number and the address would no longer reach the server.
    const QString base = server.baseUrl() + QLatin1Char('/');
    // 182 characters still fit; one more would run an endpoint past its buffer.
    dm.WebServiceURL = base + QString(182 - base.size(), QLatin1Char('x'));
    dm.SetupWebServices();
    // The longest suffix, "/soap/IVerifyUser" or its /wsdl/ twin, has 17 characters, so 182 + 17 =
    // 199. The IGetPerson and IPutPerson addresses are one shorter.
    EXPECT_EQ(dm.IVerifyUserURL.size(), 199);
    // The single call is the verification, which shows that an address of the greatest length is
    // really used and not merely stored.
    EXPECT_EQ(server.calls().size(), 1);

    // At 183 characters the longest endpoint would have 200. The six addresses still hold the
    // values of the set-up above, so finding them empty shows that they were cleared and not just
    // left unset.
    dm.WebServiceURL += QLatin1Char('x');
    dm.SetupWebServices();
    EXPECT_FALSE(dm.WebServiceVerified);
    for (const QString &buffer : {dm.IVerifyUserWSDL, dm.IVerifyUserURL, dm.IGetPersonWSDL, dm.IGetPersonURL,
                                  dm.IPutPersonWSDL, dm.IPutPersonURL})
        EXPECT_TRUE(buffer.isEmpty()) << buffer.toStdString();
    EXPECT_EQ(server.calls().size(), 1) << "no call for the long address";
}

TEST_F(SetupWebServicesTest, VerifiedOnlyByAReplyBeginningWith00)
{
    struct Case {
        QString reply;
        bool verified;
    };
    // The match is on the first two characters exactly as received: text after "00" is accepted,
    // while a single "0", an empty reply and a leading space all fail.
    const Case cases[] = {
        {QStringLiteral("00"), true}, {QStringLiteral("00 ผ่าน"), true},      {QStringLiteral("0"), false},
        {QString(), false},           {QStringLiteral("01 ไม่พบผู้ใช้"), false}, {QStringLiteral(" 00"), false},
    };
    ASSERT_TRUE(server.start());
    dm.WebServiceURL = server.baseUrl();
    for (const Case &c : cases) {
        server.setReply(QStringLiteral("VerifyUser"), c.reply);
        // The flag starts as the opposite of what is expected, so a set-up that left it untouched
        // would fail in each case.
        dm.WebServiceVerified = !c.verified;
        dm.SetupWebServices();
        EXPECT_EQ(dm.WebServiceVerified, c.verified) << c.reply.toStdString();
    }
    // The server logs the operation with the user name, which shows that the login from the data
    // module was sent.
    EXPECT_EQ(server.calls().value(0), QStringLiteral("VerifyUser admin"));
}

TEST_F(SetupWebServicesTest, AFailedVerificationLeavesTheUserUnverifiedAndReturns)
{
    struct Case {
        const char *what;
        std::function<void(SoapTestServer &)> arrange;
    };
    // The third reply carries the right text, "00", but its response element is in the namespace
    // of IOther instead of IVerifyUser. It must not count as a verification, so the reader has to
    // check the element's namespace and not just look for the text.
    const Case cases[] = {
        {"SOAP fault",
         [](SoapTestServer &s) { s.setFault(QStringLiteral("VerifyUser"), QStringLiteral("ไม่อนุญาต")); }},
        {"reply never comes", [](SoapTestServer &s) { s.setHang(QStringLiteral("VerifyUser")); }},
        {"\"00\" in the response of another service",
         [](SoapTestServer &s) {
             s.setRawReply(QStringLiteral("VerifyUser"),
                           SoapReplies::http(
                               200, "text/xml; charset=utf-8",
                               SoapReplies::envelope(
                                   R"(<NS1:VerifyUserResponse xmlns:NS1="urn:VerifyUser-IOther">)"
                                   R"(<return xsi:type="xsd:string">00</return></NS1:VerifyUserResponse>)")));
         }},
    };
    for (const Case &c : cases) {
        // A new server for each case keeps one case's arrangement from reaching the next. It is
        // arranged before it starts, so the first request already meets the failure.
        SoapTestServer peer;
        c.arrange(peer);
        ASSERT_TRUE(peer.start());
        dm.WebServiceURL = peer.baseUrl();
        // Set to true so that the failure has to clear it; a verification left over from an
        // earlier set-up must not survive.
        dm.WebServiceVerified = true;
        QElapsedTimer clock;
        clock.start();
        dm.SetupWebServices();
        EXPECT_FALSE(dm.WebServiceVerified) << c.what;
        EXPECT_LT(clock.elapsed(), 15000) << c.what; // ten times the call's limit
    }
    // The last failure needs no server at all: the port was closed a moment before, so the
    // connection itself is refused.
    dm.WebServiceURL = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    dm.WebServiceVerified = true;
    dm.SetupWebServices();
    EXPECT_FALSE(dm.WebServiceVerified) << "connection refused";
}

TEST_F(SetupWebServicesTest, ASelfSignedCertificateIsNotTrusted)
{
    ASSERT_TRUE(server.start(true)) << "openssl makes the certificate";
    dm.WebServiceURL = server.baseUrl();
    ASSERT_TRUE(dm.WebServiceURL.startsWith(QStringLiteral("https://")));
    dm.SetupWebServices();
    EXPECT_FALSE(dm.WebServiceVerified);
    // SetupWebServices reports a failure just through its flag. The same call is made directly
    // here to see the reason, which must be the certificate check and not, say, a time-out.
    try {
        GetIVerifyUser(false, dm.IVerifyUserURL)->VerifyUser(dm.LoginName, dm.PasswordHash);
        ADD_FAILURE() << "an untrusted certificate must be refused";
    } catch (const SoapTransportError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("certificate verify failed")))
            << e.what();
    }
    // The TLS handshake comes before the HTTP request, so when it fails the user name and hash
    // have not left the client.
    EXPECT_TRUE(server.calls().isEmpty()) << "nothing is sent over an untrusted connection";
}

// ---------------------------------------------------------------- calls

struct PersonServiceTest : ::testing::Test {
    ShortTimeouts timeouts;
    SoapTestServer server;
    // Structs made with soap_new_ functions belong to this object's gSOAP context. The tests link
    // them together by raw pointer and do not delete them one by one.
    PersonRecords records;
};

TEST_F(PersonServiceTest, GetByIdBringsThaiTextPictureAndPartsAndAnEmptyRecordForAnUnknownId)
{
    TPersonStruct *somchai =
        records.person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
    somchai->Address = records.address();
    somchai->Address->RProvinceName = toWire(QStringLiteral("เชียงใหม่"));
    // The record stores a bare pointer to these bytes, so they must outlive it; static storage
    // sees to that. The two zero bytes in the middle would cut the picture short if it were
    // handled as a C string.
    static unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9};
    somchai->Picture.__ptr = jpeg;
    somchai->Picture.__size = sizeof jpeg;
    server.addPerson(*somchai);
    ASSERT_TRUE(server.start());

    auto client = GetIGetPerson(false, endpoint(server, "IGetPerson"));
    ASSERT_TRUE(client);
    TPersonStruct *found =
        client->GetByID(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("1101700203451"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(fromWire(found->FirstName), QStringLiteral("สมชาย"));
    ASSERT_NE(found->Address, nullptr);
    EXPECT_EQ(fromWire(found->Address->RProvinceName), QStringLiteral("เชียงใหม่"));
    EXPECT_EQ(found->Student, nullptr) << "a part the server left out stays absent";
    // The size is asserted first because the next check reads that many bytes from the pointer.
    ASSERT_EQ(found->Picture.__size, int(sizeof jpeg));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(found->Picture.__ptr), found->Picture.__size),
              QByteArray(reinterpret_cast<char *>(jpeg), sizeof jpeg));

    // An unknown id is not answered with null: the caller gets a record whose PID is empty and has
    // to test for that.
    TPersonStruct *unknown =
        client->GetByID(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("3100100000001"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->PID.empty());
}

TEST_F(PersonServiceTest, GetByNameReturnsNoneOneOrSeveral)
{
    // Two records share the whole name and differ in PID, and a third shares just the last name. A
    // search that ignored the first name would find three instead of two or one.
    for (const char *pid : {"1101700203451", "3100100000001"})
        server.addPerson(*records.person(QLatin1String(pid), QStringLiteral("สมชาย"), QStringLiteral("ใจดี")));
    server.addPerson(
        *records.person(QStringLiteral("1200100000001"), QStringLiteral("สมหญิง"), QStringLiteral("ใจดี")));
    ASSERT_TRUE(server.start());
    auto client = GetIGetPerson(false, endpoint(server, "IGetPerson"));
    const struct {
        const char *first;
        int count;
    } cases[] = {{"สมชาย", 2}, {"สมหญิง", 1}, {"สมศรี", 0}};
    for (const auto &c : cases) {
        TPersonStructArray *found = client->GetByName(QStringLiteral("admin"), QStringLiteral("x"),
                                                      QString::fromUtf8(c.first), QStringLiteral("ใจดี"));
        // No match is an array of size 0, not a null pointer, so the size can be read in all three
        // cases.
        ASSERT_NE(found, nullptr) << c.first;
        EXPECT_EQ(found->__size, c.count) << c.first;
    }
}

TEST_F(PersonServiceTest, PutPersonSendsTheRecordWithItsArraysAndReadsTheReply)
{
    TPersonStruct *person =
        records.person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
    person->PersonTypeName = toWire(QStringLiteral("ครู"));
    person->Student = records.student();
    // A gSOAP array is a struct with a pointer and a count. The two are set separately and must
    // agree, since the count decides how many elements the serialiser reads from __ptr.
    auto *transcript = soap_new_pa__TTranscriptStructArray(records.context);
    transcript->__size = 2;
    transcript->__ptr = soap_new_ps__TTranscriptStruct(records.context, 2);
    // Each element gets a different field, so finding both values in the request proves that both
    // elements were sent and not the first one twice.
    transcript->__ptr[0].SubjectCode = "ท21101";
    transcript->__ptr[1].GradeName = "4";
    person->Student->Transcript = transcript;
    person->Teacher = soap_new_ps__TTeacherStruct(records.context);
    person->Teacher->Graduates = soap_new_pa__TGraduateStructArray(records.context);
    person->Teacher->Graduates->__size = 1;
    person->Teacher->Graduates->__ptr = soap_new_ps__TGraduateStruct(records.context, 1);
    person->Teacher->Graduates->__ptr[0].DegreeName = toWire(QStringLiteral("ครุศาสตรบัณฑิต"));
    person->Teacher->Knowledges = soap_new_pa__TKnowledgeStructArray(records.context);
    person->Teacher->Knowledges->__size = 1;
    person->Teacher->Knowledges->__ptr = soap_new_ps__TKnowledgeStruct(records.context, 1);
    person->Teacher->Knowledges->__ptr[0].CourseYear = "2565";
    // A reply with a code other than 00 is still an answer: PutPerson returns the text as it came,
    // and judging it is left to the caller.
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("01 ไม่พบโรงเรียน"));
    ASSERT_TRUE(server.start());

    auto client = GetIPutPerson(false, endpoint(server, "IPutPerson"));
    EXPECT_EQ(client->PutPerson(QStringLiteral("admin"), QStringLiteral("x"), person),
              QStringLiteral("01 ไม่พบโรงเรียน"));
    // The searches start at the ">" that ends the opening tag, so attributes such as xsi:type in
    // that tag do not matter.
    const QString received = QString::fromUtf8(server.received(QStringLiteral("PutPerson")));
    for (const QString &part : {QStringLiteral(">ท21101</SubjectCode>"), QStringLiteral(">4</GradeName>"),
                                QStringLiteral(">ครุศาสตรบัณฑิต</DegreeName>"),
                                QStringLiteral(">2565</CourseYear>"), QStringLiteral(">ครู</PersonTypeName>")})
        EXPECT_TRUE(received.contains(part)) << part.toStdString() << "\n" << received.toStdString();
}

TEST_F(PersonServiceTest, ChangePasswordRoundTrip)
{
    server.setReply(QStringLiteral("ChangePassword"), QStringLiteral("00"));
    ASSERT_TRUE(server.start());
    auto client = GetIVerifyUser(false, endpoint(server, "IVerifyUser"));
    EXPECT_EQ(client->ChangePassword(QStringLiteral("ครูสมชาย"), QStringLiteral("old"), QStringLiteral("new")),
              QStringLiteral("00"));
    // The server records the parameters one to a line, so the comparison also fixes their order;
    // old and new password swapped would fail here.
    EXPECT_EQ(QString::fromUtf8(server.received(QStringLiteral("ChangePassword"))),
              QStringLiteral("ครูสมชาย\nold\nnew\n"));
}

TEST_F(PersonServiceTest, TheTestServerAnswersUploadsByItsScriptAndAHungCallHoldsUpNoOther)
{
    // Replaces the fixture's 1.5 s for this test. The hung call then lasts until the total limit
    // of 3 s set on its own client, which leaves time for the four calls made meanwhile.
    ShortTimeouts longer(5000);
    // One line is used up per upload: HANG gives no answer, FAULT gives a SOAP fault with the text
    // after it, and other lines are the reply itself. When the script is used up, the reply set
    // below applies.
    server.setScript(QStringLiteral("PutPerson"),
                     {QStringLiteral("HANG"), QStringLiteral("00 รับแล้ว"), QStringLiteral("FAULT ไม่มีสิทธิ์"),
                      QStringLiteral("01 ไม่พบโรงเรียน")});
    server.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(server.start());
    // The records differ just in their PersonCode, by which the log and the kept envelopes can be
    // matched to the calls.
    const auto person = [&](const char *code) {
        TPersonStruct *p =
            records.person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        p->PersonCode = code;
        return p;
    };
    static unsigned char photo[] = {1, 2, 3};
    TPersonStruct *hung = person("00001");
    hung->Picture.__ptr = photo;
    hung->Picture.__size = 3;

    // Atomic because the main thread reads it while the other thread may be writing it.
    // hungCallTimedOut can be a plain bool, as it is read after the join.
    std::atomic<bool> hungCallEnded = false;
    bool hungCallTimedOut = false;
    std::thread first([&] {
        auto client = GetIPutPerson(false, endpoint(server, "IPutPerson"));
        client->setTotalLimit(3000);
        // An exception leaving a thread's function ends the whole process, so the expected
        // time-out is caught here and passed on as a flag.
        try {
            client->PutPerson(QStringLiteral("admin"), QStringLiteral("x"), hung);
        } catch (const SoapTransportError &) {
            hungCallTimedOut = true;
        }
        hungCallEnded = true;
    });
    // The script goes by order of arrival. Waiting until the server has logged the first call
    // makes sure that it takes the HANG line and not record 00002; the 3 s bound keeps a missing
    // call from blocking the test.
    QElapsedTimer clock;
    clock.start();
    while (server.calls().isEmpty() && clock.elapsed() < 3000)
        QThread::msleep(10);

    // Each later call on a connection of its own takes the script's next line,
    // then the reply file.
    auto client = GetIPutPerson(false, endpoint(server, "IPutPerson"));
    // Turns an error into its message, so that replies and failures can be compared in the same
    // way.
    const auto send = [&](const char *code) {
        try {
            return client->PutPerson(QStringLiteral("admin"), QStringLiteral("x"), person(code));
        } catch (const std::exception &e) {
            return serviceErrorMessage(e);
        }
    };
    EXPECT_EQ(send("00002"), QStringLiteral("00 รับแล้ว"));
    EXPECT_EQ(send("00003"), QStringLiteral("Error (SoapFault): ไม่มีสิทธิ์"));
    EXPECT_EQ(send("00004"), QStringLiteral("01 ไม่พบโรงเรียน"));
    EXPECT_EQ(send("00005"), QStringLiteral("00"));
    // This must come before the join. Four calls have been answered while the first still waits,
    // so the server does not handle its connections one after the other.
    EXPECT_FALSE(hungCallEnded) << "the hung call is still waiting";
    first.join();
    EXPECT_TRUE(hungCallTimedOut);

    // Each entry holds the operation, the person code and the number of picture bytes: 3 for the
    // hung record with its photo, 0 for the others. The hung call is logged although it got no
    // answer.
    EXPECT_EQ(server.calls(),
              (QStringList{QStringLiteral("PutPerson 00001 3"), QStringLiteral("PutPerson 00002 0"),
                           QStringLiteral("PutPerson 00003 0"), QStringLiteral("PutPerson 00004 0"),
                           QStringLiteral("PutPerson 00005 0")}));
    // Every request's envelope is kept, the hung one's included.
    const QList<QByteArray> requests = server.requests(QStringLiteral("PutPerson"));
    ASSERT_EQ(requests.size(), 5);
    EXPECT_TRUE(requests[0].startsWith("<?xml")) << requests[0].left(200).toStdString();
    // Pictures travel as base64, and the bytes 1, 2, 3 encode to AQID.
    EXPECT_TRUE(requests[0].contains(">AQID</Picture>")) << requests[0].toStdString();
    for (int i = 0; i < requests.size(); ++i) {
        // Requests are kept in order of arrival, so index 0 must hold 00001 and index 4 must hold
        // 00005.
        EXPECT_TRUE(requests[i].contains(QByteArray(">0000") + QByteArray::number(i + 1) + "</PersonCode>"))
            << requests[i].toStdString();
        // The closing tag at the end shows that the envelope was kept whole and not cut off at
        // some buffer size.
        EXPECT_TRUE(requests[i].trimmed().endsWith("Envelope>")) << i;
    }
}

TEST_F(PersonServiceTest, EachFailureSaysWhyInThaiWithTheTechnicalTextAfterIt)
{
    // Any operation other than GetByID is taken as GetByName. The results are dropped, since each
    // case is expected to throw.
    const auto call = [](IGetPerson &client, const QString &operation) {
        const QString u = QStringLiteral("admin"), p = QStringLiteral("x");
        if (operation == QStringLiteral("GetByID"))
            client.GetByID(u, p, QStringLiteral("1101700203451"));
        else
            client.GetByName(u, p, QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
    };
    for (const QString &operation : {QStringLiteral("GetByID"), QStringLiteral("GetByName")}) {
        for (const ServiceFailureCase &c : serviceFailureCases()) {
            // Names the operation and the case in each message, as the same checks run for both
            // operations over all failure cases.
            const std::string what = operation.toStdString() + ": " + c.what;
            SoapTestServer peer;
            ASSERT_TRUE(peer.start());
            auto client = GetIGetPerson(false, endpoint(peer, "IGetPerson"));
            c.arrange(peer, operation);
            QElapsedTimer clock;
            clock.start();
            try {
                call(*client, operation);
                ADD_FAILURE() << what << ": no error";
            } catch (const std::exception &e) {
                const QString message = serviceErrorMessage(e);
                EXPECT_TRUE(message.startsWith(c.message)) << what << "\n" << message.toStdString();
                // The technical text stands in brackets at the end, so a message ending in "()"
                // would mean that it was lost on the way.
                EXPECT_FALSE(message.endsWith(QStringLiteral("()")))
                    << what << ": the technical text follows";
            }
            EXPECT_LT(clock.elapsed(), 15000) << what; // ten times the call's limit
        }
    }
}

TEST_F(PersonServiceTest, FactoriesWithoutAnEndpointGiveNoClient)
{
    // Called without an address, the factories take it from the data module. This new one has no
    // addresses yet, so they return null, and callers have to check for that before using the
    // client.
    TDM dm;
    EXPECT_EQ(GetIVerifyUser(), nullptr);
    EXPECT_EQ(GetIGetPerson(true), nullptr);
    dm.IGetPersonURL = QStringLiteral("http://127.0.0.1:1/soap/IGetPerson");
    dm.IGetPersonWSDL = QStringLiteral("http://127.0.0.1:1/wsdl/IGetPerson");
    // Asked for the WSDL, the client still posts to the SOAP address.
    EXPECT_EQ(GetIGetPerson(true)->endpoint(), dm.IGetPersonURL);
    EXPECT_EQ(GetIGetPerson(false)->endpoint(), dm.IGetPersonURL);
}

// ---------------------------------------------------------------- waiting

TEST_F(PersonServiceTest, TheWindowPaintsBehindAWaitNoticeThatTakesNoInput)
{
    server.setHang(QStringLiteral("VerifyUser"));
    ASSERT_TRUE(server.start());
    auto client = GetIVerifyUser(false, endpoint(server, "IVerifyUser"));
    // The timer's handler changes these while VerifyUser is still on the stack: the call runs an
    // event loop as it waits, and the timer fires inside that loop.
    int ticks = 0;
    bool noticeShown = false, noticeStayed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Before the notice appears there is no modal widget, or not one of this type; the cast
        // then gives null and the tick is just counted.
        auto *notice = qobject_cast<WaitNotice *>(QApplication::activeModalWidget());
        if (!notice)
            return;
        noticeShown = true;
        notice->reject(); // Escape
        notice->close();
        // Read after both attempts to close it, so true means that neither Escape nor the close
        // button's path hides the notice.
        noticeStayed = notice->isVisible();
    });
    timer.start(100);
    EXPECT_THROW(client->VerifyUser(QStringLiteral("admin"), QStringLiteral("x")), SoapTransportError);
    // With the 1.5 s limit and a tick each 100 ms about 15 are possible; asking for 5 leaves room
    // for a slow machine.
    EXPECT_GE(ticks, 5) << "the event loop ran while the call waited";
    EXPECT_TRUE(noticeShown);
    EXPECT_TRUE(noticeStayed) << "only the end of the call closes the notice";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PersonServiceTest, TheWaitNoticeBelongsToTheMainWindowNeverToADialogThatFreesItself)
{
    server.setHang(QStringLiteral("VerifyUser"));
    ASSERT_TRUE(server.start());
    auto client = GetIVerifyUser(false, endpoint(server, "IVerifyUser"));
    QWidget mainWindow;
    // Without an owner set here the test could not tell the main window from the active one, which
    // is the dialog made below.
    WaitNotice::setOwnerWindow(&mainWindow);
    // A dialog that has been told to free itself is still the active window
    // when a call follows at once; it goes while the notice waits.
    QPointer<QDialog> closing = new QDialog;
    closing->show();
    closing->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), closing.data());
    // deleteLater just posts the deletion, which is carried out by the event loop that runs during
    // the call. A notice that was a child of this dialog would be destroyed along with it in the
    // middle of the wait.
    closing->deleteLater();
    // Starts as the wrong window, so the check below also fails if the timer never meets a notice.
    // The pointer is compared but not followed, as the dialog is gone by then.
    QWidget *owner = closing;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *notice = qobject_cast<WaitNotice *>(QApplication::activeModalWidget()))
            owner = notice->parentWidget();
    });
    timer.start(50);
    EXPECT_THROW(client->VerifyUser(QStringLiteral("admin"), QStringLiteral("x")), SoapTransportError);
    EXPECT_EQ(owner, &mainWindow);
    EXPECT_TRUE(closing.isNull()) << "the dialog freed itself during the wait";
    // The owner is held outside this test, and mainWindow is a local, so the setting is taken back
    // before the window is destroyed.
    WaitNotice::setOwnerWindow(nullptr);
}

TEST_F(PersonServiceTest, ACallGivenUpOnAtTheWaitLimitRunsOnWhatItHoldsAndRefusesTheNextCallTillItEnds)
{
    const ShortTimeouts callLimit(5000); // far past the wait's guard below
    server.setHang(QStringLiteral("PutPerson"));
    ASSERT_TRUE(server.start());
    auto client = GetIPutPerson(false, endpoint(server, "IPutPerson"));
    client->setWaitLimit(std::chrono::milliseconds(300)); // well before the call's own 5 s
    // Held by pointer so that the records can be destroyed while the call that was given them is
    // still running.
    auto caller = std::make_unique<PersonRecords>();
    // Gives an empty text when the call succeeds, whatever the reply, and the error message when
    // it fails in transport. It looks up client and caller anew on each use, so it works with the
    // replacements made below.
    const auto put = [&] {
        try {
            client->PutPerson(QStringLiteral("admin"), QStringLiteral("x"),
                              caller->person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"),
                                             QStringLiteral("ใจดี")));
        } catch (const SoapTransportError &e) {
            return serviceErrorMessage(e);
        }
        return QString();
    };
    QElapsedTimer clock;
    clock.start();
    // Two different failures follow each other: the first call waited its 300 ms in vain, and the
    // second is refused because the first is still running in the background.
    EXPECT_TRUE(put().contains(QStringLiteral("เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด")));
    EXPECT_LT(clock.elapsed(), 3000) << "the wait gives up at its own limit";
    EXPECT_TRUE(put().contains(QStringLiteral("เครื่องแม่ข่ายยังไม่ตอบการเรียกครั้งก่อน")))
        << "the context is not shared with a call still running";

    // The caller's record and the client go while the call still runs; it
    // ends at its own limit, on its copy of the record and the context it holds.
    caller.reset();
    client.reset();
    clock.restart();
    // The loop's 5.5 s outlast the 5 s limit of the abandoned call, so it ends in here, after its
    // client and records have gone. Pumping events lets whatever it posts at its end be delivered
    // within the test.
    while (clock.elapsed() < 5500) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    SoapTestServer answering;
    answering.setReply(QStringLiteral("PutPerson"), QStringLiteral("00"));
    ASSERT_TRUE(answering.start());
    caller = std::make_unique<PersonRecords>();
    client = GetIPutPerson(false, endpoint(answering, "IPutPerson"));
    EXPECT_EQ(put(), QString()) << "a new client calls as before";
}

// ---------------------------------------------------------------- the wire

namespace
{

// A well-formed reply with the text "00". It suits the operations that return a text, while
// GetByID and GetByName want a record or an array and throw on it.
QByteArray textReply(const char *operation)
{
    return SoapReplies::envelope(
        SoapReplies::response(QLatin1String(operation), R"(<return xsi:type="xsd:string">00</return>)"));
}

} // namespace

TEST(PersonServiceWire, EachOperationSendsItsActionNamespaceAndParameterNames)
{
    ShortTimeouts timeouts;
    PersonRecords records;
    struct Case {
        const char *operation;
        const char *ns;
        // Each call makes its own client for the address it is given, so each case can be pointed
        // at its own recorder.
        std::function<void(const QString &url)> call;
        QStringList parameters;
    };
    const QString u = QStringLiteral("u"), p = QStringLiteral("p");
    const Case cases[] = {
        {"VerifyUser",
         "urn:VerifyUser-IVerifyUser",
         [&](const QString &url) { GetIVerifyUser(false, url)->VerifyUser(u, p); },
         {"UserName", "UserPassword"}},
        {"ChangePassword",
         "urn:VerifyUser-IVerifyUser",
         [&](const QString &url) { GetIVerifyUser(false, url)->ChangePassword(u, p, p); },
         {"UserName", "OldPassword", "NewPassword"}},
        {"GetByID",
         "urn:GetPerson-IGetPerson",
         [&](const QString &url) { GetIGetPerson(false, url)->GetByID(u, p, p); },
         {"UserName", "UserPassword", "CitizenID"}},
        {"GetByName",
         "urn:GetPerson-IGetPerson",
         [&](const QString &url) { GetIGetPerson(false, url)->GetByName(u, p, p, p); },
         {"UserName", "UserPassword", "FirstName", "LastName"}},
        {"PutPerson",
         "urn:PutPerson-IPutPerson",
         [&](const QString &url) { GetIPutPerson(false, url)->PutPerson(u, p, records.person(p, p, p)); },
         {"UserName", "UserPassword", "Person"}},
    };
    for (const Case &c : cases) {
        // The recorder answers one fixed reply and keeps the request as raw text, headers
        // included, which is why the SOAPAction header can be searched for below.
        WireRecorder wire(textReply(c.operation));
        try {
            c.call(QStringLiteral("http://127.0.0.1:%1/soap/X").arg(wire.port()));
        } catch (const std::exception &) {
            // the fixed reply does not fit every operation; only the request counts here
        }
        const QString request = QString::fromUtf8(wire.request());
        const QString action =
            QStringLiteral("SOAPAction: \"%1#%2\"").arg(QLatin1String(c.ns), QLatin1String(c.operation));
        // HTTP header names may be written in any case, hence the case-insensitive search.
        EXPECT_TRUE(request.contains(action, Qt::CaseInsensitive)) << c.operation << "\n"
                                                                   << request.toStdString();
        // The namespace prefix is the serialiser's choice, so it is captured and not assumed. For
        // "<ns1:VerifyUser>" it captures ns1, and the next check wants xmlns:ns1 bound to the
        // service's namespace. The "[ >]" ends the name, so a longer element name does not match.
        const QRegularExpression element(QStringLiteral("<(\\w+):%1[ >]").arg(QLatin1String(c.operation)));
        const QRegularExpressionMatch match = element.match(request);
        ASSERT_TRUE(match.hasMatch()) << request.toStdString();
        EXPECT_TRUE(
            request.contains(QStringLiteral("xmlns:%1=\"%2\"").arg(match.captured(1), QLatin1String(c.ns))))
            << c.operation;
        // The names are searched for without the closing bracket, because the parameter elements
        // may carry attributes.
        for (const QString &parameter : c.parameters)
            EXPECT_TRUE(request.contains(QLatin1Char('<') + parameter))
                << c.operation << " " << parameter.toStdString();
    }
}

TEST(PersonServiceWire, RecordsAreTypedInTheirNamespaceAndArraysInTheirs)
{
    ShortTimeouts timeouts;
    PersonRecords records;
    TPersonStruct *person = records.person(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"));
    person->Student = records.student();
    person->Student->Transcript = soap_new_pa__TTranscriptStructArray(records.context);
    person->Student->Transcript->__size = 1;
    person->Student->Transcript->__ptr = soap_new_ps__TTranscriptStruct(records.context, 1);
    WireRecorder wire(textReply("PutPerson"));
    GetIPutPerson(false, QStringLiteral("http://127.0.0.1:%1/soap/IPutPerson").arg(wire.port()))
        ->PutPerson(QStringLiteral("u"), QStringLiteral("p"), person);
    const QString request = QString::fromUtf8(wire.request());
    // Finds the prefix that the request itself binds to a namespace. Without a match, captured(1)
    // is an empty string, which the two assertions below turn into a failure.
    const auto prefixOf = [&](const char *ns) {
        const QRegularExpression declared(
            QStringLiteral("xmlns:(\\w+)=\"%1\"").arg(QRegularExpression::escape(QLatin1String(ns))));
        return declared.match(request).captured(1);
    };
    // The two namespaces differ just by "@:". Records belong to the first and array types to the
    // second, so an array's own type has one prefix while its arrayType names the elements with
    // the other.
    const QString records_ = prefixOf("urn:@:GetPerson");
    const QString arrays = prefixOf("urn:GetPerson");
    ASSERT_FALSE(records_.isEmpty()) << request.toStdString();
    ASSERT_FALSE(arrays.isEmpty()) << request.toStdString();
    for (const QString &typed :
         {QStringLiteral("xsi:type=\"%1:TPersonStruct\"").arg(records_),
          QStringLiteral("xsi:type=\"%1:TStudentStruct\"").arg(records_),
          QStringLiteral("xsi:type=\"%1:TTranscriptStructArray\"").arg(arrays),
          QStringLiteral("SOAP-ENC:arrayType=\"%1:TTranscriptStruct[1]\"").arg(records_)})
        EXPECT_TRUE(request.contains(typed)) << typed.toStdString() << "\n" << request.toStdString();
    // Fields go out in the record's order.
    EXPECT_LT(request.indexOf(QStringLiteral("<SchoolCode")), request.indexOf(QStringLiteral("<PID")));
    // indexOf gives -1 for text that is missing, and fields left empty by the test still have to
    // appear as elements in their place.
    EXPECT_LT(request.indexOf(QStringLiteral("<ReligionName")), request.indexOf(QStringLiteral("<Picture")));
}

TEST(PersonServiceWire, AReplyOfMultiReferenceRecordsIsRead)
{
    ShortTimeouts timeouts;
    // The return element is just a reference to array 1, whose items refer to records 2 and 3, and
    // both of those refer to address 4. All targets come later in the body than the references to
    // them, so the reader has to resolve them after the fact.
    const QByteArray reply = SoapReplies::envelope(
        R"(<NS1:GetByNameResponse xmlns:NS1="urn:GetPerson-IGetPerson"><return href="#1"/></NS1:GetByNameResponse>)"
        R"(<NS2:TPersonStructArray id="1" xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS3:TPersonStruct[2]" xmlns:NS2="urn:GetPerson" xmlns:NS3="urn:@:GetPerson"><item href="#2"/><item href="#3"/></NS2:TPersonStructArray>)"
        R"(<NS3:TPersonStruct id="2" xsi:type="NS3:TPersonStruct" xmlns:NS3="urn:@:GetPerson"><PID xsi:type="xsd:string">1101700203451</PID><FirstName xsi:type="xsd:string">สมชาย</FirstName><Address href="#4"/></NS3:TPersonStruct>)"
        R"(<NS3:TPersonStruct id="3" xsi:type="NS3:TPersonStruct" xmlns:NS3="urn:@:GetPerson"><PID xsi:type="xsd:string">3100100000001</PID><Address href="#4"/></NS3:TPersonStruct>)"
        R"(<NS3:TAddressStruct id="4" xsi:type="NS3:TAddressStruct" xmlns:NS3="urn:@:GetPerson"><RProvinceName xsi:type="xsd:string">ลำปาง</RProvinceName></NS3:TAddressStruct>)");
    WireRecorder wire(reply);
    auto client =
        GetIGetPerson(false, QStringLiteral("http://127.0.0.1:%1/soap/IGetPerson").arg(wire.port()));
    TPersonStructArray *found =
        client->GetByName(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->__size, 2);
    EXPECT_EQ(fromWire(found->__ptr[0].FirstName), QStringLiteral("สมชาย"));
    // The second record has no FirstName element, so it is recognised by its PID.
    EXPECT_EQ(found->__ptr[1].PID, "3100100000001");
    // Both records point at the same address element. Each must end up with it; resolving a
    // reference once and then forgetting it would leave the second without an address.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(found->__ptr[i].Address, nullptr) << i;
        EXPECT_EQ(fromWire(found->__ptr[i].Address->RProvinceName), QStringLiteral("ลำปาง")) << i;
    }
}

TEST(PersonServiceWire, AReplyWithoutItsResultIsAnErrorAndOneWithAnEmptyIdIsNoPerson)
{
    ShortTimeouts timeouts;
    // The %1 is filled in by each case. The unknown Remark stands before FirstName, so a reader
    // that stopped at it instead of skipping it would lose the first name.
    const QByteArray person =
        R"(<return xsi:type="NS2:TPersonStruct" xmlns:NS2="urn:@:GetPerson"><PID xsi:type="xsd:string">%1</PID>)"
        R"(<Remark xsi:type="xsd:string">an element this program does not know</Remark>)"
        R"(<FirstName xsi:type="xsd:string">สมชาย</FirstName></return>)";
    struct Case {
        const char *what;
        QByteArray content; // of the GetByIDResponse element
        bool error;
        const char *pid;
        // The default lets the cases without trailing content leave this field out.
        QByteArray after = {}; // what follows the response element in the body
    };
    // The line is drawn between no result and an empty one: a missing, nil or mistyped return is
    // an error, while a record with an empty PID is a valid answer. In the last case the record is
    // renamed from return to an element with id 7, which the href "#7" points to.
    const Case cases[] = {
        {"no return element", QByteArray(), true, ""},
        {"a nil return", R"(<return xsi:nil="true"/>)", true, ""},
        {"a record with an empty id", QByteArray(person).replace("%1", ""), false, ""},
        {"a record with elements of a newer server",
         QByteArray(person).replace("%1", "1101700203451") + R"(<Served xsi:type="xsd:string">x</Served>)",
         false, "1101700203451"},
        {"a text where the record belongs", R"(<return xsi:type="xsd:string">00</return>)", true, ""},
        {"an empty text where the record belongs", R"(<return xsi:type="xsd:string"/>)", true, ""},
        {"a record given by reference", R"(<return href="#7"/>)", false, "1101700203451",
         QByteArray(person)
             .replace("%1", "1101700203451")
             .replace("<return ", R"(<NS2:TPersonStruct id="7" )")
             .replace("</return>", "</NS2:TPersonStruct>")},
    };
    for (const Case &c : cases) {
        // The extra content goes after the response element but inside the body, where
        // multi-reference records stand.
        WireRecorder wire(
            SoapReplies::envelope(SoapReplies::response(QStringLiteral("GetByID"), c.content) + c.after));
        auto client =
            GetIGetPerson(false, QStringLiteral("http://127.0.0.1:%1/soap/IGetPerson").arg(wire.port()));
        try {
            TPersonStruct *found =
                client->GetByID(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1"));
            // Reached when GetByID did not throw, which is wrong for the error cases. The field
            // checks then hold for the others, the one with the empty PID included.
            EXPECT_FALSE(c.error) << c.what << ": taken as an answer";
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_EQ(found->PID, c.pid) << c.what;
            EXPECT_EQ(found->FirstName, "สมชาย") << c.what;
        } catch (const SoapReplyError &e) {
            // Just SoapReplyError is caught, so a transport error or a fault in place of it
            // escapes and fails the test.
            EXPECT_TRUE(c.error) << c.what << ": " << e.what();
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QStringLiteral("คำตอบของเครื่องแม่ข่ายไม่มีข้อมูลผลลัพธ์")))
                << e.what();
        }
    }

    // A response without its array is an error too, unlike an array of size 0, which means that
    // nobody was found.
    WireRecorder noArray(
        SoapReplies::envelope(SoapReplies::response(QStringLiteral("GetByName"), QByteArray())));
    EXPECT_THROW(
        GetIGetPerson(false, QStringLiteral("http://127.0.0.1:%1/soap/IGetPerson").arg(noArray.port()))
            ->GetByName(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("b")),
        SoapReplyError);
}

// A call that does not hold the thread: the event loop runs on, the reply or
// the failure comes back there, and a call past the wait limit is given up on
// with a time-out that says so in Thai alone.
TEST_F(PersonServiceTest, AnAsyncPutReturnsAtOnceAndBringsTheReplyOrTheTimeOutBack)
{
    server.setScript(QStringLiteral("PutPerson"), {QStringLiteral("00 รับแล้ว"), QStringLiteral("HANG")});
    ASSERT_TRUE(server.start());
    auto client = GetIPutPerson(false, endpoint(server, "IPutPerson"));
    // Three limits are in play: the wait of 1 s, the call's own 1.5 s, and the 20 s guard in the
    // loop below. Between 1 s and 1.5 s the call has been given up on but is still running.
    client->setWaitLimit(std::chrono::milliseconds(1000)); // short of the call's own limit of 1.5 s
    TPersonStruct *person =
        records.person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
    const auto put = [&] {
        struct Outcome {
            bool ended = false;
            QString reply;
            std::exception_ptr failure;
        };
        // Shared with the callback because that may run after put has returned, when the loop
        // below has given up; a reference to a local would then dangle.
        auto outcome = std::make_shared<Outcome>();
        client->PutPersonAsync(QStringLiteral("admin"), QStringLiteral("x"), person,
                               [outcome](const QString &reply, std::exception_ptr failure) {
                                   *outcome = {true, reply, failure};
                               });
        // The callback must not run from within PutPersonAsync itself. It comes through the event
        // loop, which has not been run at this point.
        EXPECT_FALSE(outcome->ended) << "the call returned before its end";
        QElapsedTimer clock;
        clock.start();
        // The outcome arrives as an event on this thread, so the loop has to keep processing
        // events; sleeping here would hold the reply back.
        while (!outcome->ended && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return *outcome;
    };

    const auto answered = put();
    ASSERT_TRUE(answered.ended);
    EXPECT_EQ(answered.reply, QStringLiteral("00 รับแล้ว"));
    // On success the exception pointer is null, so callers tell the two outcomes apart by it and
    // not by the reply text.
    EXPECT_FALSE(answered.failure);

    const auto hung = put();
    ASSERT_TRUE(hung.ended);
    ASSERT_TRUE(hung.failure);
    try {
        std::rethrow_exception(hung.failure);
    } catch (const SoapTransportError &e) {
        EXPECT_TRUE(e.timedOut());
        // Compared as a whole, so technical text added to the reason would fail the check.
        EXPECT_EQ(e.reason(), QStringLiteral("เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด"));
    }
    // This has to be checked right after the time-out: about half a second later the call reaches
    // its own limit and the client would no longer be busy.
    EXPECT_TRUE(client->busy()) << "the call runs on till its own limit";
    // A second call on a busy client is refused by a throw at once, not through its callback, so
    // callers need to handle both ways of failing.
    EXPECT_THROW(client->PutPersonAsync(QStringLiteral("admin"), QStringLiteral("x"), person,
                                        [](const QString &, std::exception_ptr) {}),
                 SoapTransportError);
    client.reset(); // the late end of the call (at 1.5 s) finds no client, without harm
    QElapsedTimer clock;
    clock.start();
    // Runs 1 s past the call's own limit, so that its end is really delivered while the client is
    // gone but the test's records still exist.
    while (clock.elapsed() < 2500)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
