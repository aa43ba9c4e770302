/*
 * Sets up the application's names, font, look and Thai standard texts at construction, then guards
 * event delivery by reporting exceptions that escape a handler.
 */
#include "VornApplication.h"

#include "platform/ExceptionReport.h"
#include "platform/Look.h"
#include "platform/ThaiStandardTexts.h"

#include <QFontDatabase>

VornApplication::VornApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vorn"));
    setOrganizationName(QStringLiteral("vorn"));
    // The QApplication base is complete here, which the font queries in ApplyLook require.
    ApplyLook(this);
    ThaiStandardTexts::install(this);
}

void VornApplication::ApplyLook(QApplication *application)
{
    QFont font = QApplication::font();
    const QString face = ChooseThaiFace(QFontDatabase::families());
    // With no preferred face installed, the default family stays and only the size changes.
    if (!face.isEmpty())
        font.setFamily(face);
    font.setPointSize(10);
    QApplication::setFont(font);
    Look::applyApplicationLook(application);
}

// Qt does not support exceptions passing through its event loop, so they end here and the event
// counts as not handled.
bool VornApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ExceptionReport::report(e);
    } catch (...) {
        ExceptionReport::reportMessage(QString());
    }
    return false;
}

QString VornApplication::ChooseThaiFace(const QStringList &available)
{
    const char *const preferred[] = {"Tahoma", "Loma", "Garuda", "Tlwg Typo", "Norasi", "Laksaman"};
    // The order is the preference: with Garuda and Loma installed, Loma wins.
    for (const char *face : preferred)
        if (available.contains(QLatin1String(face), Qt::CaseInsensitive))
            return QLatin1String(face);
    return {};
}
