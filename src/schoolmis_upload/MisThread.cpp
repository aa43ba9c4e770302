/*
 * Moves student and results CSV files into a school database, or writes stored grades back into a
 * results file. Work opens the target, builds the index from student code to PersonID, then takes
 * the files one by one: each is read into m_rows, checked against the job, and passed to the
 * phases that job needs. A phase hands its row work to rowLoop, which owns the batch; the work
 * opens a row with openRow, fills it with set and sends it with post. The counters m_failures and
 * m_rowWrites carry the outcome back, and rowLoop compares them before and after each row to
 * classify it. The index must exist before any phase runs, and ImportPerson must come before the
 * other student phases because it adds the students they look up.
 */
#include "schoolmis_upload/MisThread.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlRows.h"
#include "platform/dataset/TargetWriter.h"
#include "platform/formats/CsvFile.h"
#include "platform/intake/ValueIntake.h"
#include "platform/text/CsvText.h"
#include "platform/text/WholeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace SchoolMis;

namespace
{

// Each of these texts serves twice: runFile shows it as the job status, and rowLoop writes it to
// the log when the phase starts.
const QString PersonStatus = QStringLiteral("กำลังโอนแฟ้มประวัติ");
const QString AddressStatus = QStringLiteral("กำลังโอนแฟ้มที่อยู่");
const QString EducationStatus = QStringLiteral("กำลังโอนแฟ้มการศึกษา");
const QString ClassRoomStatus = QStringLiteral("กำลังโอนแฟ้มห้องเรียน");
const QString FamilyStatus = QStringLiteral("กำลังโอนแฟ้มรายละเอียดนักเรียน");
const QString ResultsStatus = QStringLiteral("กำลังโอนแฟ้มผลการเรียน");
const QString ExportStatus = QStringLiteral("กำลังส่งออกแฟ้มผลการเรียน");

QString studentFailure(const QString &code)
{
    return Intake::failedRowLine(code);
}

QString resultsFailure(const QString &code)
{
    return QStringLiteral("รหัส ") + code + QStringLiteral(" จัดเก็บไม่ได้");
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// toLongLong accepts spaces around a number, so the second test is what turns " 12" down; "2566"
// passes, and "12a" fails the conversion itself. writeBackBytes uses this to decide which header
// titles are quoted.
bool isInteger(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.contains(QLatin1Char(' '));
}

} // namespace

// A target row being written: its table, the values it will be posted with, and its values as
// they stand (stored, then each write that the column took). A row whose statement could not be
// opened takes no write, and its post fails; so does a row given a text longer than its column.
struct TMISThread::RowWrite {
    const TableInfo *table = nullptr;
    // Stays false when the select failed or the layout has no such table; set then does nothing
    // and post counts a failure.
    bool opened = false;
    TargetRow row;
    // Keyed by column name with case significant, so a name given to value or stored must be
    // spelled as the database reports it.
    QVariantMap current;
    QVariantList key; // empty for a new row
    QString tooLong;  // why the row is refused: the first text too long for its column
    // An unopened row also has an empty key and so counts as new; callers that branch on this
    // still end in post, which fails it.
    bool isNew() const { return key.isEmpty(); }
    QVariant value(const QString &column) const { return current.value(column); }
    // Because current also takes the writes made here, this tells about the database only until
    // the column is set; ask before setting.
    bool stored(const QString &column) const { return !isNew() && !current.value(column).isNull(); }
    // One write on its own: a value of another type is skipped.
    void set(const QString &column, const QVariant &value)
    {
        // An unopened row ignores writes quietly, so phases can fill it without checking and leave
        // the reporting to post.
        if (!opened)
            return;
        try {
            // The row takes the value first, and current follows only if that did not throw. Later
            // reads, such as a parent province or the father's last name, therefore never see a
            // value the column refused.
            row.set(column, value);
            current[column] = value;
        } catch (const ValueTooLongError &error) {
            // Later long texts do not replace the first message. The whole row is refused in post,
            // not just this column.
            if (tooLong.isEmpty())
                tooLong = error.message();
        } catch (const DatabaseError &) {
        }
    }
};

const QString TMISThread::JobName = QStringLiteral("schoolmis");

// A null dm falls back to the global DM.
TMISThread::TMISThread(const MisOptions &options, TDM *dm) : m_options(options), m_dm(dm ? dm : DM)
{
    // before waiting for the user, the rows written so far are committed
    CommitHook = [this] {
        // A batch exists only while rowLoop runs, so between phases there is nothing to commit and
        // the hook does nothing.
        if (m_batch)
            m_batch->commitNow();
    };
}

TMISThread::~TMISThread()
{
    closeConnections();
}

QString TMISThread::EndText()
{
    return QStringLiteral("การโอนสิ้นสุด");
}

QString TMISThread::EndTextWithFailures(int failures)
{
    return EndText() + QStringLiteral(" มีรายการที่ทำไม่สำเร็จ %1 รายการ").arg(failures);
}

QString TMISThread::failedStatus() const
{
    return QStringLiteral("การโอนไม่สำเร็จ");
}

void TMISThread::closeConnections()
{
    // Everything built on the target connection goes before the connection is closed: the batch,
    // the cached statements, the error query and the writer. Qt queries must not outlive the
    // connection they were made on. A second call, from the destructor after Work has ended, finds
    // the pointers empty and does nothing.
    m_batch.reset();
    m_statements.clear();
    m_errorQuery.reset();
    m_writer.reset();
    if (m_target)
        m_target->close();
    m_target.reset();
}

void TMISThread::Work()
{
    // Each file is worth 100 units of the total bar; rowLoop computes its position on the same
    // scale, as m_fileIndex * 100 plus a share.
    setTotalMax(int(m_options.files.size()) * 100);
    // Without a target no file is read and the job ends as failed. Failures inside the files, in
    // contrast, are counted and the job runs on to its end.
    if (!openTarget(*m_dm->DBConnection)) {
        fail(failedStatus());
        return;
    }
    m_writer = std::make_unique<TargetWriter>(*m_target);
    m_errorQuery = std::make_unique<Query>(m_target.get());
    m_errorQuery->setObjectName(QStringLiteral("QueryImport"));
    // Must come before the first file, since acceptance aside, every phase and prepareResults find
    // students through this index.
    rebuildCodeIndex();
    for (int i = 0; i < m_options.files.size(); ++i)
        runFile(i);
    setStatus(int(m_options.files.size()) * 100,
              m_failures == 0 ? EndText() : EndTextWithFailures(m_failures));
    closeConnections();
}

void TMISThread::runFile(int index)
{
    // Kept in a member because rowLoop needs it for the total bar and ExportTranscript for the
    // path it writes back to.
    m_fileIndex = index;
    const QString path = m_options.files[index];
    CsvFile::Table table;
    QString error;
    // An unreadable file costs one failure and the loop in Work goes on with the next one.
    if (!CsvFile::read(path, table, error)) {
        AddLog(QStringLiteral("อ่านแฟ้ม %1 ไม่ได้ (%2) ข้ามแฟ้มนี้").arg(fileName(path), error));
        ++m_failures;
        return;
    }
    if (table.readAsCp874)
        AddLog(QStringLiteral("แฟ้ม %1 ไม่ใช่ UTF-8 อ่านเป็นรหัสภาษาไทย 874").arg(fileName(path)));
    else if (table.mixedEncodings)
        AddLog(QStringLiteral("แฟ้ม %1 มีทั้งบรรทัด UTF-8 และบรรทัดรหัสภาษาไทย 874 อ่านแต่ละบรรทัดตามรหัสของบรรทัดนั้น")
                   .arg(fileName(path)));
    if (!takeRefusedLines(path, table)) {
        ++m_failures;
        return;
    }
    // acceptsFile and all phases read the table from m_rows, so it is filled before the check. The
    // table is announced even if the check then refuses the file.
    m_rows = table.rows;
    emit tableLoaded(m_rows);
    if (!acceptsFile(path))
        return;

    // pause is called between phases, when no batch is open and the rows of the phase before are
    // committed.
    const auto phase = [this](const QString &status, const std::function<void()> &run) {
        setStatus(0, status);
        pause();
        run();
    };
    switch (m_options.job) {
    // The order matters: persons first, so that new students are in the index, and education
    // before class rooms, because only education logs why a class text is refused.
    case MisJob::Students:
        phase(PersonStatus, [this] { ImportPerson(); });
        phase(AddressStatus, [this] { ImportAddress(); });
        phase(EducationStatus, [this] { ImportEducation(); });
        phase(ClassRoomStatus, [this] { ImportClassRoom(); });
        phase(FamilyStatus, [this] { ImportFamily(); });
        break;
    // Both jobs run the same import; ImportTranscript looks at the job again and leaves the grades
    // out for registrations.
    case MisJob::Registrations:
    case MisJob::Results:
        phase(ResultsStatus, [this] { ImportTranscript(prepareResults()); });
        break;
    case MisJob::ResultsExport:
        // False comes back only when the file could not be written; students or grades not found
        // do not fail the export.
        phase(ExportStatus, [this] {
            if (!ExportTranscript(prepareResults()))
                ++m_failures;
        });
        break;
    }
}

bool TMISThread::takeRefusedLines(const QString &path, const CsvFile::Table &table)
{
    for (const CsvFile::RefusedLine &refused : table.refusedLines) {
        AddLog(QStringLiteral("แฟ้ม %1 บรรทัด %2 %3 ไม่ได้จัดเก็บ")
                   .arg(fileName(path))
                   .arg(refused.line)
                   .arg(refused.reason));
        ++m_failures;
    }
    if (table.refusedLines.isEmpty())
        return true;
    // without its titles the columns cannot be told; a file written back would lose the lines
    if (table.refusedLines.front().line == 1 || m_options.job == MisJob::ResultsExport) {
        AddLog(QStringLiteral("อ่านแฟ้ม %1 ได้ไม่ครบ ข้ามแฟ้มนี้").arg(fileName(path)));
        return false;
    }
    return true;
}

bool TMISThread::acceptsFile(const QString &path)
{
    // a results file of its header alone is still written back, as it was
    const bool headerWritten = m_options.job == MisJob::ResultsExport && m_rows.size() == 1;
    // The tests below index m_rows[0], so an empty table has to leave here. Such a file is logged
    // but does not add to m_failures, unlike one turned away by refuseFile.
    if (m_rows.isEmpty() || (m_rows.size() < 2 && !headerWritten)) {
        AddLog(QStringLiteral("แฟ้ม %1 ไม่มีรายการข้อมูล (มีแต่บรรทัดหัวคอลัมน์หรือว่างทั้งแฟ้ม)").arg(fileName(path)));
        return false;
    }
    const QStringList header = m_rows[0];
    // A column found here shows that the header looks like results. It is used only to word the
    // message when a student file was expected, and is shown counted from 1.
    const int resultsColumn = resultsHeaderColumn(header);
    const QString titles = QStringLiteral("พบหัวคอลัมน์ %1 คอลัมน์").arg(header.size());
    if (m_options.job == MisJob::Students) {
        const QString expected = QStringLiteral("ไม่ใช่แฟ้มประวัตินักเรียน: ");
        if (!fitsStudentRecords(header)) {
            const QString found = resultsColumn >= 0 ? QStringLiteral("พบ \"%1\" ในคอลัมน์ที่ %2")
                                                           .arg(header[resultsColumn])
                                                           .arg(resultsColumn + 1)
                                                     : titles;
            refuseFile(path,
                       expected + QStringLiteral("บรรทัดแรกต้องเป็นหัวคอลัมน์อย่างน้อย %1 คอลัมน์ "
                                                 "(เลขประจำตัวนักเรียนในคอลัมน์ที่ 2 ถึงชื่อผู้ปกครองในคอลัมน์ที่ 36) "
                                                 "ไม่มีปีการศึกษาหรือรหัสวิชาแบบแฟ้มผลการเรียน")
                                      .arg(StudentRecordColumns),
                       found);
            return false;
        }
        // a file of another shape, its columns shifted, has no student code in the code column
        if (!anyRowHasCode(1)) {
            // Index 1 is the second column, the same one the student phases use for the code. The
            // message quotes the first data row, cell(1, 1), as a sample of what was found.
            refuseFile(path, expected + QStringLiteral("ไม่มีแถวใดมีเลขประจำตัวนักเรียนเป็นตัวเลขในคอลัมน์ที่ 2"),
                       QStringLiteral("พบ \"%1\" ในแถวที่ 2").arg(cell(1, 1)));
            return false;
        }
        return true;
    }
    if (!fitsResults(header)) {
        refuseFile(path,
                   QStringLiteral("ไม่ใช่แฟ้มผลการเรียน: บรรทัดแรกต้องมีรหัสวิชา เช่น \"ท21101 ภาษาไทย\" "
                                  "ตั้งแต่คอลัมน์ที่ 5"),
                   titles);
        return false;
    }
    return true;
}

// Counts the failure itself, so the callers just return false and runFile adds nothing for it.
void TMISThread::refuseFile(const QString &path, const QString &expected, const QString &found)
{
    AddLog(QStringLiteral("แฟ้ม %1 %2 (%3) ไม่ได้จัดเก็บข้อมูลจากแฟ้มนี้").arg(fileName(path), expected, found));
    ++m_failures;
}

// One readable code is enough: single bad rows are left for refusesCode to report, and only a
// table without any code is refused as a whole. The header row is not looked at.
bool TMISThread::anyRowHasCode(int codeColumn) const
{
    for (int r = 1; r < m_rows.size(); ++r)
        if (Intake::studentCode(cell(r, codeColumn)).value)
            return true;
    return false;
}

// A row or column outside the table gives an empty string instead of failing. The phases depend on
// this when they read as far as column 35 of a line that may be shorter.
QString TMISThread::cell(int row, int column) const
{
    return m_rows.value(row).value(column);
}

void TMISThread::setTotalPosition(int position)
{
    progress()->update([position](JobSnapshot &state) { state.totalPosition = position; });
}

// Cells holding only spaces count as blank, and so does a row without cells.
bool TMISThread::isBlankRow(int row) const
{
    for (const QString &text : m_rows.value(row))
        if (!text.trimmed().isEmpty())
            return false;
    return true;
}

// Messages name a column by its header, or by its place counted from 1: an untitled index 6 is
// reported as column 7.
QString TMISThread::title(int column) const
{
    const QString text = cell(0, column).trimmed();
    return text.isEmpty() ? QStringLiteral("คอลัมน์ที่ %1").arg(column + 1) : text;
}

void TMISThread::logRefusedRow(const QString &failureLine, const QString &reason)
{
    AddRefusedRow(failureLine, reason);
}

// The row loop of every phase: its status line, the bars, the work of each line after the
// header, all in one batch of transactions.
void TMISThread::rowLoop(const RowLoop &loop, const std::function<void(int row)> &work)
{
    // The callback receives rows whose code reads as a number, though the student may still be
    // unknown. It reports its outcome only through m_failures and m_rowWrites, so a phase that
    // changes neither counts as having nothing to write.
    AddLog(loop.status);
    const int rowCount = int(m_rows.size());
    setPhaseMax(qMax(0, rowCount - 1));
    // Each phase has its own batch, and post needs it, so post may be called only from inside this
    // loop.
    m_batch = std::make_unique<Batch>(*m_target, BatchSize);
    int stored = 0, refused = 0, notFound = 0;
    for (int r = 1; r < rowCount; ++r) {
        setPhasePosition(r);
        // A student phase fills 20 of the file's 100 units. With 11 rows, phase 2 at row 5 gives
        // 40 + (600 / 11) / 5 = 50, and its last row gives 40 + 20 = 60, where phase 3 begins. A
        // job without phases uses 100 * r / rowCount, so row 10 of 11 gives 90; Work sets the full
        // total at the end.
        const int share =
            loop.phase >= 0 ? 20 * loop.phase + ((r * 100 + 100) / rowCount) / 5 : (100 * r) / rowCount;
        setTotalPosition(m_fileIndex * 100 + share);
        // Blank rows are passed over before the code check, so they enter none of the three counts
        // and are not reported as lacking a code.
        if (isBlankRow(r))
            continue;
        if (refusesCode(loop, r)) {
            ++refused;
            continue;
        }
        // One row may post many times, so the counters are remembered here and only their change
        // is judged.
        const int failures = m_failures, writes = m_rowWrites;
        work(r);
        // A failure outweighs any writes: a results row that stored two subjects and failed a
        // third counts once, as refused. The student lookup is reached only when nothing was
        // written and nothing failed, which separates an unknown student from a row with nothing
        // to do.
        if (m_failures > failures)
            ++refused;
        else if (m_rowWrites > writes)
            ++stored;
        else if (FindStudentByCode(cell(r, loop.codeColumn)) < 0)
            ++notFound;
        else
            ++stored; // nothing of it to write, nothing left out
    }
    // Commits the rows still waiting in a batch that is not full. Dropping the batch afterwards
    // turns CommitHook back into a no-op.
    m_batch->commitNow();
    m_batch.reset();
    if (loop.counted)
        AddLog(CountText(stored, refused, notFound));
}

// True means the row is skipped, whether its code is unreadable or absent.
bool TMISThread::refusesCode(const RowLoop &loop, int row)
{
    const QString code = cell(row, loop.codeColumn);
    const Intake::Reading<qint64> number = Intake::studentCode(code);
    if (number.value)
        return false;
    // The five student phases see the same rows, so only the one that asks for it logs and counts
    // a bad code; the others skip it silently.
    if (loop.tellsBadCodes) {
        // A code that is present but unreadable gets its reason in the log, worded for students or
        // results by its column. An absent code has nothing to quote, so the line names the row
        // instead, the header being row 1.
        if (number.refused())
            logRefusedRow(loop.codeColumn == 1 ? studentFailure(code) : resultsFailure(code),
                          Intake::codeNotANumberReason(title(loop.codeColumn), code));
        else
            AddLog(Intake::noCodeLine(row + 1));
        ++m_failures;
    }
    return true;
}

// ---------------------------------------------------------------- services

void TMISThread::rebuildCodeIndex()
{
    // The index is keyed by the number, not the text, so codes that differ only in leading zeros
    // share an entry. Rows are read by ascending PersonID and the first is kept, so the lowest
    // PersonID wins when several persons share a number. Stored codes that do not read as numbers
    // are left out.
    m_codeIndex.clear();
    QSqlQuery query = m_target->exec(
        QStringLiteral(
            "SELECT PersonID, PersonCode FROM ComMPerson WHERE PersonTypeID = 0 ORDER BY PersonID"),
        {});
    while (nextRow(query)) {
        const std::optional<qint64> code = Intake::studentCode(query.value(1).toString()).value;
        if (code && !m_codeIndex.contains(*code))
            m_codeIndex.insert(*code, query.value(0).toInt());
    }
}

// Gives -1 both for an unreadable code and for an unknown student; callers test for a negative
// result.
int TMISThread::FindStudentByCode(const QString &code) const
{
    const std::optional<qint64> number = Intake::studentCode(code).value;
    return number ? m_codeIndex.value(*number, -1) : -1;
}

QString TMISThread::lookup(const QString &column, const QString &sql, const QVariantList &params)
{
    return m_writer->lookupValue(column, sql, params);
}

// Without a value the caller must leave the column as it stands. The params callback builds the
// bound values from the key the intake passes in, which lets one key fill two placeholders or be
// joined by a parent id.
std::optional<int> TMISThread::lookupCell(Intake::RowIntake &intake, int row, int column,
                                          const QString &idColumn, const QString &sql,
                                          const std::function<QVariantList(const QString &key)> &params)
{
    const std::optional<QString> id =
        intake.lookup(title(column), cell(row, column),
                      [&](const QString &key) { return lookup(idColumn, sql, params(key)); });
    return id ? std::optional<int>(id->toInt()) : std::nullopt;
}

QSqlQuery &TMISThread::statement(const QString &sql)
{
    // Statements are cached by their SQL text, so a select repeated for thousands of rows is
    // prepared once. A failed prepare leaves an empty entry behind, and the next call tries again.
    std::unique_ptr<QSqlQuery> &query = m_statements[sql];
    if (!query) {
        query = std::make_unique<QSqlQuery>(m_target->database());
        query->setForwardOnly(true);
        if (!query->prepare(sql)) {
            const QString why = query->lastError().text();
            query.reset();
            throw DatabaseError(why);
        }
    }
    return *query;
}

// Selects the row by the given columns and loads its values, or returns a new row when none is
// found. The key values must stand in the same order as keyColumns, because they are bound by
// position: PersonID and AcademicYear make two conditions joined by AND, with key[0] the person.
TMISThread::RowWrite TMISThread::openRow(const QString &table, const QStringList &keyColumns,
                                         const QVariantList &key)
{
    RowWrite write;
    write.table = m_writer->table(table);
    write.row.table = write.table;
    QStringList where;
    for (const QString &column : keyColumns)
        where << TargetWriter::quoted(column) + QStringLiteral(" = ?");
    // a table the layout lacks is still selected by its name, and fails as any other
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2")
                            .arg(TargetWriter::quoted(write.table ? write.table->name : table),
                                 where.join(QStringLiteral(" AND ")));
    try {
        QSqlQuery &query = statement(sql);
        for (int i = 0; i < key.size(); ++i)
            query.bindValue(i, key[i]);
        if (!query.exec())
            throw DatabaseError(query.lastError().text());
        const bool found = nextRow(query);
        // The values are taken out before finish, which releases the result; the cached statement
        // is shared with the next row that has the same SQL.
        if (found) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                write.current.insert(record.fieldName(i), query.value(i));
        }
        query.finish();
        // The write key comes from the table's own key columns, which need not be the columns
        // searched by. It stays empty when nothing was found, and that is what marks the row as
        // new.
        if (found && write.table)
            for (const QString &column : write.table->keyColumns)
                write.key << write.current.value(column);
    } catch (const DatabaseError &) {
        // the row goes on unopened: its post fails and is logged by the phase
        AddLog(UnopenedStatementText(sql));
        // A fresh row is returned so that nothing read before the error is carried along.
        return RowWrite{};
    }
    // A select can succeed on a table the layout lacks; the row still counts as unopened, since
    // there are no key columns to write it by.
    write.opened = write.table != nullptr;
    return write;
}

// Sends one row and does the bookkeeping: a stored row adds 1 to m_rowWrites, any other outcome
// adds 1 to m_failures and logs the failure line. The notes are about cells left out of a stored
// row, so they are logged only on success.
bool TMISThread::post(RowWrite &row, const QString &failureLine, const QStringList &notes)
{
    if (!row.opened) {
        AddLog(failureLine);
        ++m_failures;
        return false;
    }
    if (!row.tooLong.isEmpty()) {
        logRefusedRow(failureLine, row.tooLong);
        ++m_failures;
        return false;
    }
    // The stamp has the form 20240131081500 and is set together with the user on new and existing
    // rows alike, just before writing.
    row.set(QStringLiteral("Version"),
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    row.set(QStringLiteral("UserID"), m_options.userId);
    std::optional<DatabaseError> refused;
    // The batch reports a database error through the second callback, so it is held here and shown
    // after the call has returned.
    const bool written = m_batch->row([&] { m_writer->writeRow(row.row, row.table->keyColumns, row.key); },
                                      [&](const DatabaseError &error) { refused = error; });
    if (written) {
        ++m_rowWrites;
        for (const QString &note : notes)
            AddLog(note);
        return true;
    }
    if (refused)
        showDatabaseError(*refused);
    AddLog(failureLine);
    ++m_failures;
    return false;
}

void TMISThread::showDatabaseError(const DatabaseError &error)
{
    // The handler requires an action to fill in, but its answer is not used: post fails the row in
    // any case and the loop continues.
    DataAction action = DataAction::Fail;
    m_dm->HandleDataSetError(*m_errorQuery, error, action);
}

// ---------------------------------------------------------------- persons and addresses

void TMISThread::ImportPerson()
{
    // This is the student phase that reports bad codes and logs the totals. Existing students are
    // updated and unknown codes become new persons, so no row is skipped here for want of a
    // student.
    rowLoop({PersonStatus, 0, 1, true, true}, [this](int r) {
        const QString codeCell = cell(r, 1);
        const QString code = processedCode(codeCell, m_options.zeroFill, m_options.zeroCount);
        // an existing student is found by the code as a number, as the later phases find it
        const int personId = FindStudentByCode(codeCell);
        // For an unknown student the search runs with PersonID -1, which is meant to match nothing
        // and so yields a new row.
        RowWrite row = openRow(QStringLiteral("ComMPerson"), {QStringLiteral("PersonID")}, {personId});
        Intake::RowIntake intake(codeCell);
        // An absent id leaves the column untouched, so a cell that could not be resolved does not
        // clear what an existing student already has.
        const auto setId = [&](const QString &column, const std::optional<int> &id) {
            if (id)
                row.set(column, *id);
        };
        // The same type is required by rebuildCodeIndex and by the read-back below; with another
        // value the new person would not be found again.
        row.set(QStringLiteral("PersonTypeID"), 0);
        row.set(QStringLiteral("PersonCode"), code);
        setId(QStringLiteral("PrefixID"),
              lookupCell(
                  intake, r, 2, QStringLiteral("PrefixID"),
                  QStringLiteral("SELECT PrefixID FROM ComBPrefix WHERE PrefixName = ? OR PrefixSName = ?"),
                  [](const QString &key) {
                      return QVariantList{key, key};
                  }));
        // The names are set without a test, so an empty cell is passed on as well, unlike the
        // cells that go through the intake.
        row.set(QStringLiteral("FirstName"), cell(r, 3).trimmed());
        row.set(QStringLiteral("LastName"), cell(r, 4).trimmed());
        if (const auto pid = intake.citizenId(title(7), cell(r, 7)))
            row.set(QStringLiteral("PID"), *pid);
        setId(QStringLiteral("GenderID"), intake.take(title(8), Intake::gender(cell(r, 8))));
        setId(QStringLiteral("NationID"),
              lookupCell(intake, r, 13, QStringLiteral("NationID"),
                         QStringLiteral("SELECT NationID FROM ComBNation WHERE NationName = ?"),
                         [](const QString &key) { return QVariantList{key}; }));
        setId(QStringLiteral("ReligionID"),
              lookupCell(intake, r, 12, QStringLiteral("ReligionID"),
                         QStringLiteral("SELECT ReligionID FROM ComBReligion WHERE ReligionName = ?"),
                         [](const QString &key) { return QVariantList{key}; }));
        if (const auto born = intake.date(title(9), cell(r, 9)))
            row.set(QStringLiteral("BirthDate"), *born);
        setId(QStringLiteral("BloodID"),
              lookupCell(
                  intake, r, 14, QStringLiteral("BloodID"),
                  QStringLiteral("SELECT BloodID FROM ComBBlood WHERE BloodName = ? OR BloodNameEng = ?"),
                  [](const QString &key) {
                      // The second placeholder is compared with the English name in capitals, so
                      // "ab" also finds "AB".
                      return QVariantList{key, key.toUpper()};
                  }));
        // post runs first in this condition, so the row is written in both cases; only a stored
        // new student goes on to the lines below.
        if (!post(row, studentFailure(codeCell), intake.takeLines()) || personId >= 0)
            return;
        // a new student is found by the later rows of this phase
        const std::optional<qint64> number = Intake::studentCode(codeCell).value;
        // The PersonID of the new row is read back by the code as it was stored, with its zero
        // filling, not by the cell. If the same code comes again further down, that row then
        // updates this person instead of adding a second one.
        const QString added = lookup(QStringLiteral("PersonID"),
                                     QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 "
                                                    "AND PersonCode = ?"),
                                     {code});
        if (number && !added.isEmpty() && !m_codeIndex.contains(*number))
            m_codeIndex.insert(*number, added.toInt());
    });
    // Brings the index back in line with the table before the other phases use it, including the
    // rule that the lowest PersonID wins.
    rebuildCodeIndex();
}

void TMISThread::ImportAddress()
{
    rowLoop({AddressStatus, 1}, [this](int r) {
        const int personId = FindStudentByCode(cell(r, 1));
        if (personId < 0)
            return;
        RowWrite row = openRow(QStringLiteral("ComMAddress"), {QStringLiteral("PersonID")}, {personId});
        Intake::RowIntake intake(cell(r, 1));
        row.set(QStringLiteral("PersonID"), personId);
        // An empty cell is skipped, so a stored address keeps the parts the file does not give.
        const auto text = [&](const QString &column, int c) {
            if (!cell(r, c).isEmpty())
                row.set(column, cell(r, c));
        };
        const auto number = [&](const QString &column, int c) {
            if (const auto value = intake.wholeNumber(title(c), cell(r, c)))
                row.set(column, *value);
        };
        // province, then district and tambon within the parent the row holds at that moment; without
        // a parent there is nothing to look in, and the parent's own line says why
        const auto place = [&](const QString &prefix, const QString &id, int c, const QString &sql,
                               const QString &parent) {
            // The parent id is read from the row, so it may come from this file or from the stored
            // address. If the province cell is not recognised but the stored row has a province,
            // the district is looked up within that one.
            const QVariant within = parent.isEmpty() ? QVariant() : row.value(prefix + parent);
            if (!parent.isEmpty() && within.isNull())
                return;
            const auto found = lookupCell(intake, r, c, id, sql, [&](const QString &key) {
                return parent.isEmpty() ? QVariantList{key} : QVariantList{key, within};
            });
            if (found)
                row.set(prefix + id, *found);
        };
        // The three cells stand in the order tambon, district, province, but are handled from the
        // widest to the narrowest, because each lookup needs the id set before it. For cell 28
        // that means 30, then 29, then 28; the prefix R turns ProvinceID into RProvinceID.
        const auto places = [&](const QString &prefix, int tambonCell) {
            place(prefix, QStringLiteral("ProvinceID"), tambonCell + 2,
                  QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"), QString());
            place(prefix, QStringLiteral("DistrictID"), tambonCell + 1,
                  QStringLiteral(
                      "SELECT DistrictID FROM ComBDistrict WHERE DistrictName = ? AND ProvinceID = ?"),
                  QStringLiteral("ProvinceID"));
            place(prefix, QStringLiteral("TambonID"), tambonCell,
                  QStringLiteral("SELECT TambonID FROM ComBTambon WHERE TambonName = ? AND DistrictID = ?"),
                  QStringLiteral("DistrictID"));
        };
        text(QStringLiteral("RHomeCode"), 24);
        text(QStringLiteral("RHomeNo"), 25);
        number(QStringLiteral("RGroupNo"), 26);
        text(QStringLiteral("RRoad"), 27);
        places(QStringLiteral("R"), 28);
        text(QStringLiteral("RPostCode"), 31);
        text(QStringLiteral("HomeCode"), 15);
        text(QStringLiteral("HomeNo"), 16);
        number(QStringLiteral("GroupNo"), 17);
        text(QStringLiteral("Road"), 18);
        places(QString(), 19);
        text(QStringLiteral("PostCode"), 22);
        text(QStringLiteral("Tel"), 23);
        post(row, studentFailure(cell(r, 1)), intake.takeLines());
    });
}

// ---------------------------------------------------------------- education, class rooms, families

void TMISThread::ImportEducation()
{
    rowLoop({EducationStatus, 2}, [this](int r) {
        const int personId = FindStudentByCode(cell(r, 1));
        // The student is tested first, so a class text is reported only for a student who exists.
        if (personId < 0 || refusesClass(r, true))
            return;
        // A class text can be neither refused nor readable, as when none is given; such a row is
        // left without a failure.
        const auto schoolClass = Intake::schoolClass(cell(r, 5)).value;
        if (!schoolClass)
            return;
        const int curriculum = schoolClass->curriculum;
        // The search uses person and curriculum together, so a student who moves to another
        // curriculum gets a second row and the earlier one keeps its start date.
        RowWrite row =
            openRow(QStringLiteral("RegTEducation"),
                    {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")}, {personId, curriculum});
        // a stored start date is the real one: kept
        if (!row.stored(QStringLiteral("StartDate")))
            row.set(QStringLiteral("StartDate"), m_options.entryDate);
        row.set(QStringLiteral("PersonID"), personId);
        row.set(QStringLiteral("CurriculumID"), curriculum);
        post(row, studentFailure(cell(r, 1)));
    });
}

// The failure is counted whether or not it is told; tell governs only the log line, so the same
// reason is not written by both phases that read the class.
bool TMISThread::refusesClass(int r, bool tell)
{
    const Intake::Reading<SchoolTexts::SchoolClass> schoolClass = Intake::schoolClass(cell(r, 5));
    if (!schoolClass.refused())
        return false;
    if (tell)
        logRefusedRow(studentFailure(cell(r, 1)), Intake::unreadKeyReason(title(5), schoolClass.problem));
    ++m_failures;
    return true;
}

void TMISThread::ImportClassRoom()
{
    rowLoop({ClassRoomStatus, 3}, [this](int r) {
        const int personId = FindStudentByCode(cell(r, 1));
        // the education phase has said why a class text is refused
        if (personId < 0 || refusesClass(r, false))
            return;
        const auto schoolClass = Intake::schoolClass(cell(r, 5)).value;
        if (!schoolClass)
            return;
        const SchoolTexts::SchoolClass plan = *schoolClass;
        Intake::RowIntake intake(cell(r, 1));
        const Intake::Reading<int> roomCell = Intake::room(cell(r, 6));
        // a room not given is room 1; one that cannot be read is not written
        const std::optional<int> room = roomCell.refused() ? intake.take(title(6), roomCell)
                                                           : std::optional<int>(roomCell.value.value_or(1));
        bool stored = false;
        // Walks back from the current year through the years of the curriculum, lowering the class
        // by one each time. With year 2566, classId 12 and 3 years it writes 2566 with 12, 2565
        // with 11 and 2564 with 10. This relies on class ids being consecutive within a
        // curriculum. The current year is overwritten; earlier years are only filled in.
        for (int j = 0; j < plan.yearsInCurriculum; ++j) {
            const int year = m_options.year - j;
            RowWrite row =
                openRow(QStringLiteral("RegTClassRoom"),
                        {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")}, {personId, year});
            // an earlier year the student already has a room for stays as it is
            if (j > 0 && !row.isNew())
                continue;
            row.set(QStringLiteral("AcademicYear"), year);
            row.set(QStringLiteral("PersonID"), personId);
            row.set(QStringLiteral("ClassID"), plan.classId - j);
            if (room)
                row.set(QStringLiteral("RoomID"), *room);
            // post stands left of the || so that it runs for every year, even after one was
            // stored. The intake lines go with each attempt until one succeeds, so they are logged
            // once per student and not once per year.
            stored = post(row, studentFailure(cell(r, 1)), stored ? QStringList() : intake.lines()) || stored;
        }
    });
}

void TMISThread::ImportFamily()
{
    rowLoop({FamilyStatus, 4}, [this](int r) {
        const int personId = FindStudentByCode(cell(r, 1));
        if (personId < 0)
            return;
        RowWrite row = openRow(QStringLiteral("RegMStudent"), {QStringLiteral("PersonID")}, {personId});
        row.set(QStringLiteral("PersonID"), personId);
        // a stored prefix (a ดร. chosen by hand) is kept
        const auto prefix = [&](const QString &column, int id) {
            if (!row.stored(column))
                row.set(column, id);
        };
        const auto names = [&](const QString &who, int c, bool lastFromFather) {
            // An empty name cell leaves the stored first and last name alone.
            if (cell(r, c).trimmed().isEmpty())
                return;
            const NameParts parts = splitName(cell(r, c));
            row.set(who + QStringLiteral("FirstName"), parts.first);
            QVariant last = parts.last;
            // A mother written as a single word takes the father's last name, read from the row:
            // the one just set or, if the father's cell was empty, the stored one. The father must
            // therefore be handled first.
            if (!parts.hasBlank && lastFromFather)
                last = row.value(QStringLiteral("FatherLastName"));
            row.set(who + QStringLiteral("LastName"), last);
        };
        prefix(QStringLiteral("FatherPrefixID"), 2);
        names(QStringLiteral("Father"), 33, false);
        prefix(QStringLiteral("MotherPrefixID"), 4);
        names(QStringLiteral("Mother"), 34, true);
        names(QStringLiteral("Guardian"), 35, false);
        // Compared after all names are set, using the row's values, so stored names count where
        // the file gave none. Only first names are compared, and two missing ones are equal too.
        const bool sameAsFather = row.value(QStringLiteral("FatherFirstName")).toString() ==
                                  row.value(QStringLiteral("GuardianFirstName")).toString();
        prefix(QStringLiteral("GuardianPrefixID"), sameAsFather ? 2 : 4);
        post(row, studentFailure(cell(r, 1)));
    });
}

// ---------------------------------------------------------------- results

SchoolMis::ResultsPlan TMISThread::prepareResults()
{
    // Works out which year, term and subject each grade column stands for. It needs m_rows and the
    // code index, and runs before the row loop so that subjects are looked up once per column and
    // not once per row.
    const QStringList header = m_rows.value(0);
    const int startYear = firstYear(header, m_options.defaultYear).value_or(m_options.defaultYear);
    int curriculum = -1;
    // The subjects depend on a curriculum, which the file does not state. It is taken from the
    // first student who has a class room in startYear and then holds for the whole file; students
    // without one are passed over. If nobody has one it stays -1.
    for (int r = 1; r < m_rows.size() && curriculum < 0; ++r) {
        const int personId = FindStudentByCode(cell(r, 2));
        if (personId < 0)
            continue;
        const QString found =
            lookup(QStringLiteral("CurriculumID"),
                   QStringLiteral(
                       "SELECT c.CurriculumID FROM RegTClassRoom r JOIN RegBClass c ON c.ClassID = r.ClassID "
                       "WHERE r.PersonID = ? AND r.AcademicYear = ?"),
                   {personId, startYear});
        if (!found.isEmpty())
            curriculum = found.toInt();
    }
    return resultsPlan(header, startYear, curriculum, m_options.defaultYear,
                       [this, curriculum](const QString &code, int year) {
                           const QString id = lookup(
                               QStringLiteral("SubjectID"),
                               QStringLiteral("SELECT SubjectID FROM RegMSubject WHERE AcademicYear = ? AND "
                                              "SubjectCode = ? AND CurriculumID = ?"),
                               {year, code, curriculum});
                           // A subject that is not found becomes -1, and both the import and the
                           // export skip such a column.
                           return id.isEmpty() ? -1 : id.toInt();
                       });
}

void TMISThread::ImportTranscript(const SchoolMis::ResultsPlan &plan)
{
    // For registrations no grade cell is read and GradeID is not set, so grades already stored
    // stay unchanged.
    const bool grades = m_options.job == MisJob::Results;
    rowLoop({ResultsStatus, -1, 2, true, true}, [&](int r) {
        const int personId = FindStudentByCode(cell(r, 2));
        if (personId < 0)
            return;
        Intake::RowIntake intake(cell(r, 2));
        // Columns 0 to 3 describe the student; subjects begin at index 4, and c addresses both the
        // plan and the cells of the row.
        for (int c = 4; c < plan.columns.size(); ++c) {
            const ResultsColumn &column = plan.columns[c];
            if (column.subjectId < 0)
                continue;
            // Year, term, subject and person together identify a result, so reading the same file
            // twice updates rows instead of doubling them.
            RowWrite row = openRow(QStringLiteral("RegTTranscript"),
                                   {QStringLiteral("AcademicYear"), QStringLiteral("TermID"),
                                    QStringLiteral("SubjectID"), QStringLiteral("PersonID")},
                                   {column.year, column.term, column.subjectId, personId});
            if (grades) {
                const std::optional<int> grade =
                    lookupCell(intake, r, c, QStringLiteral("GradeID"),
                               QStringLiteral("SELECT GradeID FROM RegBGrade WHERE GradeName = ?"),
                               [](const QString &key) { return QVariantList{key}; });
                // the file written back carries the grade after a re-grade or re-study: read back,
                // it leaves the row as it is, its first grade included
                const std::optional<int> later =
                    row.isNew() ? std::nullopt
                                : laterGrade(row.value(QStringLiteral("ReGradeID")),
                                             row.value(QStringLiteral("ReStudyGradeID")));
                // Suppose GradeID is 1, the later grade is 4 and the file says 4: the row is left
                // alone and 1 survives as the first grade. The write counter is raised although
                // nothing is written, so that rowLoop counts the student as stored.
                if (grade && later == grade) {
                    ++m_rowWrites;
                    continue;
                }
                // Without a usable grade an existing row keeps the one it has, and a new row
                // starts with 0.
                if (grade)
                    row.set(QStringLiteral("GradeID"), *grade);
                else if (row.isNew())
                    row.set(QStringLiteral("GradeID"), 0);
            }
            row.set(QStringLiteral("PersonID"), personId);
            row.set(QStringLiteral("SubjectID"), column.subjectId);
            row.set(QStringLiteral("AcademicYear"), column.year);
            row.set(QStringLiteral("TermID"), column.term);
            post(row, resultsFailure(cell(r, 2)), intake.takeLines());
        }
    });
}

bool TMISThread::ExportTranscript(const SchoolMis::ResultsPlan &plan)
{
    // every line is written as wide as the header, so that a short line still takes its grades
    const qsizetype width = m_rows[0].size();
    // The loop below assigns to m_rows[r][c] directly, which needs the cell to exist; cell() would
    // forgive a short line, an assignment would not.
    for (QStringList &line : m_rows)
        while (line.size() < width)
            line << QString();
    // The export changes nothing in the database. Rows with bad codes or unknown students pass
    // without a log line and go back into the file with their own cells.
    rowLoop({ExportStatus, -1, 2, false, false}, [&](int r) {
        const int personId = FindStudentByCode(cell(r, 2));
        if (personId < 0)
            return;
        for (int c = 4; c < plan.columns.size(); ++c) {
            const ResultsColumn &column = plan.columns[c];
            if (column.subjectId < 0)
                continue;
            const QString name = lookup(
                QStringLiteral("GradeName"),
                QStringLiteral(
                    "SELECT g.GradeName FROM VRegTTranscript t JOIN RegBGrade g ON g.GradeID = t.GradeID "
                    "WHERE t.AcademicYear = ? AND t.TermID = ? AND t.SubjectID = ? AND t.PersonID = ?"),
                {column.year, column.term, column.subjectId, personId});
            // A missing grade or "-" leaves what the file already had in that cell.
            if (!name.isEmpty() && name != QStringLiteral("-"))
                m_rows[r][c] = name;
        }
    });
    const QString path = m_options.files[m_fileIndex];
    // The whole file is encoded in memory before writing starts.
    const QByteArray bytes = writeBackBytes(m_rows);
    const QString error = WholeFile::write(path, [&](QIODevice &device) -> QString {
        // The bytes go out in two parts so that WriteBackFault, when set, can stop the write
        // midway. Of 101 bytes the first part takes 50 and the second the remaining 51. A short
        // write returns the device's error; an empty text means success.
        const qint64 half = bytes.size() / 2;
        if (device.write(bytes.constData(), half) != half)
            return device.errorString();
        if (WriteBackFault) {
            const QString fault = WriteBackFault(device);
            if (!fault.isEmpty())
                return fault;
        }
        if (device.write(bytes.constData() + half, bytes.size() - half) != bytes.size() - half)
            return device.errorString();
        return QString();
    });
    if (!error.isEmpty()) {
        AddLog(QStringLiteral("เขียนแฟ้ม %1 กลับไม่ได้ (%2) แฟ้มเดิมยังอยู่").arg(fileName(path), error));
        return false;
    }
    // The table was already announced when it was read; it is sent again because it now carries
    // the grades, and only once the file has been written.
    emit tableLoaded(m_rows);
    return true;
}

QByteArray TMISThread::writeBackBytes(const QVector<QStringList> &rows)
{
    CsvFile::WriteOptions options;
    options.byteOrderMark = true;
    options.lineEnd = CsvFile::LineEnd::Lf;
    // Forces quotes on some fields. In the header these are titles from index 4 on that are not
    // plain integers, so "ท21101 ภาษาไทย" is quoted and 2566 is not. In the other rows only index
    // 3 is forced. Empty fields are never forced.
    options.alwaysQuoted = [](int row, int column, const QString &field) {
        if (field.isEmpty())
            return false;
        return row == 0 ? column >= 4 && !isInteger(field) : column == 3;
    };
    // The rows use LF, while a single CRLF is added after everything encode returns.
    return CsvFile::encode(rows, options) + QByteArrayLiteral("\r\n");
}
