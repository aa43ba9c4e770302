#include "core/webservices/WebServices.h"

#include "core/data/DataModule.h"
#include "core/jobs/Worker.h"
#include "core/webservices/CallClock.h"
#include "core/webservices/ReplyBody.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <mutex>
#include <sys/socket.h>

namespace
{

// The system's certificate authorities (Debian's ca-certificates bundle).
const char *const SystemAuthorities = "/etc/ssl/certs/ca-certificates.crt";

// An endpoint must fit its 200-byte buffer with the zero byte: the base
// address leaves room for the longest suffix, "/soap/IVerifyUser".
constexpr int BaseAddressMaximum = 182;

WebServiceTimeouts g_timeouts;

// What the wait for a call adds to the call's own limits: a call that has
// not ended by then is stuck where those limits do not reach (a name look-up).
constexpr std::chrono::milliseconds WaitMargin{2000};

const QString NoticeTitle = QStringLiteral("Web Services");
const QString NoticeText = QStringLiteral("กำลังติดต่อเครื่องแม่ข่าย กรุณารอสักครู่...");

// Why a call failed, as the user is told.
enum class Cause {
    ServerFault, // the server's own SOAP fault: its text is the message
    TimeOut,
    CannotConnect,
    HttpStatus, // an HTTP status other than success
    NotSoap,    // a reply that is no SOAP reply of the operation
    CutShort,   // the peer hung up before the reply was whole
    Other,
};

// The cause of a context's error; ranOut: the call's clock saw one of its
// limits pass.
Cause causeOf(int error, bool ranOut)
{
    if (error == SOAP_FAULT || error == SOAP_SVR_FAULT || error == SOAP_CLI_FAULT)
        return Cause::ServerFault;
    if (ranOut)
        return Cause::TimeOut;
    if (error == SOAP_TCP_ERROR || error == SOAP_SSL_ERROR)
        return Cause::CannotConnect;
    // gSOAP gives an HTTP status as the error when the reply is no SOAP
    // reply: "success" with a page of something else is no answer either.
    if (error >= 100 && error < 600)
        return error >= 200 && error < 300 ? Cause::NotSoap : Cause::HttpStatus;
    if (error == SOAP_EOF)
        return Cause::CutShort;
    if (soap_xml_error_check(error) || error == SOAP_VERSIONMISMATCH || error == SOAP_NO_METHOD ||
        error == SOAP_NO_DATA || error == SOAP_HTTP_ERROR)
        return Cause::NotSoap;
    return Cause::Other;
}

// gSOAP's text as a short line: a server's page inside it loses its
// markup and line breaks, and a long one is cut.
QString readable(QString text)
{
    constexpr qsizetype Longest = 200;
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    text = text.replace(markup, QStringLiteral(" ")).simplified();
    return text.size() <= Longest ? text : text.left(Longest) + QStringLiteral("...");
}

// gSOAP's description of the context's error: its text and detail.
QString technicalText(soap *s)
{
    // A failure of the client side (no connection, a time-out) has no fault
    // text until the context is asked to describe its error.
    const char *given = soap_fault_string(s);
    if (!given || !*given)
        soap_set_fault(s);
    const char *text = soap_fault_string(s);
    const char *detail = soap_fault_detail(s);
    QString message = QString::fromUtf8(text ? text : "SOAP error");
    if (detail && *detail)
        message += QStringLiteral(": ") + QString::fromUtf8(detail);
    return message;
}

// The Thai reason first, gSOAP's text after it.
QString explainedText(const QString &reason, const QString &technical)
{
    if (technical.isEmpty())
        return reason;
    return QStringLiteral("%1 (%2)").arg(reason, readable(technical));
}

std::string explained(const QString &reason, const QString &technical)
{
    return explainedText(reason, technical).toStdString();
}

const QString TimedOutReason = QStringLiteral("เครื่องแม่ข่ายไม่ตอบภายในเวลาที่กำหนด");

SoapTransportError waitRanOut(std::chrono::milliseconds limit)
{
    return SoapTransportError(TimedOutReason,
                              QStringLiteral("the call did not end within %1 ms").arg(limit.count()),
                              SoapTransportError::Kind::TimedOut);
}

SoapTransportError previousCallRuns()
{
    return SoapTransportError(QStringLiteral("เครื่องแม่ข่ายยังไม่ตอบการเรียกครั้งก่อน กรุณารอสักครู่แล้วลองใหม่"),
                              QStringLiteral("the previous call of this client has not ended"));
}

// Throws the exception of the cause: the server's fault as it came, any
// other failure with its Thai reason and gSOAP's text (error: gSOAP's code).
[[noreturn]] void throwFailure(Cause cause, int error, const QString &technical)
{
    switch (cause) {
    case Cause::ServerFault:
        throw SoapFault(technical.toStdString());
    case Cause::TimeOut:
        throw SoapTransportError(TimedOutReason, technical, SoapTransportError::Kind::TimedOut);
    case Cause::CannotConnect:
        throw SoapTransportError(QStringLiteral("ติดต่อเครื่องแม่ข่ายไม่ได้"), technical);
    case Cause::HttpStatus:
        throw SoapTransportError(QStringLiteral("เครื่องแม่ข่ายตอบกลับเป็นข้อผิดพลาด HTTP %1").arg(error), technical);
    case Cause::NotSoap:
        throw SoapReplyError(
            explained(QStringLiteral("คำตอบของเครื่องแม่ข่ายไม่ใช่คำตอบของ Web Services"), technical));
    case Cause::CutShort:
        throw SoapReplyError(explained(QStringLiteral("คำตอบของเครื่องแม่ข่ายขาดหายไม่ครบ"), technical));
    case Cause::Other:
        break;
    }
    throw SoapTransportError(QStringLiteral("เกิดข้อผิดพลาดกับ Web Services ของเครื่องแม่ข่าย"), technical);
}

// A reply that parsed but holds no result where the operation gives one.
[[noreturn]] void throwNoResult(const char *operation, const char *why = "no return element")
{
    throw SoapReplyError(
        explained(QStringLiteral("คำตอบของเครื่องแม่ข่ายไม่มีข้อมูลผลลัพธ์"),
                  QStringLiteral("%1 in the reply to %2").arg(QLatin1String(why), QLatin1String(operation))));
}

// A record or array result: a reply without one, or with a text in its place, has no result.
template <class Result> Result *checkedResult(Result *result, soap *context, const char *operation)
{
    if (!result)
        throwNoResult(operation);
    if (!ReplyBody::resultIsRecord(ReplyBody::of(context)))
        throwNoResult(operation, "a simple value instead of a record as the return element");
    return result;
}

// Receives the reply of the operation whose response element is tag ("gp:GetByIDResponse"), as
// gSOAP's generated receive does but for the tag: that one takes any element of the body for the
// response, so the reply of another operation or service would pass for this one's. Such a reply
// fails as a reply that is no reply of the Web Services.
template <class Response>
int receiveReply(soap *s, Response *response, const char *tag,
                 Response *(*read)(soap *, Response *, const char *, const char *))
{
    if (soap_begin_recv(s) || soap_envelope_begin_in(s) || soap_recv_header(s) || soap_body_begin_in(s))
        return soap_closesock(s);
    if (soap_recv_fault(s, 1))
        return s->error;
    read(s, response, tag, nullptr);
    if (s->error)
        return soap_recv_fault(s, 0);
    if (soap_body_end_in(s) || soap_envelope_end_in(s) || soap_end_recv(s))
        return soap_closesock(s);
    return soap_closesock(s);
}

QString demangled(const char *name)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// The endpoint a factory posts to: the given address, else the service's
// SOAP endpoint.
QString endpointFor(const QString &address, const QString &soapEndpoint)
{
    return address.isEmpty() ? soapEndpoint : address;
}

// A SOAP context of its own, freed with its last holder. Strings hold UTF-8
// as it travels; Thai text passes unchanged.
std::shared_ptr<soap> newContext()
{
    return std::shared_ptr<soap>(soap_new1(SOAP_C_UTFSTRING), [](soap *context) {
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    });
}

template <class Client> std::unique_ptr<Client> makeClient(const QString &endpoint)
{
    if (endpoint.isEmpty())
        return nullptr;
    return std::make_unique<Client>(endpoint);
}

} // namespace

SoapTransportError::SoapTransportError(const QString &reason, const QString &technical, Kind kind)
    : std::runtime_error(explained(reason, technical)), m_reason(reason), m_kind(kind)
{
}

const WebServiceTimeouts &webServiceTimeouts()
{
    return g_timeouts;
}

void setWebServiceTimeouts(const WebServiceTimeouts &timeouts)
{
    g_timeouts = timeouts;
}

// ---------------------------------------------------------------- client

// The client's state, which a call holds while it runs: the context, the
// records in it and the clock of its limits outlive a client that has given
// up on the call.
struct ServiceClient::Channel {
    explicit Channel(std::string address) : context(newContext()), endpoint(std::move(address))
    {
        clock.attach(context.get());
        ReplyBody::attach(context.get());
    }

    std::shared_ptr<soap> context;
    std::string endpoint;
    CallClock clock;
    std::atomic_bool running{false}; // a call started with invokeAsync has not ended

    // Runs the operation within the limits (as CallClock::start takes them);
    // throws what its failure is.
    void call(int connectMs, int callMs, int totalMs, const Operation &operation)
    {
        soap *s = context.get();
        clock.start(connectMs, callMs, totalMs);
        s->socket_flags = MSG_NOSIGNAL; // a peer that hangs up is an error, not a signal
        ReplyBody::clear(s);
        if (endpoint.rfind("https:", 0) == 0 && !s->ctx)
            if (soap_ssl_client_context(s, SOAP_SSL_DEFAULT, nullptr, nullptr, SystemAuthorities, nullptr,
                                        nullptr) != SOAP_OK)
                raise();
        if (operation(s, endpoint.c_str()) != SOAP_OK)
            raise();
    }

    [[noreturn]] void raise()
    {
        soap *s = context.get();
        clock.settle(s);
        throwFailure(causeOf(s->error, clock.ranOut()), s->error, technicalText(s));
    }
};

ServiceClient::ServiceClient(const QString &endpoint)
{
    static std::once_flag sslInit;
    std::call_once(sslInit, [] { soap_ssl_init(); });
    m_channel = std::make_shared<Channel>(toWire(endpoint));
    m_wait.SetNotice(NoticeTitle, NoticeText);
}

// A call started with invokeAsync, until its outcome has been delivered.
struct ServiceClient::AsyncCall {
    Done done;               // empty once delivered
    QTimer *guard = nullptr; // the wait limit, a child of the client's async owner
};

ServiceClient::~ServiceClient() = default;

bool ServiceClient::busy() const
{
    return m_wait.Busy() || m_channel->running;
}

QString ServiceClient::endpoint() const
{
    return fromWire(m_channel->endpoint);
}

soap *ServiceClient::context() const
{
    return m_channel->context.get();
}

std::chrono::milliseconds ServiceClient::waitLimit() const
{
    if (m_waitLimit)
        return *m_waitLimit;
    int callMs = g_timeouts.connectMs + g_timeouts.callMs;
    if (m_totalMs > 0)
        callMs = std::min(callMs, m_totalMs);
    return std::chrono::milliseconds(callMs) + WaitMargin;
}

void ServiceClient::invoke(Operation operation)
{
    if (m_channel->running)
        throw previousCallRuns();
    const std::chrono::milliseconds limit = waitLimit();
    const WorkerWait::Outcome outcome =
        m_wait.Run([channel = m_channel, connectMs = g_timeouts.connectMs, callMs = g_timeouts.callMs,
                    totalMs = m_totalMs, operation = std::move(operation)](
                       WorkerWait::Handover &) { channel->call(connectMs, callMs, totalMs, operation); },
                   limit);
    switch (outcome) {
    case WorkerWait::Outcome::Finished:
        return;
    case WorkerWait::Outcome::TimedOut:
        throw waitRanOut(limit);
    case WorkerWait::Outcome::Refused:
        break;
    }
    throw previousCallRuns();
}

void ServiceClient::invokeAsync(Operation operation, Done done)
{
    if (busy())
        throw previousCallRuns();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        // No event loop to come back to: the call runs in place.
        std::exception_ptr failure;
        try {
            invoke(std::move(operation));
        } catch (...) {
            failure = std::current_exception();
        }
        done(failure);
        return;
    }
    if (!m_asyncOwner)
        m_asyncOwner = std::make_unique<QObject>();
    auto call = std::make_shared<AsyncCall>();
    call->done = std::move(done);
    call->guard = new QTimer(m_asyncOwner.get());
    call->guard->setSingleShot(true);
    const std::chrono::milliseconds limit = waitLimit();
    QObject::connect(call->guard, &QTimer::timeout, m_asyncOwner.get(),
                     [this, call, limit] { finishAsync(call, std::make_exception_ptr(waitRanOut(limit))); });
    // Checked on the user-interface thread only, where the client is destroyed.
    auto clientAlive = std::make_shared<QPointer<QObject>>(m_asyncOwner.get());
    m_channel->running = true;
    auto *worker =
        new FunctionWorker([channel = m_channel, connectMs = g_timeouts.connectMs, callMs = g_timeouts.callMs,
                            totalMs = m_totalMs, operation = std::move(operation), clientAlive, call,
                            client = this](FunctionWorker &) {
            std::exception_ptr failure;
            try {
                channel->call(connectMs, callMs, totalMs, operation);
            } catch (...) {
                failure = std::current_exception();
            }
            channel->running = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [clientAlive, call, failure, client] {
                    if (*clientAlive)
                        client->finishAsync(call, failure);
                },
                Qt::QueuedConnection);
        });
    worker->Exclusive = false;
    worker->PauseMs = 0;
    Worker::Start(worker);
    call->guard->start(limit);
}

void ServiceClient::finishAsync(const std::shared_ptr<AsyncCall> &call, std::exception_ptr failure)
{
    if (!call->done)
        return; // the wait limit or the call itself came first
    const Done done = std::move(call->done);
    call->done = nullptr;
    call->guard->stop();
    call->guard->deleteLater();
    done(failure);
}

// ---------------------------------------------------------------- services

// Each operation is handed copies of its arguments and a reply of its own:
// an operation given up on may still be running when the caller has gone.

QString IVerifyUser::VerifyUser(const QString &UserName, const QString &UserPassword)
{
    auto reply = std::make_shared<std::string>();
    invoke([user = toWire(UserName), password = toWire(UserPassword), reply](soap *s, const char *endpoint) {
        vu__VerifyUserResponse response;
        soap_default_vu__VerifyUserResponse(s, &response);
        if (soap_send_vu__VerifyUser(s, endpoint, nullptr, user, password) ||
            receiveReply(s, &response, "vu:VerifyUserResponse", soap_get_vu__VerifyUserResponse))
            return s->error;
        *reply = response.return_;
        return SOAP_OK;
    });
    return fromWire(*reply);
}

QString IVerifyUser::ChangePassword(const QString &UserName, const QString &OldPassword,
                                    const QString &NewPassword)
{
    auto reply = std::make_shared<std::string>();
    invoke([user = toWire(UserName), oldPassword = toWire(OldPassword), newPassword = toWire(NewPassword),
            reply](soap *s, const char *endpoint) {
        vu__ChangePasswordResponse response;
        soap_default_vu__ChangePasswordResponse(s, &response);
        if (soap_send_vu__ChangePassword(s, endpoint, nullptr, user, oldPassword, newPassword) ||
            receiveReply(s, &response, "vu:ChangePasswordResponse", soap_get_vu__ChangePasswordResponse))
            return s->error;
        *reply = response.return_;
        return SOAP_OK;
    });
    return fromWire(*reply);
}

TPersonStruct *IGetPerson::GetByID(const QString &UserName, const QString &UserPassword,
                                   const QString &CitizenID)
{
    auto response = std::make_shared<gp__GetByIDResponse>();
    response->return_ = nullptr;
    invoke([user = toWire(UserName), password = toWire(UserPassword), citizenId = toWire(CitizenID),
            response](soap *s, const char *endpoint) {
        soap_default_gp__GetByIDResponse(s, response.get());
        if (soap_send_gp__GetByID(s, endpoint, nullptr, user, password, citizenId) ||
            receiveReply(s, response.get(), "gp:GetByIDResponse", soap_get_gp__GetByIDResponse))
            return s->error;
        return SOAP_OK;
    });
    return checkedResult(response->return_, context(), "GetByID");
}

TPersonStructArray *IGetPerson::GetByName(const QString &UserName, const QString &UserPassword,
                                          const QString &FirstName, const QString &LastName)
{
    auto response = std::make_shared<gp__GetByNameResponse>();
    response->return_ = nullptr;
    invoke([user = toWire(UserName), password = toWire(UserPassword), firstName = toWire(FirstName),
            lastName = toWire(LastName), response](soap *s, const char *endpoint) {
        soap_default_gp__GetByNameResponse(s, response.get());
        if (soap_send_gp__GetByName(s, endpoint, nullptr, user, password, firstName, lastName) ||
            receiveReply(s, response.get(), "gp:GetByNameResponse", soap_get_gp__GetByNameResponse))
            return s->error;
        return SOAP_OK;
    });
    return checkedResult(response->return_, context(), "GetByName");
}

ServiceClient::Operation IPutPerson::putOperation(const QString &UserName, const QString &UserPassword,
                                                  TPersonStruct *Person,
                                                  std::shared_ptr<std::string> reply) const
{
    // The copy lives in a context of its own, which the operation holds. A
    // copy leaves the arrays' types out: they are filled on it.
    std::shared_ptr<soap> request = newContext();
    TPersonStruct *copy = Person ? Person->soap_dup(request.get()) : nullptr;
    typeArrays(copy);
    return [user = toWire(UserName), password = toWire(UserPassword), request, copy,
            reply = std::move(reply)](soap *s, const char *endpoint) {
        pp__PutPersonResponse response;
        soap_default_pp__PutPersonResponse(s, &response);
        if (soap_send_pp__PutPerson(s, endpoint, nullptr, user, password, copy) ||
            receiveReply(s, &response, "pp:PutPersonResponse", soap_get_pp__PutPersonResponse))
            return s->error;
        *reply = response.return_;
        return SOAP_OK;
    };
}

QString IPutPerson::PutPerson(const QString &UserName, const QString &UserPassword, TPersonStruct *Person)
{
    auto reply = std::make_shared<std::string>();
    invoke(putOperation(UserName, UserPassword, Person, reply));
    return fromWire(*reply);
}

void IPutPerson::PutPersonAsync(const QString &UserName, const QString &UserPassword, TPersonStruct *Person,
                                PutDone done)
{
    auto reply = std::make_shared<std::string>();
    invokeAsync(putOperation(UserName, UserPassword, Person, reply),
                [reply, done = std::move(done)](std::exception_ptr failure) {
                    done(failure ? QString() : fromWire(*reply), failure);
                });
}

// ---------------------------------------------------------------- factories

std::unique_ptr<IVerifyUser> GetIVerifyUser(bool, const QString &address)
{
    return makeClient<IVerifyUser>(endpointFor(address, DM ? DM->IVerifyUserURL : QString()));
}

std::unique_ptr<IGetPerson> GetIGetPerson(bool, const QString &address)
{
    return makeClient<IGetPerson>(endpointFor(address, DM ? DM->IGetPersonURL : QString()));
}

std::unique_ptr<IPutPerson> GetIPutPerson(bool, const QString &address)
{
    return makeClient<IPutPerson>(endpointFor(address, DM ? DM->IPutPersonURL : QString()));
}

// ---------------------------------------------------------------- helpers

void typeArrays(TPersonStruct *person)
{
    const auto type = [](auto *array, const char *item) {
        if (array)
            array->SOAP_ENC__arrayType =
                std::string("ps:") + item + '[' + std::to_string(array->__size) + ']';
    };
    if (!person)
        return;
    if (person->Student)
        type(person->Student->Transcript, "TTranscriptStruct");
    if (person->Teacher) {
        type(person->Teacher->Graduates, "TGraduateStruct");
        type(person->Teacher->Knowledges, "TKnowledgeStruct");
    }
}

QString fromWire(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toWire(const QString &text)
{
    return text.toUtf8().toStdString();
}

WireDate readWireDate(const QString &text)
{
    WireDate result;
    if (text.size() != 10)
        return result;
    bool isNumber = false;
    const int year = text.mid(6, 4).toInt(&isNumber);
    if (!isNumber)
        return result;
    result.present = true;
    const QString gregorian = text.left(6) + QString::number(year - 543).rightJustified(4, QLatin1Char('0'));
    result.date = QDate::fromString(gregorian, QStringLiteral("dd/MM/yyyy"));
    return result;
}

QString serviceErrorMessage(const std::exception &error)
{
    return QStringLiteral("Error (%1): %2")
        .arg(demangled(typeid(error).name()), QString::fromUtf8(error.what()));
}

// ---------------------------------------------------------------- start-up

void TDM::ApplyWebServiceAddress()
{
    WebServiceURL = GetParam(ParamWebServices, 1);
    WebServiceVerified = false;
    if (!WebServiceURL.isEmpty())
        SetupWebServices();
}

void TDM::SetupWebServices()
{
    WebServiceVerified = false;
    for (QString *buffer : {&IVerifyUserWSDL, &IVerifyUserURL, &IGetPersonWSDL, &IGetPersonURL,
                            &IPutPersonWSDL, &IPutPersonURL})
        buffer->clear();
    // No endpoint may run past its buffer: a longer base address sets nothing up.
    if (WebServiceURL.toUtf8().size() > BaseAddressMaximum)
        return;
    IVerifyUserWSDL = WebServiceURL + QStringLiteral("/wsdl/IVerifyUser");
    IVerifyUserURL = WebServiceURL + QStringLiteral("/soap/IVerifyUser");
    IGetPersonWSDL = WebServiceURL + QStringLiteral("/wsdl/IGetPerson");
    IGetPersonURL = WebServiceURL + QStringLiteral("/soap/IGetPerson");
    IPutPersonWSDL = WebServiceURL + QStringLiteral("/wsdl/IPutPerson");
    IPutPersonURL = WebServiceURL + QStringLiteral("/soap/IPutPerson");
    // Any failure leaves the user unverified, without a message. A server
    // that does not answer holds the start-up for the sign-in check's limit.
    try {
        if (std::unique_ptr<IVerifyUser> client = GetIVerifyUser(false, IVerifyUserURL)) {
            client->setTotalLimit(g_timeouts.verifyMs);
            WebServiceVerified = client->VerifyUser(LoginName, PasswordHash).startsWith(QStringLiteral("00"));
        }
    } catch (const std::exception &) {
    }
}
