/*
 * Copies the template database into a temporary folder of its own; a failed step stores its reason
 * in m_error, which stays empty on success.
 */
#include "support/TemplateDb.h"

#include <QDir>
#include <QFile>

#ifndef VORN_TEMPLATE_PATH
#error "VORN_TEMPLATE_PATH must name the built template database"
#endif

QString TemplateDb::templatePath()
{
    return QStringLiteral(VORN_TEMPLATE_PATH);
}

TemplateDb::TemplateDb(const QString &fileName)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    m_path = QDir(m_dir.path()).filePath(fileName);
    QFile source(templatePath());
    // On failure m_path keeps the name of the file that was not made, so check isValid() before
    // using path().
    if (!source.copy(m_path)) {
        m_error =
            QStringLiteral("cannot copy %1 to %2: %3").arg(templatePath(), m_path, source.errorString());
        return;
    }
    // The copy keeps the source's permissions; the tests write to it.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
