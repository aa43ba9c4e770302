#pragma once

#include "core/jobs/Worker.h"
#include "platform/formats/AccessCopy.h"
#include "platform/intake/ValueIntake.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class Batch;
class QTemporaryDir;
class RowSource;
class SourceRow;
class TDM;
class TargetWriter;
struct TableInfo;
struct TargetRow;

// The import from the GPA program's database (an Access .mde/.mdb file): the
// students with their addresses, parents, education and class rooms, then
// the subjects with their grades, then the school record, in three phases.
//
// The chosen file is read by the converter into a temporary SQLite copy,
// removed however the run ends; the copy is only read. Writes go through the
// worker's own connection in batched transactions, each row one statement
// that the database undoes alone when it refuses it.
// Every value is read through the intake: a value that cannot be read is not
// stored and has its line, the rest of its row is stored. A row that is not
// stored gives its failed-row line and the reason under it, and the run goes
// on; a student not stored takes none of its grades, and a line says how many.
// Each phase ends with its count line. An error that ends a phase leaves its
// line and the status FailedText(); the rows written before it stay.
class TGPAThread : public Worker
{
    Q_OBJECT

  public:
    // Reads the chosen file into a new SQLite file.
    using SourceReader = std::function<AccessCopy::Result(const QString &file, const QString &sqliteFile)>;

    explicit TGPAThread(TDM &dm, const QString &sourceFile, std::shared_ptr<JobProgress> progress = {});
    ~TGPAThread() override;

    static const QString JobName;
    static QString EndText();
    static QString FailedText();
    static QString OpenFailedText();
    // The tables the phases read.
    static const QStringList &SourceTables();
    // Those of the school phase: a source without them still gives its students and grades.
    static const QStringList &SchoolTables();

    // How the chosen file, and a file it links tables from, becomes a SQLite
    // copy: the converter, the copy holding the file's table of objects. Tests
    // give a reader of a ready SQLite file instead.
    SourceReader ReadSource = [](const QString &file, const QString &sqliteFile) {
        return AccessCopy::toSqliteWithObjects(file, sqliteFile, SourceTables(),
                                               AccessCopy::TablePresence::optional);
    };
    // The clock of the generated citizen ids and of the row stamp.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Rows written per transaction.
    int BatchSize = 5000;

    // A citizen id made of the clock's "MMddHHmmss" and a three-digit count,
    // never given twice in a run and never one already in ComMPerson.PID.
    QString generatedPid();

    // --- the mapping rules, without the database
    // SEX 1 gives 0, SEX 2 gives 1, anything else 0.
    static int genderId(const QString &sex);
    // 9 + the last digit of ROOM_PRE (3 when there is none).
    static int oldSchoolClassId(const QString &roomPre);
    // The six fixed programme names give their id; 0 for any other name.
    static int fixedMajorId(const QString &name);
    struct SubjectNumbers {
        double credits = 0;
        int hours = 0;
        int typeId = 9;
        int groupId = 9;
    };
    // Credits and hours from the credits or, without them, the hours; the type and group codes.
    static SubjectNumbers subjectNumbers(std::optional<double> credit, std::optional<qint64> hour,
                                         const QString &courseId, const QString &typeId,
                                         const QString &groupId);
    // The assessment number of a quality or reading grade.
    static int assessment(const QString &grade);
    // The school name without a leading "โรงเรียน".
    static QString schoolName(const QString &name);

  protected:
    void Work() override;
    QString failedStatus() const override;
    void closeConnections() override;

  private:
    // The rows of a phase: stored, not stored, and those whose student is not in the register.
    struct Counts {
        int stored = 0, refused = 0, notFound = 0;
    };
    // The line for a chosen file that is no Access file at all.
    static QString notAccessText(const QString &file);
    bool openSource();
    void runPhases();
    // A split front end only links its tables to a back-end file: each needed
    // table that is such a link is copied into the source copy from that
    // file (GpaLinkedTables). False, with the log line, when a linked table
    // cannot be had.
    bool takeLinkedTables();

    // the phases; each ends with its count line
    void ImportStudents();
    void ImportGrades();
    void ImportSchool();

    // the student steps of one source row; the person step is true when the person is stored
    bool personStep(const SourceRow &row, const QString &code);
    void addressStep(const SourceRow &row, const QString &code, const QString &personId);
    void detailsStep(const SourceRow &row, const QString &code, const QString &personId);
    void educationStep(const SourceRow &row, const QString &code, const QString &personId);
    void classRoomStep(const SourceRow &row, const QString &code, const QString &personId);
    // The grade rows of a student in the source.
    int sourceGrades(const QString &code);

    // the grade steps of one source row
    void gradeRow(const SourceRow &row, Counts &counts);
    // A year or term text read as a whole number; the few texts of a source are read once each.
    Intake::Reading<qint64> keyNumber(const QString &text);
    QString subjectOf(const SourceRow &row, const QString &code, int year);
    bool gradeStep(const SourceRow &row, const QString &student, const QString &subjectCode, int person,
                   int year, int term, int subject);
    // The transcript rows a person has, by subject, term and year: read once per person and run.
    QVariantList transcriptKey(int person, int year, int term, int subject, QStringList &keyColumns);

    // the shared operations
    // The named column of the first row of the statement; "" when none. Cached for the run.
    QString LookupValue(const QString &column, const QString &sql, const QVariantList &params,
                        bool cached = true);
    QString personId(const QString &code);
    void AddCause(const QString &name);
    void AddMajor(const QString &name);
    // The id of a row of a table named by name: looked up, else added by add.
    QString namedId(const QString &table, const QString &idColumn, const QString &nameColumn,
                    const QString &name, void (TGPAThread::*add)(const QString &));
    // The id a code table gives a source column's text, through the intake: a name the table
    // does not hold has its line, as has a value that cannot be read; nothing for both, and for
    // an empty text.
    std::optional<QString> codeId(const QString &sourceColumn, const QString &text, const QString &table,
                                  const QString &idColumn, const QString &nameColumn);
    // The province, district and tambon ids of three source columns, each found within its
    // parent; a name not found has its line.
    struct Place {
        QString province, district, tambon;
    };
    Place place(const SourceRow &row, const QString &tambon, const QString &district,
                const QString &province);

    // Writes one row of table found by its key columns: set fills it (each
    // column guarded on its own), the stamp is added. A refusal text left by
    // set, a text too long for its column or the database's refusal refuses
    // the row: its failed-row line (the step's, stepText + code), then the
    // reason under it. The lines the row's
    // readings gave are logged when it is stored. True when stored.
    bool writeStep(const QString &table, const QStringList &keyColumns, const QVariantList &keyValues,
                   const std::function<void(TargetRow &row, bool isNew, QString &refusal)> &set,
                   const QString &stepText, const QString &code);
    // The same for a row whose key (empty: a new row) is known already.
    bool writeKnown(const QString &table, const QStringList &rowKeyColumns, const QVariantList &key,
                    const std::function<void(TargetRow &row, bool isNew, QString &refusal)> &set,
                    const QString &stepText, const QString &code);
    // The failed-row line of a step: its text, the code, " จัดเก็บไม่ได้".
    static QString stepFailedLine(const QString &stepText, const QString &code);
    QString stamp() const;
    QVariantList findKey(const QString &table, const QStringList &columns, const QVariantList &values,
                         QStringList &keyColumns);
    // A column's value, or Skip: the column keeps what it holds.
    using Value = std::optional<QVariant>;
    static constexpr std::nullopt_t Skip = std::nullopt;
    // Sets a column, skipping Skip, a value of another type and a source column that is missing; a
    // text longer than the column throws ValueTooLongError, which refuses the row.
    static void put(TargetRow &row, const QString &column, const std::function<Value()> &value);
    // The same for a value at hand.
    static void put(TargetRow &row, const QString &column, const QVariant &value);
    // The layout of a target table, found once per run.
    const TableInfo *tableOf(const QString &name);
    // A source column's text into a column; an empty text leaves a number or date empty.
    static void copyText(TargetRow &row, const SourceRow &source, const QString &column,
                         const QString &sourceColumn);
    // A looked-up id into a column; an empty id leaves the column as it is.
    static void putId(TargetRow &row, const QString &column, const QString &id);
    // A reading of a source column as a column's value: the value read, null for nothing given,
    // Skip with the reading's line for a value that cannot be read.
    template <typename T> Value readValue(const QString &sourceColumn, const Intake::Reading<T> &reading);
    // A source date (read from a date-time value or from its text) as a column's value.
    Value dateValue(const QString &sourceColumn, const Intake::Reading<QDate> &reading);
    // A source number as a column's value: a decimal one, or as the plain text of it. The line of
    // a value not read names the column named, or else sourceColumn.
    Value decimalValue(const SourceRow &row, const QString &sourceColumn, const QString &named = {});
    Value decimalText(const SourceRow &row, const QString &sourceColumn);
    void setPhaseProgress(int position, int max, int totalBase);

    TDM &m_dm;
    QString m_file;
    int m_userId = 0;
    int m_academicYear = 0;
    int m_term = 0;
    std::unique_ptr<QTemporaryDir> m_copyDir;
    std::unique_ptr<DbConnection> m_source;
    std::unique_ptr<TargetWriter> m_writer;
    std::unique_ptr<Batch> m_batch;
    Intake::RowIntake m_intake;          // the readings of the row being written
    QHash<QString, QString> m_lookups;   // statement and values -> value, for the run
    QHash<QString, QString> m_named;     // table and name -> id, for the run
    QHash<QString, QString> m_selection; // table and columns -> statement
    QHash<QString, const TableInfo *> m_tables;
    QHash<QString, Intake::Reading<qint64>> m_keyNumbers;
    QSet<QString> m_refusedStudents;    // the codes of the students not stored in this run
    QHash<QString, QString> m_persons;  // student code -> PersonID, for the grades
    QHash<QString, QString> m_subjects; // year and subject code -> SubjectID, for the grades
    // PersonID -> (SubjectID, TermID) -> AcademicYear of the person's transcript rows
    QHash<int, QHash<QPair<int, int>, std::optional<int>>> m_transcripts;
    QSet<QString> m_generated;
    QString m_idStamp;
    mutable QString m_rowStamp; // the row stamp, renewed twice a second
    mutable QElapsedTimer m_rowStampAge;
    int m_idCount = 0;
};
