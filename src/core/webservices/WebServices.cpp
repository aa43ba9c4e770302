#include "core/webservices/WebServices.h"

#include "core/data/DataModule.h"
#include "core/webservices/ServiceWaitDialog.h"

#include "IVerifyUserservice.nsmap"

#include <QApplication>
#include <QThread>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace
{

// The system's certificate authorities (Debian's ca-certificates bundle).
const char *const SystemAuthorities = "/etc/ssl/certs/ca-certificates.crt";

// An endpoint must fit its 200-byte buffer with the zero byte: the base
// address leaves room for the longest suffix, "/soap/IVerifyUser".
constexpr int BaseAddressMaximum = 182;

WebServiceTimeouts g_timeouts;

// gSOAP takes whole seconds, or microseconds as a negative number.
int soapTimeout(int ms)
{
    return ms % 1000 == 0 ? ms / 1000 : -ms * 1000;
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

template <class Client> std::unique_ptr<Client> makeClient(const QString &endpoint)
{
    if (endpoint.isEmpty())
        return nullptr;
    return std::make_unique<Client>(endpoint);
}

} // namespace

const WebServiceTimeouts &webServiceTimeouts()
{
    return g_timeouts;
}

void setWebServiceTimeouts(const WebServiceTimeouts &timeouts)
{
    g_timeouts = timeouts;
}

void runServiceCall(const std::function<void()> &call)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    ServiceWaitDialog wait(QApplication::activeWindow());
    std::thread worker([&] {
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&wait, &ServiceWaitDialog::finish, Qt::QueuedConnection);
    });
    wait.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- client

ServiceClient::ServiceClient(const QString &endpoint) : m_endpoint(toWire(endpoint))
{
    static std::once_flag sslInit;
    std::call_once(sslInit, [] { soap_ssl_init(); });
    // Strings hold UTF-8 as it travels; Thai text passes unchanged.
    m_soap = soap_new1(SOAP_C_UTFSTRING);
}

ServiceClient::~ServiceClient()
{
    soap_destroy(m_soap);
    soap_end(m_soap);
    soap_free(m_soap);
}

void ServiceClient::prepare()
{
    m_soap->connect_timeout = soapTimeout(g_timeouts.connectMs);
    m_soap->send_timeout = soapTimeout(g_timeouts.callMs);
    m_soap->recv_timeout = soapTimeout(g_timeouts.callMs);
    m_soap->transfer_timeout = soapTimeout(g_timeouts.callMs);
    m_soap->socket_flags = MSG_NOSIGNAL; // a peer that hangs up is an error, not a signal
    if (m_endpoint.rfind("https:", 0) == 0 && !m_soap->ctx)
        if (soap_ssl_client_context(m_soap, SOAP_SSL_DEFAULT, nullptr, nullptr, SystemAuthorities, nullptr,
                                    nullptr) != SOAP_OK)
            raise();
}

void ServiceClient::raise()
{
    // A failure of the client side (no connection, a time-out) has no fault
    // text until the context is asked to describe its error.
    const char *given = soap_fault_string(m_soap);
    if (!given || !*given)
        soap_set_fault(m_soap);
    const char *text = soap_fault_string(m_soap);
    const char *detail = soap_fault_detail(m_soap);
    QString message = QString::fromUtf8(text ? text : "SOAP error");
    if (detail && *detail)
        message += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail));
    const bool serverFault = m_soap->error == SOAP_FAULT || m_soap->error == SOAP_SVR_FAULT;
    if (serverFault)
        throw SoapFault(message.toStdString());
    throw SoapTransportError(message.toStdString());
}

void ServiceClient::invoke(const std::function<int(soap *, const char *)> &operation)
{
    prepare();
    int result = SOAP_OK;
    runServiceCall([&] { result = operation(m_soap, m_endpoint.c_str()); });
    if (result != SOAP_OK)
        raise();
}

// ---------------------------------------------------------------- services

QString IVerifyUser::VerifyUser(const QString &UserName, const QString &UserPassword)
{
    std::string reply;
    invoke([&](soap *s, const char *endpoint) {
        return soap_call_vu__VerifyUser(s, endpoint, nullptr, toWire(UserName), toWire(UserPassword), reply);
    });
    return fromWire(reply);
}

QString IVerifyUser::ChangePassword(const QString &UserName, const QString &OldPassword,
                                    const QString &NewPassword)
{
    std::string reply;
    invoke([&](soap *s, const char *endpoint) {
        return soap_call_vu__ChangePassword(s, endpoint, nullptr, toWire(UserName), toWire(OldPassword),
                                            toWire(NewPassword), reply);
    });
    return fromWire(reply);
}

TPersonStruct *IGetPerson::GetByID(const QString &UserName, const QString &UserPassword,
                                   const QString &CitizenID)
{
    gp__GetByIDResponse response;
    response.return_ = nullptr;
    invoke([&](soap *s, const char *endpoint) {
        return soap_call_gp__GetByID(s, endpoint, nullptr, toWire(UserName), toWire(UserPassword),
                                     toWire(CitizenID), response);
    });
    return response.return_;
}

TPersonStructArray *IGetPerson::GetByName(const QString &UserName, const QString &UserPassword,
                                          const QString &FirstName, const QString &LastName)
{
    gp__GetByNameResponse response;
    response.return_ = nullptr;
    invoke([&](soap *s, const char *endpoint) {
        return soap_call_gp__GetByName(s, endpoint, nullptr, toWire(UserName), toWire(UserPassword),
                                       toWire(FirstName), toWire(LastName), response);
    });
    return response.return_;
}

QString IPutPerson::PutPerson(const QString &UserName, const QString &UserPassword, TPersonStruct *Person)
{
    typeArrays(Person);
    std::string reply;
    invoke([&](soap *s, const char *endpoint) {
        return soap_call_pp__PutPerson(s, endpoint, nullptr, toWire(UserName), toWire(UserPassword), Person,
                                       reply);
    });
    return fromWire(reply);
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
    // Any failure leaves the user unverified, without a message.
    try {
        if (std::unique_ptr<IVerifyUser> client = GetIVerifyUser(false, IVerifyUserURL))
            WebServiceVerified = client->VerifyUser(LoginName, PasswordHash).startsWith(QStringLiteral("00"));
    } catch (const std::exception &) {
    }
}
