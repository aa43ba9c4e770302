#pragma once

#include "core/jobs/Worker.h"
#include "import_excel/XlsImportKind.h"
#include "platform/intake/ValueIntake.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class Batch;
class DatabaseError;
class TargetWriter;
struct TargetRow;
class TDM;
struct XlsAddressColumns;

using ImportRows = QVector<QStringList>;

// The rows a run shows in the screen's grid: the titles, the empty row and the sheet's rows. The
// worker publishes them once it has read the sheet; the screen (which may be left and opened
// again meanwhile) takes them from here.
class LoadedRows
{
  public:
    void publish(std::shared_ptr<const ImportRows> rows);
    std::shared_ptr<const ImportRows> rows() const;

  private:
    mutable QMutex m_lock;
    std::shared_ptr<const ImportRows> m_rows;
};

// What a run imports, taken once at its start.
struct XlsImportInput {
    XlsImportKind kind = XlsImportKind::Students;
    int year = 0; // academic year, Buddhist era
    QString file;
};

// The Excel import's worker: reads the first sheet of a workbook into rows of its own (titles,
// the empty row of a set-up grid, then the sheet's rows below its title row; cell i of a row is
// column i of the kind's template), then runs the kind's phases over those rows, writing through
// its own connection in transactions with a savepoint per row. It never touches the user
// interface. Every cell becomes a value through the intake (platform/intake).
//
// Each phase logs its status text, moves the phase bar one step per row and the overall bar
// within its share, and ends with one line counting its rows stored, refused and without a
// matching person; an empty sheet row is not counted, every other row is. A refused row logs
// "รหัส<key> จัดเก็บไม่ได้" and, on an unnumbered line after two blanks, the reason. A stored row
// is followed by the lines of its cells that were not stored. A row without a key, and a row an
// earlier phase refused, is passed over with its line and counted as refused: nothing of a
// refused row is written by a later phase.
class TXLSThread : public Worker
{
    Q_OBJECT

  public:
    TXLSThread(const XlsImportInput &input, TDM &dm, std::shared_ptr<LoadedRows> shown = {});
    ~TXLSThread() override;

    // The name of the import's runs in the JobRegistry.
    static const QString JobName;
    static QString EndText();
    static QString FailedText();

    // Rows written per transaction.
    int BatchSize = 300;
    // Called once the bars show a row, before the row is imported (tests follow the bars here).
    std::function<void(int row)> BeforeRow;
    // Called on the user-interface thread with the message of the first row the database
    // refuses in a run; the worker does not wait for it.
    std::function<void(const QString &message)> FirstRefusal;

    const XlsImportInput &input() const { return m_input; }

  protected:
    void Work() override;
    QString failedStatus() const override;
    void closeConnections() override;

  private:
    enum class RowOutcome { Skipped, Stored, Refused, NoPerson };
    struct PhaseCounts {
        int stored = 0, refused = 0, noPerson = 0;
    };

    bool loadSheet();
    void runPhase(XlsImportPhase phase, int place, int phaseCount);
    // One grid row of a phase: a row without a key, or refused by an earlier phase, is passed
    // over with its line.
    RowOutcome importGridRow(XlsImportPhase phase, int gridRow);
    RowOutcome importRow(XlsImportPhase phase, const QStringList &row);
    // Writes one row under a savepoint; a refusal logs the failed line and the database's message.
    // The lines of the cells the row could not store, named by code, follow a stored row.
    RowOutcome writeGuarded(const QString &code, const QString &failedLine,
                            const std::function<void()> &write);
    // The key of a row (the person's code, the student's code, the citizen id), as its lines name it.
    QString rowCode(const QStringList &row) const;
    QString columnTitle(int column) const;
    // The id a look-up cell names (the key without its blanks at the ends); a cell that names
    // nothing known gets its line.
    std::optional<QString> lookupCell(const QStringList &row, int column,
                                      const std::function<QString(const QString &key)> &find);
    // Sets a column from a sheet cell's value; a value the column cannot take (out of its range)
    // is not stored and gets its line, a text too long for it refuses the row.
    bool setCell(TargetRow &target, int sheetColumn, const QString &column, const QVariant &value);
    // Sets each text column whose cell holds something.
    void setTexts(TargetRow &target, const QStringList &row,
                  const QVector<QPair<int, const char *>> &columns);
    QString prefixId(const QString &key);
    void logRefusal(const QString &failedLine, const DatabaseError &error);
    // The failed line and, under it, the reason of a row refused before it is written.
    void refuseRow(const QString &failedLine, const QString &reason);

    RowOutcome importPerson(const QStringList &row);
    void fillPerson(TargetRow &target, const QStringList &row, int personType);
    RowOutcome importAddress(const QStringList &row);
    // The province, district and tambon of one address, each found by its name within the one
    // above it.
    void setGeography(TargetRow &target, const QStringList &row, const XlsAddressColumns &columns,
                      const QString &storedPerson);
    RowOutcome importEducation(const QStringList &row);
    RowOutcome importClassRooms(const QStringList &row);
    RowOutcome importParents(const QStringList &row);
    RowOutcome importTranscript(const QStringList &row);
    void fillSubject(TargetRow &target, const QStringList &row, int year, int curriculum);
    QString gradeId(const QString &name);
    int personType() const;
    RowOutcome importNationalTest(const QStringList &row, bool onet);
    // The student of the citizen id and the curriculum of the student's class in the run's year;
    // empty when either is not found.
    QPair<QString, QString> studentAndCurriculum(const QString &citizenId);
    // Opens the row of the table whose columns equal the values, or a new one, has fill set its
    // columns, stamps it and writes it; an existing row is left alone when onlyNew. Throws
    // DatabaseError when the database refuses it.
    void writeKeyed(const QString &table, const QStringList &columns, const QVariantList &values,
                    const std::function<void(TargetRow &row, bool exists)> &fill, bool onlyNew = false);
    // The surrogate id of the person of the run's kind with this code; empty when none.
    QString personId(const QString &code);
    QString lookup(const QString &column, const QString &sql, const QVariantList &params);
    QString versionText() const;

    XlsImportInput m_input;
    TDM &m_dm;
    int m_userId = 0;
    std::shared_ptr<LoadedRows> m_shown;
    std::shared_ptr<const ImportRows> m_rows;
    std::unique_ptr<TargetWriter> m_writer;
    std::unique_ptr<Batch> m_batch;
    bool m_refusalShown = false;
    // The subject the last transcript row wrote or found; a row of the same subject that follows
    // leaves it as stored.
    QString m_lastSubject;
    QHash<QString, QString> m_gradeIds; // by name, "" when none
    Intake::RowIntake m_intake;         // the readings of the row being written
    QSet<int> m_refusedRows;            // the grid rows a phase of the run refused
};
