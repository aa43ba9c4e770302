#pragma once

#include "core/jobs/Worker.h"
#include "schoolmis_upload/SchoolMisRules.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <map>
#include <memory>

class Batch;
class Query;
class TDM;
class TargetWriter;
class QIODevice;
class QSqlQuery;
namespace CsvFile
{
struct Table;
}

// The job of a SchoolMIS run, as the screen's four choices name it.
enum class MisJob { Students, Registrations, Results, ResultsExport };

// What a run does, taken from the screen once at its start.
struct MisOptions {
    MisJob job = MisJob::Students;
    int year = 0;    // the academic year of the class rooms (Buddhist era)
    QDate entryDate; // the start date of new educations
    bool zeroFill = true;
    int zeroCount = 5;
    QStringList files;   // in the order chosen
    int defaultYear = 0; // the program's academic year, for the results header
    int userId = 0;      // stamped on every written row
};

// The worker of the SchoolMIS screen: reads each chosen file into a table of its own and runs the
// job over its lines, in the order the files were chosen; the results export writes the file
// back. It reports through its JobProgress and hands each table to the screen as a copy
// (tableLoaded); it never touches a widget. A file that cannot be read or written back is named
// in the log and skipped; the end status then says the run had failures. A line the reader left
// out is named in the log and counted as a failure.
class TMISThread : public Worker
{
    Q_OBJECT

  public:
    static const QString JobName;

    explicit TMISThread(const MisOptions &options, TDM *dm = nullptr);
    ~TMISThread() override;

    // The status texts.
    static QString EndText();
    static QString EndTextWithFailures(int failures);

    // Rows written per transaction.
    int BatchSize = 300;
    // Called with the device after half of a write-back's bytes; a text returned makes the
    // write fail there (tests use it to fail part-way).
    std::function<QString(QIODevice &device)> WriteBackFault;

    // The bytes a results file is written back as: a byte-order mark, each row ended by LF, the
    // header's non-integer cells from column 4 and the fourth cell of every other row quoted,
    // any cell quoted where it must be, and a CR LF after the last row.
    static QByteArray writeBackBytes(const QVector<QStringList> &rows);

  signals:
    // A copy of the table of the file being worked on.
    void tableLoaded(const QVector<QStringList> &rows);

  protected:
    void Work() override;
    QString failedStatus() const override;
    void closeConnections() override;

  private:
    struct RowWrite;

    void runFile(int index);
    // Logs the lines the reader left out; false when the file is then skipped: its titles are
    // among them, or it would be written back.
    bool takeRefusedLines(const QString &path, const CsvFile::Table &table);
    // Whether the file loaded has rows and the shape of the job's file; says why not.
    bool acceptsFile(const QString &path);
    // codeColumn: the cell of the student code that the phase looks up (-1: none); counted: the
    // phase ends with its count line.
    void rowLoop(const QString &status, int phase, int codeColumn, bool counted,
                 const std::function<void(int row)> &work);
    void setTotalPosition(int position);
    QString cell(int row, int column) const;

    // phases
    void ImportPerson();
    void ImportAddress();
    void ImportEducation();
    void ImportClassRoom();
    void ImportFamily();
    SchoolMis::ResultsPlan prepareResults();
    void ImportTranscript(const SchoolMis::ResultsPlan &plan);
    bool ExportTranscript(const SchoolMis::ResultsPlan &plan);

    // services
    void rebuildCodeIndex();
    int FindStudentByCode(const QString &code) const;
    QString lookup(const QString &column, const QString &sql, const QVariantList &params);
    // A prepared statement of the worker's connection, kept by its text.
    QSqlQuery &statement(const QString &sql);
    RowWrite openRow(const QString &table, const QStringList &keyColumns, const QVariantList &key);
    bool post(RowWrite &row, const QString &failureLine);
    void showDatabaseError(const class DatabaseError &error);

    MisOptions m_options;
    TDM *m_dm;
    QVector<QStringList> m_rows; // the current file
    int m_fileIndex = 0;
    int m_failures = 0;
    int m_rowWrites = 0;            // target rows posted, or kept as they were on purpose
    QHash<qint64, int> m_codeIndex; // student code as a number -> the lowest PersonID
    std::unique_ptr<TargetWriter> m_writer;
    std::unique_ptr<Batch> m_batch;
    std::unique_ptr<Query> m_errorQuery;
    std::map<QString, std::unique_ptr<QSqlQuery>>
        m_statements; // names the failing writes in the error dialog
};
