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
namespace Intake
{
class RowIntake;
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
    // How a phase goes over the file's rows.
    struct RowLoop {
        QString status;
        int phase = -1;             // 0 to 4 for the student-record phases, each its fifth of the file's
                                    // hundred; -1 for the results
        int codeColumn = 1;         // the cell of the student code
        bool tellsBadCodes = false; // the first phase over a file names the rows without a usable code
        bool counted = true;        // the phase ends with its count line
    };

    void runFile(int index);
    // Whether the row's class text is given and cannot be read: the row's education and class
    // rooms are then refused; tell logs the refusal (once, in the first phase that reads it).
    bool refusesClass(int r, bool tell);
    // Logs the lines the reader left out; false when the file is then skipped: its titles are
    // among them, or it would be written back.
    bool takeRefusedLines(const QString &path, const CsvFile::Table &table);
    // Whether the file loaded has rows and the shape of the job's file; says why not.
    bool acceptsFile(const QString &path);
    // Says why the file is not one the job reads; the run then has a failure.
    void refuseFile(const QString &path, const QString &expected, const QString &found);
    // Whether a data row of the file has a code that is a number in the column.
    bool anyRowHasCode(int codeColumn) const;
    // A row is worked on only when it has a student code that is a number; one without is counted
    // as refused, and named when the loop tellsBadCodes. A row of blank cells is no row.
    void rowLoop(const RowLoop &loop, const std::function<void(int row)> &work);
    bool refusesCode(const RowLoop &loop, int row);
    void setTotalPosition(int position);
    QString cell(int row, int column) const;
    bool isBlankRow(int row) const;
    // The column's title in the file's first line, for the log lines that name it.
    QString title(int column) const;
    // The failed-row line, then the reason under it.
    void logRefusedRow(const QString &failureLine, const QString &reason);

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
    // The id that a code table gives the text of cell (row, column), through the intake: a text
    // the table does not know gets its line in intake. params gives the statement's values for the
    // key the table is searched by.
    std::optional<int> lookupCell(Intake::RowIntake &intake, int row, int column, const QString &idColumn,
                                  const QString &sql,
                                  const std::function<QVariantList(const QString &key)> &params);
    // A prepared statement of the worker's connection, kept by its text.
    QSqlQuery &statement(const QString &sql);
    RowWrite openRow(const QString &table, const QStringList &keyColumns, const QVariantList &key);
    // Posts the row; once it is stored, the lines of the values it was not given (notes) follow.
    bool post(RowWrite &row, const QString &failureLine, const QStringList &notes = {});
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
