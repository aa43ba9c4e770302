#pragma once

#include "core/webservices/WebServices.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class DbConnection;
class Query;

// One person's record for the upload service, with its whole tree, in a SOAP
// context of its own: releasing the record releases the tree, and nothing
// else (a client that is replaced, say) can free it while it is being sent.
class UploadRecord
{
  public:
    UploadRecord();
    ~UploadRecord();
    UploadRecord(const UploadRecord &) = delete;
    UploadRecord &operator=(const UploadRecord &) = delete;

    soap *context() const { return m_context; }
    TPersonStruct *person() const { return m_person; }

    // Keeps only the first byte of the picture (a resend without the photo).
    void cutPicture();
    bool pictureCut() const { return m_pictureCut; }

  private:
    soap *m_context;
    TPersonStruct *m_person;
    bool m_pictureCut = false;
};

// A row of a result by column name; a column the result does not have throws
// DatabaseError.
using UploadRow = std::function<QVariant(const QString &column)>;
// The current row of a query (fields by name), read when a column is asked for.
UploadRow currentRow(const Query &query);

// The value of a column as the service takes it: texts as they are, numbers
// in plain decimals (5, 162.5), dates as below, null as empty text.
QString uploadText(const QVariant &value);
// A date as day/month/Buddhist year ("05/03/2553"); a null or unreadable date
// gives empty text.
QString uploadDate(const QVariant &value);

// Which persons the upload sends.
enum class UploadKind { Students, Teachers };

// Builds the records the upload sends from the person list's current row, the
// school row and the detail statements on the connection. Every step throws
// the database layer's error when a statement fails or a column is missing.
class UploadRecordBuilder
{
  public:
    UploadRecordBuilder(DbConnection &connection, UploadKind kind, int academicYear);

    // The whole record of the person row: person, school and address fields,
    // the student part with its transcript or the teacher part with degrees
    // and trainings, and the picture (one zero byte when there is none).
    void build(UploadRecord &record, const UploadRow &person, const UploadRow &school);

    void FillPerson(TPersonStruct *person, const UploadRow &row, const UploadRow &school);
    // Sets StudentCurriculumID from the student's class room of the year (0: none).
    void FillStudent(TStudentStruct *student, int personId);
    void FillTranscripts(soap *context, TStudentStruct *student, int personId);
    void FillTeacher(TTeacherStruct *teacher, int personId);
    void FillGraduates(soap *context, TTeacherStruct *teacher, int personId);
    void FillKnowledges(soap *context, TTeacherStruct *teacher, int personId);
    static void FillPicture(soap *context, TPersonStruct *person, const QByteArray &picture);

    int StudentCurriculumID = 0;

  private:
    DbConnection &m_connection;
    UploadKind m_kind;
    int m_year;
};
