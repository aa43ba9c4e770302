#pragma once

#include "core/jobs/Worker.h"
#include "import_excel/XlsImportKind.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class Batch;
class DatabaseError;
class TargetWriter;
struct TargetRow;
class TDM;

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
// interface.
//
// Each phase logs its status text, moves the phase bar one step per row and the overall bar
// within its share, and ends with one line counting the rows stored, refused and without a
// matching person. A refused row logs "รหัส<key> จัดเก็บไม่ได้" and, on an unnumbered line
// after two blanks, the database's message. A row whose key cell is empty or blank is skipped.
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
    RowOutcome importRow(XlsImportPhase phase, const QStringList &row);
    // Writes one row under a savepoint; a refusal logs the failed line and the database's message.
    // The lines of the cells the row could not store follow a stored row.
    RowOutcome writeGuarded(const QString &failedLine, const std::function<void()> &write);
    // The code of a row's person, as its lines name it.
    QString rowCode(const QStringList &row) const;
    QString columnTitle(int column) const;
    // A cell that holds something yet gave nothing (read false) gets line's line.
    using CellLine = QString (*)(const QString &code, const QString &column, const QString &cell);
    void noteUnread(bool read, const QStringList &row, int column, CellLine line);
    // The id a look-up cell found, given back; a cell that names nothing known (its blanks at the
    // ends not counted) gets its line, the field keeping what it holds.
    QString matched(const QStringList &row, int column, const QString &id);
    // A date or citizen-id cell; one that holds something else gets its line.
    std::optional<QDate> dateCell(const QStringList &row, int column);
    std::optional<QString> citizenIdCell(const QStringList &row, int column);
    QString prefixId(const QString &cell);
    void logRefusal(const QString &failedLine, const DatabaseError &error);
    // "รหัส<key> จัดเก็บไม่ได้"
    static QString failedRowLine(const QString &key);

    RowOutcome importPerson(const QStringList &row);
    void fillPerson(TargetRow &target, const QStringList &row, int personType);
    RowOutcome importAddress(const QStringList &row);
    RowOutcome importEducation(const QStringList &row);
    RowOutcome importClassRooms(const QStringList &row);
    RowOutcome importParents(const QStringList &row);
    RowOutcome importTranscript(const QStringList &row);
    void fillSubject(TargetRow &target, const QStringList &row, int curriculum);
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
    QStringList m_notes;                // the lines of the row being written
};
