#pragma once

#include "core/webservices/WebServices.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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
    // Adds a person the server knows; written in file-name order.
    void addPerson(const TPersonStruct &person);

    // The calls answered so far, "<operation> <search key>" each.
    QStringList calls() const;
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

// Building records for the server, in a context that owns them.
struct PersonRecords {
    PersonRecords();
    ~PersonRecords();
    soap *context;
    TPersonStruct *person(const QString &pid, const QString &firstName, const QString &lastName);
    TAddressStruct *address();
    TStudentStruct *student();
};
