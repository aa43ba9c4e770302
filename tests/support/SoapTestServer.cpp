#include "support/SoapTestServer.h"

#include <QDir>
#include <QFile>
#include <sstream>

SoapTestServer::SoapTestServer() = default;

SoapTestServer::~SoapTestServer()
{
    stop();
}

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
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile out(pem);
        out.open(QIODevice::WriteOnly);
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
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString SoapTestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

void SoapTestServer::writeFile(const QString &name, const QByteArray &content)
{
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
    writeFile(operation + QStringLiteral(".hang"), QByteArray());
}

void SoapTestServer::addPerson(const TPersonStruct &person)
{
    std::ostringstream xml;
    soap *writer = soap_new1(SOAP_C_UTFSTRING);
    writer->os = &xml;
    soap_write_ps__TPersonStruct(writer, &person);
    soap_destroy(writer);
    soap_end(writer);
    soap_free(writer);
    writeFile(QStringLiteral("person-%1.xml").arg(++m_persons, 3, 10, QLatin1Char('0')),
              QByteArray::fromStdString(xml.str()));
}

QStringList SoapTestServer::calls() const
{
    QFile file(m_dir.filePath(QStringLiteral("calls.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray SoapTestServer::received(const QString &operation) const
{
    const QString name = operation == QStringLiteral("PutPerson") ? QStringLiteral("PutPerson.received.xml")
                                                                  : operation + QStringLiteral(".received");
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------- records

PersonRecords::PersonRecords() : context(soap_new1(SOAP_C_UTFSTRING)) {}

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
