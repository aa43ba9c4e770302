/*
 * Provides the far end of the web service for tests: a server in a child process, ready-made
 * replies, a table of failures, person records and a server that accepts but does not answer. The
 * test and the child process share one folder: the setters write files named after the operation,
 * and calls(), requests() and received() read files back from it. start() has to succeed before
 * baseUrl() names a usable address. SoapReplies builds raw HTTP answers from the inside out,
 * response() within envelope() within http(), and the failure cases feed these to setRawReply().
 * PersonRecords owns its records through one gSOAP context, and SilentServer does its socket work
 * only when it is asked for a count.
 */
#include "support/SoapTestServer.h"

#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

SoapTestServer::SoapTestServer() = default;

SoapTestServer::~SoapTestServer()
{
    stop();
}

// Succeeds only once the child process has announced a port above 0, so a true result means that
// baseUrl() can be used. With tls, a key and certificate are made first, and a failure there
// returns before any server is started.
bool SoapTestServer::start(bool tls)
{
    QStringList arguments = {m_dir.path()};
    if (tls) {
        // A self-signed certificate that no system authority vouches for.
        const QString pem = m_dir.filePath(QStringLiteral("server.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                       m_dir.filePath(QStringLiteral("cert.pem"))});
        // A program that could not be started also makes waitForFinished() return false, so a
        // machine without openssl ends here too.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile out(pem);
        out.open(QIODevice::WriteOnly);
        // Key and certificate are joined in one file, key first, because the server gets a single
        // path after --tls.
        for (const char *part : {"key.pem", "cert.pem"}) {
            QFile in(m_dir.filePath(QLatin1String(part)));
            in.open(QIODevice::ReadOnly);
            out.write(in.readAll());
        }
        out.close();
        arguments << QStringLiteral("--tls") << pem;
    }
    m_tls = tls;
    m_process.setProgram(QStringLiteral(VORN_SOAP_TEST_SERVER));
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    // Lines other than the port line are passed over, and the five seconds count anew for each
    // wait. "PORT 40123" gives 40123; text that is no number converts to 0 and counts as a failed
    // start.
    while (m_process.waitForReadyRead(5000)) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            m_port = line.mid(5).toInt();
            return m_port > 0;
        }
    }
    return false;
}

void SoapTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // kill() needs no cooperation from the child, so a hanging server ends too. Once it has ended,
    // a second call, such as the destructor's after a test's own stop(), returns at the check
    // above.
    m_process.kill();
    m_process.waitForFinished(5000);
}

// stop() leaves the port as it is, so after it this still names the address where the server used
// to listen.
QString SoapTestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

void SoapTestServer::writeFile(const QString &name, const QByteArray &content)
{
    // Opening for writing only truncates the file, so a second reply of the same kind for an
    // operation replaces the first.
    QFile file(m_dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

void SoapTestServer::setReply(const QString &operation, const QString &text)
{
    writeFile(operation + QStringLiteral(".reply"), text.toUtf8());
}

void SoapTestServer::setFault(const QString &operation, const QString &text)
{
    writeFile(operation + QStringLiteral(".fault"), text.toUtf8());
}

void SoapTestServer::setHang(const QString &operation)
{
    // The file is empty: its name alone carries the request.
    writeFile(operation + QStringLiteral(".hang"), QByteArray());
}

void SoapTestServer::setRawReply(const QString &operation, const QByteArray &response)
{
    writeFile(operation + QStringLiteral(".raw"), response);
}

void SoapTestServer::setScript(const QString &operation, const QStringList &lines)
{
    QByteArray script;
    // The last line gets its line feed as well, so the script has no unfinished line.
    for (const QString &line : lines)
        script += line.toUtf8() + '\n';
    writeFile(operation + QStringLiteral(".script"), script);
}

void SoapTestServer::addPerson(const TPersonStruct &person)
{
    std::ostringstream xml;
    // With SOAP_C_UTFSTRING gSOAP takes the char strings of the record as UTF-8, which keeps Thai
    // names whole.
    soap *writer = soap_new1(SOAP_C_UTFSTRING);
    writer->os = &xml;
    soap_write_ps__TPersonStruct(writer, &person);
    // The order matters: the context's objects go first, then its temporary data, then the context
    // itself. The text lives in the stream, not in the context, so it can still be read below.
    soap_destroy(writer);
    soap_end(writer);
    soap_free(writer);
    // The counter rises before use, so the first file is person-001.xml; the zeros keep the names
    // in the order of adding up to 999.
    writeFile(QStringLiteral("person-%1.xml").arg(++m_persons, 3, 10, QLatin1Char('0')),
              QByteArray::fromStdString(xml.str()));
}

QStringList SoapTestServer::calls() const
{
    QFile file(m_dir.filePath(QStringLiteral("calls.log")));
    // A log that cannot be opened reads as no calls. Skipping empty parts drops the piece after
    // the final line feed.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QByteArray> SoapTestServer::requests(const QString &operation) const
{
    QList<QByteArray> bodies;
    // The files are numbered from 1 without a known count, so the first one that cannot be opened
    // ends the list: with GetByName-1.request and GetByName-2.request present, two bodies come
    // back.
    for (int n = 1;; ++n) {
        QFile file(m_dir.filePath(QStringLiteral("%1-%2.request").arg(operation).arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            return bodies;
        bodies << file.readAll();
    }
}

QByteArray SoapTestServer::received(const QString &operation) const
{
    const QString name = operation == QStringLiteral("PutPerson") ? QStringLiteral("PutPerson.received.xml")
                                                                  : operation + QStringLiteral(".received");
    QFile file(m_dir.filePath(name));
    // An empty result can mean either that no such file was there or that the file was empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------- replies

QByteArray SoapReplies::envelope(const QByteArray &body)
{
    // The body is inserted without escaping, so it must already be well-formed XML for the
    // envelope to be so.
    return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray SoapReplies::response(const QString &operation, const QByteArray &content)
{
    const QByteArray name = operation.toLatin1() + "Response";
    // The namespace follows from the operation's name: GetByName becomes GetByNameResponse in
    // urn:GetPerson-IGetPerson. A name that neither starts with Get nor is PutPerson falls to the
    // VerifyUser service.
    const QByteArray ns = operation.startsWith(QStringLiteral("Get")) ? "urn:GetPerson-IGetPerson"
                          : operation == QStringLiteral("PutPerson")  ? "urn:PutPerson-IPutPerson"
                                                                      : "urn:VerifyUser-IVerifyUser";
    return "<NS1:" + name + " xmlns:NS1=\"" + ns + "\">" + content + "</NS1:" + name + ">";
}

QByteArray SoapReplies::http(int status, const QByteArray &contentType, const QByteArray &body,
                             qsizetype sent)
{
    // Content-Length states the size of the whole body in bytes, even when fewer are sent. A body
    // of 400 bytes with sent at 200 therefore promises 400 and delivers 200, which is how a cut
    // reply is made; a negative sent delivers all.
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
           "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + (sent < 0 ? body : body.left(sent));
}

namespace
{

// A result of the operation that would fill a record: one person, or an array of one.
QByteArray personResult(const QString &operation)
{
    // The record is a plausible one, so that a refused reply is refused for the element around it
    // and not for its content.
    const QByteArray person = R"(<PID xsi:type="xsd:string">1101700203451</PID>)"
                              R"(<FirstName xsi:type="xsd:string">สมชาย</FirstName>)";
    // GetByName answers with a list, so its person is wrapped as an array of one item.
    if (operation == QStringLiteral("GetByName"))
        return R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:TPersonStruct[1]" )"
               R"(xmlns:NS2="urn:@:GetPerson"><item xsi:type="NS2:TPersonStruct">)" +
               person + "</item></return>";
    return R"(<return xsi:type="NS2:TPersonStruct" xmlns:NS2="urn:@:GetPerson">)" + person + "</return>";
}

// A response element of any name and namespace around its content.
QByteArray responseElement(const QByteArray &name, const QByteArray &ns, const QByteArray &content)
{
    return "<NS1:" + name + " xmlns:NS1=\"" + ns + "\">" + content + "</NS1:" + name + ">";
}

QByteArray xmlReply(const QByteArray &body)
{
    return SoapReplies::http(200, "text/xml; charset=utf-8", SoapReplies::envelope(body));
}

} // namespace

// Each case pairs a step that makes the server fail for the given operation with the error text
// expected from it. The list is built at the first call and shared afterwards, so the steps must
// work on the server passed to them and keep no state.
const std::vector<ServiceFailureCase> &serviceFailureCases()
{
    using namespace SoapReplies;
    static const std::vector<ServiceFailureCase> cases = {
        {"nothing listens", [](SoapTestServer &s, const QString &) { s.stop(); },
         QStringLiteral("Error (SoapTransportError): ติดต่อเครื่องแม่ข่ายไม่ได้ (")},
        {"no answer in time", [](SoapTestServer &s, const QString &op) { s.setHang(op); },
         QStringLiteral("Error (SoapTransportError): เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด (")},
        {"an HTTP error",
         [](SoapTestServer &s, const QString &op) {
             // The status alone has to reveal this error.
             s.setRawReply(op,
                           http(503, "text/html", "<html><body><h1>Service Unavailable</h1></body></html>"));
         },
         QStringLiteral("Error (SoapTransportError): เครื่องแม่ข่ายตอบกลับเป็นข้อผิดพลาด HTTP 503 (")},
        {"a page that is no SOAP reply",
         [](SoapTestServer &s, const QString &op) {
             // Here the status is 200, so only the content shows that something other than the
             // service answered.
             s.setRawReply(op, http(200, "text/html; charset=utf-8",
                                    "<html><body><form>กรุณาเข้าสู่ระบบ</form></body></html>"));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายไม่ใช่คำตอบของ Web Services (")},
        {"a reply cut short",
         [](SoapTestServer &s, const QString &op) {
             const QByteArray whole =
                 envelope(response(op, "<return><PID xsi:type=\"xsd:string\">1101700203451</PID><FirstName "
                                       "xsi:type=\"xsd:string\">สมชาย</FirstName></return>"));
             s.setRawReply(op, http(200, "text/xml; charset=utf-8", whole, whole.size() / 2));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายขาดหายไม่ครบ (")},
        {"a whole reply without its result",
         [](SoapTestServer &s, const QString &op) {
             // Envelope, element name and namespace are all as they should be; only the return
             // element is absent.
             s.setRawReply(op, http(200, "text/xml; charset=utf-8", envelope(response(op, QByteArray()))));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายไม่มีข้อมูลผลลัพธ์ (")},
        {"a text where the record belongs",
         [](SoapTestServer &s, const QString &op) {
             s.setRawReply(op, xmlReply(response(op, R"(<return xsi:type="xsd:string">00</return>)")));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายไม่มีข้อมูลผลลัพธ์ (")},
        {"the response of another service",
         [](SoapTestServer &s, const QString &op) {
             // The element name fits the operation and the result is complete, so the namespace is
             // the only thing wrong.
             s.setRawReply(op, xmlReply(responseElement(op.toLatin1() + "Response",
                                                        "urn:GetPerson-IOtherService", personResult(op))));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายไม่ใช่คำตอบของ Web Services (")},
        {"the response of another operation",
         [](SoapTestServer &s, const QString &op) {
             // Name and namespace agree with each other but belong to VerifyUser, while the result
             // is still the one for the operation called.
             s.setRawReply(op, xmlReply(responseElement("VerifyUserResponse", "urn:VerifyUser-IVerifyUser",
                                                        personResult(op))));
         },
         QStringLiteral("Error (SoapReplyError): คำตอบของเครื่องแม่ข่ายไม่ใช่คำตอบของ Web Services (")},
        {"a SOAP fault",
         [](SoapTestServer &s, const QString &op) { s.setFault(op, QStringLiteral("ไม่มีสิทธิ์")); },
         QStringLiteral("Error (SoapFault): ไม่มีสิทธิ์")},
    };
    return cases;
}

// ---------------------------------------------------------------- records

PersonRecords::PersonRecords() : context(soap_new1(SOAP_C_UTFSTRING)) {}

// The records handed out by person(), address() and student() belong to this context and go with
// it, so a test must neither delete them nor use them after this object.
PersonRecords::~PersonRecords()
{
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

TPersonStruct *PersonRecords::person(const QString &pid, const QString &firstName, const QString &lastName)
{
    TPersonStruct *p = soap_new_ps__TPersonStruct(context);
    p->PID = toWire(pid);
    p->FirstName = toWire(firstName);
    p->LastName = toWire(lastName);
    return p;
}

TAddressStruct *PersonRecords::address()
{
    return soap_new_ps__TAddressStruct(context);
}

TStudentStruct *PersonRecords::student()
{
    return soap_new_ps__TStudentStruct(context);
}

// ---------------------------------------------------------------- the silent server

SilentServer::SilentServer() = default;

// Sockets in m_closed were closed by the client only; this end stays open until here.
SilentServer::~SilentServer()
{
    for (const std::vector<int> *sockets : {&m_open, &m_closed})
        for (int socket : *sockets)
            ::close(socket);
    if (m_listener >= 0)
        ::close(m_listener);
}

bool SilentServer::start()
{
    // The listener must not block, or the accept loop in takeWaiting() would wait for another
    // client instead of ending. The kernel completes connections up to the backlog by itself, so a
    // client can connect before anything here accepts it.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in address is still 0, which lets the kernel pick a free one; getsockname() then
    // writes the chosen port back into address.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    return true;
}

QString SilentServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void SilentServer::takeWaiting()
{
    // The flag is given again because on Linux an accepted socket does not inherit it from the
    // listener. Without it the recv() below would block on a client that sends nothing more.
    for (int socket; (socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
        m_open.push_back(socket);
    // What a client sent is read and dropped; an end of input is its close.
    for (auto it = m_open.begin(); it != m_open.end();) {
        char buffer[4096];
        ssize_t got;
        // The data has to be drained first, since the end of input comes after it. The loop ends
        // with 0 at that end, or with -1 when nothing is waiting or the call failed; only 0 moves
        // the socket to m_closed.
        while ((got = ::recv(*it, buffer, sizeof buffer, 0)) > 0) {
        }
        if (got == 0) {
            m_closed.push_back(*it);
            it = m_open.erase(it);
        } else {
            ++it;
        }
    }
}

// A closing client only moves its socket between the two lists, so this counts all connections
// accepted so far. After three connects and one close it gives 3 and openConnections() gives 2.
int SilentServer::connections()
{
    takeWaiting();
    return int(m_open.size() + m_closed.size());
}

int SilentServer::openConnections()
{
    // Nothing runs in the background, so the lists must be brought up to date before counting.
    takeWaiting();
    return int(m_open.size());
}
