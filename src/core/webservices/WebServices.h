#pragma once

#include "VornSoapH.h"
#include "core/ui/WorkerWait.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The records the person services exchange, under their wire names.
using TPersonStruct = ps__TPersonStruct;
using TAddressStruct = ps__TAddressStruct;
using TStudentStruct = ps__TStudentStruct;
using TTeacherStruct = ps__TTeacherStruct;
using TTranscriptStruct = ps__TTranscriptStruct;
using TGraduateStruct = ps__TGraduateStruct;
using TKnowledgeStruct = ps__TKnowledgeStruct;
using TPersonStructArray = pa__TPersonStructArray;
using TTranscriptStructArray = pa__TTranscriptStructArray;
using TGraduateStructArray = pa__TGraduateStructArray;
using TKnowledgeStructArray = pa__TKnowledgeStructArray;

// A call that did not bring an answer back: no connection, an untrusted
// certificate, a time-out or an HTTP error. Its message says why in Thai,
// with gSOAP's own text after it.
class SoapTransportError : public std::runtime_error
{
  public:
    enum class Kind { Failed, TimedOut };

    explicit SoapTransportError(const QString &reason, const QString &technical = QString(),
                                Kind kind = Kind::Failed);

    // Why the call failed, in Thai, without gSOAP's text.
    const QString &reason() const { return m_reason; }
    // Whether the server took too long: it may still be working on the call.
    bool timedOut() const { return m_kind == Kind::TimedOut; }

  private:
    QString m_reason;
    Kind m_kind;
};

// The server answered, but not with a reply of the operation that can be
// used: no SOAP reply at all, one cut short, or one without its result.
class SoapReplyError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// The server answered with a SOAP fault.
class SoapFault : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// A wire date of ten characters that is no date.
class WireDateError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// How long a call may take. A call that waits longer fails with a
// SoapTransportError and leaves nothing changed.
struct WebServiceTimeouts {
    int connectMs = 10000; // opening the connection (and the TLS handshake)
    int callMs = 30000;    // sending the request and receiving the whole reply
    int verifyMs = 10000;  // the sign-in check at start, in all
};
const WebServiceTimeouts &webServiceTimeouts();
void setWebServiceTimeouts(const WebServiceTimeouts &timeouts);

// One client of a service: a SOAP context posting to one endpoint. What a
// call returns lives in the context, so a record stays valid until the
// client is destroyed (the caller "releases the client" by dropping it).
//
// A call (invoke) runs on a worker while the user-interface thread waits
// behind a small modal notice that takes no input (core/ui/WorkerWait.h), so
// nothing can be saved or left while the reply is pending; what the call
// throws is thrown to the caller. A long run of calls (the upload) uses
// invokeAsync instead, which leaves the thread free. Off that thread, or without a widget application,
// the call runs in place.
class ServiceClient
{
  public:
    explicit ServiceClient(const QString &endpoint);
    virtual ~ServiceClient();
    ServiceClient(const ServiceClient &) = delete;
    ServiceClient &operator=(const ServiceClient &) = delete;

    QString endpoint() const;
    // The context, for building request records that live as long as the client.
    soap *context() const;
    // Bounds every later call of this client to ms in all, the connection
    // included (0: only the connect and call limits).
    void setTotalLimit(int ms) { m_totalMs = ms; }
    // How long the user-interface thread waits for a call; by default the
    // call's own limits and a margin. A call that outlasts it is abandoned
    // with a SoapTransportError: it ends on its own, on what it holds, and
    // the client refuses calls until it has.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    // Whether a call of this client is still running (one given up on, or
    // one started with invokeAsync); the client refuses calls until it ends.
    bool busy() const;

  protected:
    // An operation of the service on the context and endpoint. It may run
    // on after its caller has been given up on, so it owns what it reads
    // and writes, apart from the records in the client's context.
    using Operation = std::function<int(soap *, const char *endpoint)>;
    // Runs one operation on a worker with the time limits and, for https,
    // the server's certificate checked against the system's authorities.
    // Throws SoapFault, SoapTransportError or SoapReplyError when it fails.
    void invoke(Operation operation);
    // What a call started with invokeAsync ended with: null when it succeeded.
    using Done = std::function<void(std::exception_ptr failure)>;
    // Runs one operation on a worker as invoke does, but returns at once:
    // the user-interface thread goes on taking input. done runs later on
    // that thread with the call's failure, at the latest when the wait limit
    // has passed (a timed-out SoapTransportError then); it never runs once
    // the client has been destroyed. Throws SoapTransportError at once while
    // a call of this client still runs.
    void invokeAsync(Operation operation, Done done);

  private:
    struct Channel;
    struct AsyncCall;
    std::chrono::milliseconds waitLimit() const;
    void finishAsync(const std::shared_ptr<AsyncCall> &call, std::exception_ptr failure);

    std::shared_ptr<Channel> m_channel;    // shared with a call that runs
    std::unique_ptr<QObject> m_asyncOwner; // the deliveries and the time guard of invokeAsync
    WorkerWait m_wait;
    int m_totalMs = 0;
    std::optional<std::chrono::milliseconds> m_waitLimit;
};

// The sign-in verification service.
class IVerifyUser : public ServiceClient
{
  public:
    using ServiceClient::ServiceClient;
    QString VerifyUser(const QString &UserName, const QString &UserPassword);
    QString ChangePassword(const QString &UserName, const QString &OldPassword, const QString &NewPassword);
};

// The person look-up service. The records returned belong to the client.
class IGetPerson : public ServiceClient
{
  public:
    using ServiceClient::ServiceClient;
    // The person; a reply without a record throws SoapReplyError.
    TPersonStruct *GetByID(const QString &UserName, const QString &UserPassword, const QString &CitizenID);
    // The matching persons; a reply without an array throws SoapReplyError.
    TPersonStructArray *GetByName(const QString &UserName, const QString &UserPassword,
                                  const QString &FirstName, const QString &LastName);
};

// The person upload service.
class IPutPerson : public ServiceClient
{
  public:
    using ServiceClient::ServiceClient;
    // Sends a copy of Person: the caller's record is not read once the call
    // has been given up on.
    QString PutPerson(const QString &UserName, const QString &UserPassword, TPersonStruct *Person);
    // The same call without holding the user-interface thread: done gets the
    // reply, or the failure (with an empty reply), as invokeAsync says.
    using PutDone = std::function<void(const QString &reply, std::exception_ptr failure)>;
    void PutPersonAsync(const QString &UserName, const QString &UserPassword, TPersonStruct *Person,
                        PutDone done);

  private:
    Operation putOperation(const QString &UserName, const QString &UserPassword, TPersonStruct *Person,
                           std::shared_ptr<std::string> reply) const;
};

// The factories: a client posting to the given address, or to the service's
// SOAP endpoint that SetupWebServices made when the address is empty; nullptr
// when there is none. The clients are generated ahead of time and read no
// WSDL, so useWSDL changes nothing: they always post to the SOAP endpoint.
std::unique_ptr<IVerifyUser> GetIVerifyUser(bool useWSDL = false, const QString &address = QString());
std::unique_ptr<IGetPerson> GetIGetPerson(bool useWSDL = false, const QString &address = QString());
std::unique_ptr<IPutPerson> GetIPutPerson(bool useWSDL = false, const QString &address = QString());

// Fills the SOAP-ENC:arrayType of the record's arrays from their sizes; the
// upload does so before it sends a record.
void typeArrays(TPersonStruct *person);

// Text of a service string, and back.
QString fromWire(const std::string &text);
std::string toWire(const QString &text);

// A wire date "dd/MM/yyyy" with a Buddhist-era year. Only a text of 10
// characters whose last four are a number counts (present); its date is
// invalid when the ten characters are no date.
struct WireDate {
    bool present = false;
    QDate date;
};
WireDate readWireDate(const QString &text);

// "Error (<class>): <message>", as the look-ups show a failed call.
QString serviceErrorMessage(const std::exception &error);
