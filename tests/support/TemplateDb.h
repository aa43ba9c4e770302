#pragma once

#include <QString>
#include <QTemporaryDir>

// A private copy of the built template database in a fresh temporary folder,
// removed with the object. It only copies the file; tests open it themselves
// (each under its own connection name).
class TemplateDb
{
  public:
    explicit TemplateDb(const QString &fileName = QStringLiteral("Jux10DB.mdb"));

    TemplateDb(const TemplateDb &) = delete;
    TemplateDb &operator=(const TemplateDb &) = delete;

    // False when the folder could not be made or the template not copied;
    // errorString() then says why.
    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QString path() const { return m_path; } // the copied file
    QString dir() const { return m_dir.path(); }

    static QString templatePath();

  private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};
