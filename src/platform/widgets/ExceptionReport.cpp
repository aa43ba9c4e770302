/*
 * Turns caught errors into text for the user: report() extracts the message and reportMessage()
 * sends it to the installed presenter, a message box or the log.
 */
#include "platform/widgets/ExceptionReport.h"

#include "platform/dataset/DatabaseError.h"

#include <QApplication>
#include <QMessageBox>

namespace ExceptionReport
{

namespace
{
std::function<void(const QString &)> &presenter()
{
    static std::function<void(const QString &)> current;
    return current;
}
} // namespace

void setPresenter(std::function<void(const QString &message)> show)
{
    // An empty function restores the default output.
    presenter() = std::move(show);
}

void reportMessage(const QString &message)
{
    if (presenter()) {
        presenter()(message);
        return;
    }
    // A modal box waits for someone to close it, so without a QApplication, or on the offscreen
    // platform, the text is logged instead.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), message);
    else
        qWarning("%s", qPrintable(message));
}

void report(const std::exception &error)
{
    if (dynamic_cast<const AbortError *>(&error))
        return;
    if (const auto *db = dynamic_cast<const DatabaseError *>(&error)) {
        reportMessage(db->message());
        return;
    }
    reportMessage(QString::fromUtf8(error.what()));
}

} // namespace ExceptionReport
