/*
 * Sets up the application object with its names, look and Thai texts, and catches exceptions at
 * the point where events are delivered.
 */
#include "app/VornApplication.h"

#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/ThaiStandardTexts.h"

VornApplication::VornApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vorn"));
    setOrganizationName(QStringLiteral("vorn"));
    Look::applyProgramLook(this);
    ThaiStandardTexts::install(this);
}

bool VornApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ExceptionReport::report(e);
    } catch (...) {
        ExceptionReport::reportMessage(QString());
    }
    // Reports the event as not handled; the event loop then carries on.
    return false;
}
