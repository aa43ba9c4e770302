#pragma once

#include "core/webservices/WebServices.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// The person services' test server (tools/soap_test_server) in a process of
// its own on 127.0.0.1, answering from a fixture folder that the test fills
// before the calls. Stopped when the object goes.
class SoapTestServer
{
  public:
    SoapTestServer();
    ~SoapTestServer();

    // Starts it, over https with a new self-signed certificate when tls.
    // True when it listens.
    bool start(bool tls = false);
    void stop();

    // The base address of the services ("http://127.0.0.1:<port>").
    QString baseUrl() const;

    void setReply(const QString &operation, const QString &text);
    void setFault(const QString &operation, const QString &text);
    void setHang(const QString &operation);
    // Answers the operation with these bytes as they are (status line,
    // headers and body), then hangs up.
    void setRawReply(const QString &operation, const QByteArray &response);
    // How the calls of an operation with a text reply are answered: line n
    // answers its n-th call since the server started, in the order the calls
    // arrive, with the reply text, "FAULT <text>" or "HANG". Calls beyond
    // the last line get what the set-ups above say.
    void setScript(const QString &operation, const QStringList &lines);
    // Adds a person the server knows; written in file-name order.
    void addPerson(const TPersonStruct &person);

    // The calls received so far, in the order they arrived: "<operation>
    // <search key>" each, "PutPerson <PersonCode> <picture bytes>" for an
    // upload.
    QStringList calls() const;
    // The body (the envelope) of each request of the operation, in order.
    QList<QByteArray> requests(const QString &operation) const;
    // What the server received of the last PutPerson (its XML) or
    // ChangePassword (user, old and new password on three lines).
    QByteArray received(const QString &operation) const;

  private:
    void writeFile(const QString &name, const QByteArray &content);
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_tls = false;
    int m_port = 0;
    int m_persons = 0;
};

// A server that takes every connection on 127.0.0.1 and never answers, nor
// hangs up: a plain listening socket. Closed when the object goes.
class SilentServer
{
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool start();
    QString baseUrl() const;
    // The connections made so far.
    int connections();
    // Those the clients have not closed yet.
    int openConnections();

  private:
    void takeWaiting();
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_open, m_closed;
};

// Replies a server may give, written out by hand.
namespace SoapReplies
{
// A SOAP 1.1 envelope, SOAP-encoded, around the body.
QByteArray envelope(const QByteArray &body);
// The response element of an operation around its content, in the
// operation's namespace.
QByteArray response(const QString &operation, const QByteArray &content);
// A whole HTTP response. When sent is given, only that many bytes of the
// body follow the headers, while Content-Length still counts all of them.
QByteArray http(int status, const QByteArray &contentType, const QByteArray &body, qsizetype sent = -1);
} // namespace SoapReplies

// The failures a call of GetByID or GetByName can meet, and how the message
// the user is shown begins: "Error (<class>): <reason in Thai>", gSOAP's
// own text after it. arrange() sets the server up for the operation once it
// has started.
struct ServiceFailureCase {
    const char *what;
    std::function<void(SoapTestServer &, const QString &operation)> arrange;
    QString message;
};
const std::vector<ServiceFailureCase> &serviceFailureCases();

// Building records for the server, in a context that owns them.
struct PersonRecords {
    PersonRecords();
    ~PersonRecords();
    soap *context;
    TPersonStruct *person(const QString &pid, const QString &firstName, const QString &lastName);
    TAddressStruct *address();
    TStudentStruct *student();
};
