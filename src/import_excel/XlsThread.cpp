/*
 * Reads a workbook into shared rows, then walks them once per phase and creates or updates
 * database rows from them. Work() loads and publishes the rows, opens the target and calls
 * runPhase, which sends each row through importGridRow to the phase's import method. These methods
 * find the person and write through writeGuarded, which turns a database error into a logged
 * refusal, and writeKeyed, which finds the row by its key and fills it. Persons must be stored
 * before the phases that look up their PersonID. Rows refused in one phase are passed over in the
 * next ones.
 */
#include "import_excel/XlsThread.h"

#include "core/data/DataModule.h"
#include "import_excel/NationalTestText.h"
#include "import_excel/TranscriptRules.h"
#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/dataset/TargetWriter.h"
#include "platform/formats/XlsReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlQuery>

namespace
{

constexpr int OverallMax = 100;

// Positions in the persons' template, and so in each row of the grid: a change in the order of the
// titles must be made here too. The columns from 11 on are numbered in the address tables,
// StudentColumn and importParents.
enum PersonColumn {
    Code = 0,
    Prefix = 1,
    FirstName = 2,
    LastName = 3,
    CitizenId = 4,
    Gender = 5,
    Nation = 6,
    Lineage = 7,
    Religion = 8,
    BirthDate = 9,
    Blood = 10,
};

// Sets a column to a value of the import's own (an id it found, the year, the stamps); one the
// column cannot take leaves it as it is. A text longer than the column refuses the row
// (ValueTooLongError): cut or left out, it would be lost without a word.
bool setIfTaken(TargetRow &row, const QString &column, const QVariant &value)
{
    try {
        row.set(column, value);
        return true;
    } catch (const ValueTooLongError &) {
        throw;
    } catch (const DatabaseError &) {
        return false;
    }
}

// A cell that holds nothing but blanks gives nothing.
bool isBlank(const QString &cell)
{
    return cell.trimmed().isEmpty();
}

} // namespace

void LoadedRows::publish(std::shared_ptr<const ImportRows> rows)
{
    // The lock covers just the swap of the pointer. The rows behind it are const, so a reader that
    // fetched an earlier pointer goes on with its own set undisturbed.
    QMutexLocker locker(&m_lock);
    m_rows = std::move(rows);
}

std::shared_ptr<const ImportRows> LoadedRows::rows() const
{
    // Returns a copy of the pointer, made under the lock; it keeps the rows alive even when the
    // job publishes others or ends.
    QMutexLocker locker(&m_lock);
    return m_rows;
}

const QString TXLSThread::JobName = QStringLiteral("excel-import");

TXLSThread::TXLSThread(const XlsImportInput &input, TDM &dm, std::shared_ptr<LoadedRows> shown)
    : m_input(input), m_dm(dm), m_userId(dm.UserID), m_shown(std::move(shown))
{
    // before waiting for the user, what the phase wrote is committed
    CommitHook = [this] {
        // A batch exists while runPhase walks the rows; before the first phase and between two
        // phases there is none, and then nothing waits to be committed.
        if (m_batch)
            m_batch->commitNow();
    };
}

TXLSThread::~TXLSThread()
{
    closeConnections();
}

QString TXLSThread::EndText()
{
    return QStringLiteral("การโอนสิ้นสุด");
}

QString TXLSThread::FailedText()
{
    return QStringLiteral("การโอนไม่สำเร็จ");
}

QString TXLSThread::failedStatus() const
{
    return FailedText();
}

void TXLSThread::closeConnections()
{
    // Batch and writer were built on the target, so they go before the base class closes its
    // connections. Work() calls this at its end and the destructor calls it again; the resets have
    // no effect the second time.
    m_batch.reset();
    m_writer.reset();
    Worker::closeConnections();
}

void TXLSThread::Work()
{
    setTotalMax(OverallMax);
    // The file is read before the target is opened, so an unreadable workbook ends the run without
    // a target connection, and the rows are already published while the connection is being made.
    if (!loadSheet()) {
        fail(FailedText());
        return;
    }
    if (!openTarget(*m_dm.DBConnection)) {
        fail(FailedText());
        return;
    }
    m_writer = std::make_unique<TargetWriter>(*m_target);
    const QVector<XlsImportPhase> phases = XlsImportKinds::phases(m_input.kind);
    for (int i = 0; i < phases.size(); ++i) {
        // Multiplying before dividing keeps the integer share from being cut to 0: with five
        // phases the third starts at 2 * 100 / 5 = 40. runPhase works out the same start from its
        // place, which counts from 1.
        const int start = i * OverallMax / phases.size();
        progress()->update([start](JobSnapshot &state) { state.totalPosition = start; });
        setStatus(0, XlsImportKinds::statusText(phases[i]));
        pause();
        runPhase(phases[i], i + 1, phases.size());
    }
    // Reached also when rows were refused: refusals are counted and logged, and do not make the
    // run a failed one.
    setStatus(OverallMax, EndText());
    closeConnections();
}

bool TXLSThread::loadSheet()
{
    XlsSheet sheet;
    QString error;
    if (!XlsReader::readFirstSheet(m_input.file, sheet, error)) {
        AddLog(QStringLiteral("ไม่สามารถอ่านแฟ้ม %1: %2").arg(QFileInfo(m_input.file).fileName(), error));
        return false;
    }
    // The grid starts with the template's titles and one empty row, so the workbook's second row
    // lands at index 2: for data rows the grid index equals the row number a spreadsheet shows.
    // importGridRow relies on this when it reports a row without a code.
    auto rows = std::make_shared<ImportRows>(XlsImportKinds::setUpRows(m_input.kind));
    const int columns = rows->first().size();
    rows->reserve(rows->size() + sheet.rowCount());
    // the sheet's first row holds its titles
    for (int r = 1; r < sheet.rowCount(); ++r) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << sheet.cell(r, c);
        rows->append(cells);
    }
    // From here on the rows are shared with the screen and must not be changed; the phases just
    // read them.
    m_rows = rows;
    if (m_shown)
        m_shown->publish(m_rows);
    return true;
}

// Runs one phase over the grid. The batch, the last subject and the grade cache start fresh here,
// while m_refusedRows is carried from phase to phase.
void TXLSThread::runPhase(XlsImportPhase phase, int place, int phaseCount)
{
    AddLog(XlsImportKinds::statusText(phase));
    const int rowCount = m_rows->size();
    const int start = (place - 1) * OverallMax / phaseCount;
    setPhaseMax(rowCount - 1);
    PhaseCounts counts;
    m_lastSubject.clear();
    m_gradeIds.clear();
    m_batch = std::make_unique<Batch>(*m_target, BatchSize);
    // Row 0 holds the titles. Row 1 is the empty row of the set-up grid, which importGridRow skips
    // without counting it.
    for (int r = 1; r < rowCount; ++r) {
        // The row's share of the phase, scaled to the phase's share of the whole. In the second of
        // five phases (start 20) with 101 grid rows, row 50 gives 5100 / 101 = 50, then 50 / 5 =
        // 10, so 30 overall; the last row gives 100 / 5 = 20 and reaches 40, where the next phase
        // starts.
        const int overall = start + ((r * 100 + 100) / rowCount) / phaseCount;
        progress()->update([r, overall](JobSnapshot &state) {
            state.phasePosition = r;
            state.totalPosition = overall;
        });
        if (BeforeRow)
            BeforeRow(r);
        switch (importGridRow(phase, r)) {
        case RowOutcome::Stored:
            ++counts.stored;
            break;
        case RowOutcome::Refused:
            ++counts.refused;
            // Makes the later phases pass the row over. A row without a person is not remembered,
            // so each phase looks for the person anew.
            m_refusedRows.insert(r);
            break;
        case RowOutcome::NoPerson:
            ++counts.noPerson;
            break;
        case RowOutcome::Skipped:
            break;
        }
    }
    // Commits the rows of the last, unfilled batch before the counts are logged.
    m_batch->commitNow();
    m_batch.reset();
    AddLog(CountText(counts.stored, counts.refused, counts.noPerson));
}

// Sorts out the rows that no phase can import and hands the rest to importRow. The order counts:
// an empty row is neither logged nor counted, a row without a code is reported by its number, and
// a row refused earlier is reported by its code.
TXLSThread::RowOutcome TXLSThread::importGridRow(XlsImportPhase phase, int gridRow)
{
    const QStringList &row = m_rows->at(gridRow);
    const bool empty =
        std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return isBlank(cell); });
    if (empty)
        return RowOutcome::Skipped;
    const QString code = rowCode(row);
    if (isBlank(code)) {
        // the grid's rows are numbered as the file's: the titles are row 1
        AddLog(Intake::noCodeLine(gridRow));
        return RowOutcome::Refused;
    }
    // A student whose personal data were refused may still be in the database from an earlier
    // import; without this test the later phases would write new addresses or classes beside the
    // old personal data.
    if (m_refusedRows.contains(gridRow)) {
        refuseRow(Intake::failedRowLine(code), QStringLiteral("ข้ามแถวนี้ เพราะจัดเก็บไม่ได้ในขั้นก่อน"));
        return RowOutcome::Refused;
    }
    return importRow(phase, row);
}

TXLSThread::RowOutcome TXLSThread::importRow(XlsImportPhase phase, const QStringList &row)
{
    switch (phase) {
    case XlsImportPhase::Persons:
        return importPerson(row);
    case XlsImportPhase::Addresses:
        return importAddress(row);
    case XlsImportPhase::Education:
        return importEducation(row);
    case XlsImportPhase::ClassRooms:
        return importClassRooms(row);
    case XlsImportPhase::Parents:
        return importParents(row);
    case XlsImportPhase::Transcripts:
        return importTranscript(row);
    case XlsImportPhase::ONet:
        return importNationalTest(row, true);
    case XlsImportPhase::BNet:
        return importNationalTest(row, false);
    default:
        break;
    }
    return RowOutcome::Skipped;
}

// Runs one write as a guarded unit of the current batch. A DatabaseError thrown inside is logged
// under failedLine and the row counts as refused. It uses m_batch, so it may be called only while
// runPhase is walking the rows.
TXLSThread::RowOutcome TXLSThread::writeGuarded(const QString &code, const QString &failedLine,
                                                const std::function<void()> &write)
{
    m_intake.startRow(code);
    const bool stored =
        m_batch->row(write, [&](const DatabaseError &error) { logRefusal(failedLine, error); });
    // the cells of a refused row are told by its failed line
    const QStringList lines = m_intake.takeLines();
    // Notes on single cells are logged once the row is stored: a cell that could not be read costs
    // that cell, not the whole row.
    if (stored)
        for (const QString &line : lines)
            AddLog(line);
    return stored ? RowOutcome::Stored : RowOutcome::Refused;
}

QString TXLSThread::columnTitle(int column) const
{
    return m_rows->value(0).value(column);
}

std::optional<QString> TXLSThread::lookupCell(const QStringList &row, int column,
                                              const std::function<QString(const QString &key)> &find)
{
    return m_intake.lookup(columnTitle(column), row.value(column), find);
}

// The counterpart of setIfTaken for values that come from a cell: what the column refuses is noted
// under the cell's title, so the log tells which cell was left out. The result says whether the
// value went in, which importNationalTest needs for its scores.
bool TXLSThread::setCell(TargetRow &target, int sheetColumn, const QString &column, const QVariant &value)
{
    try {
        target.set(column, value);
        return true;
    } catch (const ValueTooLongError &) {
        throw;
    } catch (const DatabaseError &error) {
        m_intake.note(columnTitle(sheetColumn), error.message());
        return false;
    }
}

void TXLSThread::setTexts(TargetRow &target, const QStringList &row,
                          const QVector<QPair<int, const char *>> &columns)
{
    // An empty cell leaves its column alone, so a later import with gaps does not wipe texts
    // stored before. The test is for empty, not blank: a cell of spaces is handed on.
    for (const auto &[column, name] : columns)
        if (!row.value(column).isEmpty())
            setCell(target, column, QString::fromLatin1(name), row.value(column));
}

QString TXLSThread::rowCode(const QStringList &row) const
{
    // Column 10 is StudentCode of the transcript template; the other templates begin with the
    // code, which for the national tests is the citizen id.
    return row.value(m_input.kind == XlsImportKind::Transcripts ? 10 : 0);
}

void TXLSThread::logRefusal(const QString &failedLine, const DatabaseError &error)
{
    refuseRow(failedLine, error.message());
    // Each refusal is logged, but at most one per run is shown, since m_refusalShown is not reset
    // between phases. Refusals settled before a write call refuseRow directly and bring up no
    // message.
    if (m_refusalShown || !FirstRefusal || !QCoreApplication::instance())
        return;
    m_refusalShown = true;
    // The message and the callback are copied into the queued call, because by the time it runs
    // the error is gone and the job object may be too.
    const QString message = error.message();
    // shown on the user-interface thread while the worker goes on
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [show = FirstRefusal, message] { show(message); },
        Qt::QueuedConnection);
}

void TXLSThread::refuseRow(const QString &failedLine, const QString &reason)
{
    AddRefusedRow(failedLine, reason);
}

// Callers take an empty text to mean that no row was found.
QString TXLSThread::lookup(const QString &column, const QString &sql, const QVariantList &params)
{
    return m_writer->lookupValue(column, sql, params);
}

QString TXLSThread::prefixId(const QString &key)
{
    return lookup(QStringLiteral("PrefixID"),
                  QStringLiteral("SELECT PrefixID FROM ComBPrefix WHERE PrefixName = ? OR PrefixSName = ?"),
                  {key, key});
}

QString TXLSThread::versionText() const
{
    // Year down to second as 14 digits, so that stamps compare as text in order of time. It is
    // taken for each written row, not once per run.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

int TXLSThread::personType() const
{
    // Part of a person's key, so a teacher and a student may share a code. Transcripts and
    // national tests concern students, hence 0 for them too.
    return m_input.kind == XlsImportKind::Teachers ? 1 : 0;
}

QString TXLSThread::personId(const QString &code)
{
    return lookup(QStringLiteral("PersonID"),
                  QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = ? AND PersonCode = ?"),
                  {personType(), code});
}

// Creates or updates the row that has the given values in the given columns; the two lists run
// parallel. fill gets the target and whether the row exists, and sets the other columns. With
// onlyNew an existing row is left untouched. Errors go out as DatabaseError for writeGuarded to
// catch.
void TXLSThread::writeKeyed(const QString &tableName, const QStringList &columns, const QVariantList &values,
                            const std::function<void(TargetRow &, bool)> &fill, bool onlyNew)
{
    const TableInfo *table = m_writer->table(tableName);
    // a table the layout lacks is still selected by the names given, so that its failure is logged
    // as any other target that cannot be opened
    TableInfo unknown;
    unknown.name = tableName;
    QStringList keyColumns;
    // selection() fills keyColumns and findRow() puts the found row's values of them into key;
    // writeRow gets both at the end to address that row.
    const QString selection = m_writer->selection(table ? *table : unknown, columns, keyColumns);
    QVariantList key;
    bool exists = false;
    try {
        exists = m_writer->findRow(selection, keyColumns.size(), values, key);
    } catch (const DatabaseError &) {
        // under the number of the line before it; the row's failed line follows
        progress()->addUncountedLog(UnopenedStatementText(selection));
        throw;
    }
    if (!table)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง %1").arg(tableName));
    // Leaving without an error makes writeGuarded count the row as stored.
    if (exists && onlyNew)
        return;
    TargetRow target{table, {}};
    // fill runs first, so that the key values set after it are the ones that stand, whatever a
    // cell put into the same columns.
    fill(target, exists);
    // A key the column cannot take whole refuses the row: left out, it would store a row that no
    // later look-up finds, one more on every import.
    for (int i = 0; i < columns.size(); ++i)
        target.set(columns.at(i), values.at(i));
    setIfTaken(target, QStringLiteral("Version"), versionText());
    setIfTaken(target, QStringLiteral("UserID"), m_userId);
    m_writer->writeRow(target, keyColumns, key);
}

// ---------------------------------------------------------------- persons

TXLSThread::RowOutcome TXLSThread::importPerson(const QStringList &row)
{
    const QString code = row.value(Code);
    const int personType = this->personType();
    return writeGuarded(code, Intake::failedRowLine(code), [&] {
        // The person is found by type and code, so a second import of the same workbook updates
        // the persons it created.
        writeKeyed(QStringLiteral("ComMPerson"),
                   {QStringLiteral("PersonTypeID"), QStringLiteral("PersonCode")}, {personType, code},
                   [&](TargetRow &target, bool) { fillPerson(target, row, personType); });
    });
}

void TXLSThread::fillPerson(TargetRow &target, const QStringList &row, int personType)
{
    setIfTaken(target, QStringLiteral("PersonTypeID"), personType);
    setCell(target, Code, QStringLiteral("PersonCode"), row.value(Code));
    if (const auto prefix = lookupCell(row, Prefix, [this](const QString &key) { return prefixId(key); }))
        setCell(target, Prefix, QStringLiteral("PrefixID"), *prefix);
    // The names are handed on even when the cell is empty, unlike the texts that go through
    // setTexts.
    setCell(target, FirstName, QStringLiteral("FirstName"), row.value(FirstName));
    setCell(target, LastName, QStringLiteral("LastName"), row.value(LastName));
    if (const auto id = m_intake.citizenId(columnTitle(CitizenId), row.value(CitizenId)))
        setCell(target, CitizenId, QStringLiteral("PID"), *id);
    const auto gender = m_intake.take(columnTitle(Gender), Intake::gender(row.value(Gender)));
    if (gender)
        setCell(target, Gender, QStringLiteral("GenderID"), *gender);
    const struct {
        int column;
        const char *table, *nameColumn, *idColumn;
    } references[] = {{Nation, "ComBNation", "NationName", "NationID"},
                      {Lineage, "ComBLineage", "LineageName", "LineageID"},
                      {Religion, "ComBReligion", "ReligionName", "ReligionID"}};
    for (const auto &reference : references) {
        const QString idColumn = QString::fromLatin1(reference.idColumn);
        // Names of tables and columns cannot be bound as parameters, so they come from the
        // constants above; the cell's text is bound.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(idColumn, QString::fromLatin1(reference.table),
                                     QString::fromLatin1(reference.nameColumn));
        if (const auto id = lookupCell(row, reference.column,
                                       [&](const QString &key) { return lookup(idColumn, sql, {key}); }))
            setCell(target, reference.column, idColumn, *id);
    }
    if (const auto born = m_intake.date(columnTitle(BirthDate), row.value(BirthDate)))
        setCell(target, BirthDate, QStringLiteral("BirthDate"), *born);
    const auto blood = lookupCell(row, Blood, [this](const QString &key) {
        // The name is tried as typed and the English name in capitals, so "ab" is also looked for
        // as "AB".
        return lookup(QStringLiteral("BloodID"),
                      QStringLiteral("SELECT BloodID FROM ComBBlood WHERE BloodName = ? OR BloodNameEng = ?"),
                      {key, key.toUpper()});
    });
    if (blood)
        setCell(target, Blood, QStringLiteral("BloodID"), *blood);
}

// ---------------------------------------------------------------- addresses

// The columns of one address (registered or current) in the sheet and in ComMAddress.
struct XlsAddressColumns {
    QVector<QPair<int, const char *>> before; // texts before the geography
    int groupNo;                              // the village number, a whole number
    const char *groupNoColumn;
    int province, district, tambon;
    const char *provinceId, *districtId, *tambonId;
    QVector<QPair<int, const char *>> after; // texts after it
};

namespace
{

// Covers sheet columns 11 to 19. In the template the tambon (16) stands before the district (17)
// and the province (18), while the fields here run from the province down, the order in which
// setGeography resolves them.
const XlsAddressColumns RegisteredAddress = {
    {{11, "RHomeCode"}, {12, "RHomeNo"}, {14, "RSoi"}, {15, "RRoad"}},
    13,
    "RGroupNo",
    18,
    17,
    16,
    "RProvinceID",
    "RDistrictID",
    "RTambonID",
    {{19, "RPostCode"}}};

// Covers sheet columns 20 to 30. The teachers' template ends at 30, so both addresses can be read
// for teachers as well as for students.
const XlsAddressColumns CurrentAddress = {{{20, "HomeNo"}, {22, "Soi"}, {23, "Road"}},
                                          21,
                                          "GroupNo",
                                          26,
                                          25,
                                          24,
                                          "ProvinceID",
                                          "DistrictID",
                                          "TambonID",
                                          {{27, "PostCode"}, {28, "Tel"}, {29, "Mobile"}, {30, "Email"}}};

} // namespace

// Where a province (district) other than the stored one is set, a district (tambon) not found
// within it is cleared rather than kept from the old province.
void TXLSThread::setGeography(TargetRow &target, const QStringList &row, const XlsAddressColumns &columns,
                              const QString &storedPerson)
{
    const QString provinceId = QString::fromLatin1(columns.provinceId);
    const QString districtId = QString::fromLatin1(columns.districtId);
    const QString tambonId = QString::fromLatin1(columns.tambonId);
    // Reads one id of the address as it stands in the database. For a new row storedPerson is
    // empty, and the answer is an empty text without a query.
    const auto stored = [&](const QString &column) {
        if (storedPerson.isEmpty())
            return QString();
        return lookup(column, QStringLiteral("SELECT %1 FROM ComMAddress WHERE PersonID = ?").arg(column),
                      {storedPerson});
    };

    // Starts from the stored province, so that a district named without a province that can be
    // found is sought within the one already stored.
    QString province = stored(provinceId);
    const QString foundProvince =
        lookupCell(row, columns.province, [this](const QString &key) {
            return lookup(QStringLiteral("ProvinceID"),
                          QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"),
                          {key});
        }).value_or(QString());
    const bool provinceChanged = !foundProvince.isEmpty() && foundProvince != province;
    if (!foundProvince.isEmpty()) {
        setIfTaken(target, provinceId, foundProvince);
        province = foundProvince;
    }

    const QString storedDistrict = stored(districtId);
    QString district =
        lookupCell(row, columns.district, [&](const QString &key) {
            // District names can repeat between provinces, so the search is bound to one province.
            // Without a province NULL is bound, and since nothing equals NULL in SQL, no district
            // is found.
            return lookup(
                QStringLiteral("DistrictID"),
                QStringLiteral(
                    "SELECT DistrictID FROM ComBDistrict WHERE DistrictName = ? AND ProvinceID = ?"),
                {key, province.isEmpty() ? QVariant() : QVariant(province)});
        }).value_or(QString());
    bool districtChanged = !district.isEmpty() && district != storedDistrict;
    if (!district.isEmpty()) {
        setIfTaken(target, districtId, district);
    } else if (provinceChanged) {
        // The stored district belongs to the old province. district stays empty, so the tambon
        // look-up below finds nothing either, and the tambon kept with the old district is
        // cleared: going from province 10 with district 1001 to province 20 with an unknown
        // district leaves 20, no district and no tambon.
        setIfTaken(target, districtId, QVariant());
        districtChanged = !storedDistrict.isEmpty();
    } else {
        // With the province unchanged the stored district stays in force, and a tambon can still
        // be sought within it.
        district = storedDistrict;
    }

    const QString tambon =
        lookupCell(row, columns.tambon, [&](const QString &key) {
            return lookup(
                QStringLiteral("TambonID"),
                QStringLiteral("SELECT TambonID FROM ComBTambon WHERE TambonName = ? AND DistrictID = ?"),
                {key, district.isEmpty() ? QVariant() : QVariant(district)});
        }).value_or(QString());
    if (!tambon.isEmpty())
        setIfTaken(target, tambonId, tambon);
    else if (districtChanged)
        setIfTaken(target, tambonId, QVariant());
}

TXLSThread::RowOutcome TXLSThread::importAddress(const QStringList &row)
{
    const QString code = row.value(Code);
    const QString person = personId(code);
    // Tested before the guarded write: a code without a stored person is counted apart and is no
    // refusal.
    if (person.isEmpty())
        return RowOutcome::NoPerson;
    return writeGuarded(code, Intake::failedRowLine(code), [&] {
        writeKeyed(QStringLiteral("ComMAddress"), {QStringLiteral("PersonID")}, {person},
                   [&](TargetRow &target, bool exists) {
                       setIfTaken(target, QStringLiteral("PersonID"), person);
                       for (const XlsAddressColumns *address : {&RegisteredAddress, &CurrentAddress}) {
                           setTexts(target, row, address->before);
                           const int groupNo = address->groupNo;
                           if (const auto number =
                                   m_intake.wholeNumber(columnTitle(groupNo), row.value(groupNo)))
                               setCell(target, groupNo, QString::fromLatin1(address->groupNoColumn), *number);
                           setGeography(target, row, *address, exists ? person : QString());
                           setTexts(target, row, address->after);
                       }
                   });
    });
}

// ---------------------------------------------------------------- education and class rooms

namespace
{

// Further positions in the students' template. Columns 38 to 49, between Room and Pp1Set, hold the
// parents and are numbered in importParents.
enum StudentColumn {
    StartDate = 31,
    OldSchool = 32,
    OldSchoolProvince = 33,
    OldSchoolClass = 34,
    OldGpa = 35,
    ClassText = 36,
    Room = 37,
    Pp1Set = 50,
    Pp1No = 51,
    Pp4No = 52,
};

// The education cells, all kept with the level of the student's class.
bool hasEducation(const QStringList &row)
{
    for (const int column :
         {StartDate, OldSchool, OldSchoolProvince, OldSchoolClass, OldGpa, Pp1Set, Pp1No, Pp4No})
        if (!isBlank(row.value(column)))
            return true;
    return false;
}

const QString NoClassProblem = QStringLiteral("ว่าง จึงไม่รู้ระดับชั้นที่จะจัดเก็บ");

} // namespace

// The education row is kept per level of the student's class: without a class there is none to
// write, and a row whose education cells hold something is refused rather than dropped.
TXLSThread::RowOutcome TXLSThread::importEducation(const QStringList &row)
{
    const QString code = row.value(Code);
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    // The reading has three outcomes: a value, a refusal with its problem, or neither for an empty
    // cell. The last two part ways below: an empty class is accepted when the education cells are
    // blank too.
    const auto schoolClass = Intake::schoolClass(row.value(ClassText));
    if (!schoolClass.value) {
        if (!schoolClass.refused() && !hasEducation(row))
            return RowOutcome::Stored; // nothing to store
        refuseRow(Intake::failedRowLine(code),
                  Intake::unreadKeyReason(columnTitle(ClassText),
                                          schoolClass.refused() ? schoolClass.problem : NoClassProblem));
        return RowOutcome::Refused;
    }
    const int level = schoolClass.value->curriculum;
    return writeGuarded(code, Intake::failedRowLine(code), [&] {
        // A student has one row per level, so an import after a move to the next level adds a row
        // and keeps the data of the earlier one.
        writeKeyed(
            QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
            {student, level}, [&](TargetRow &target, bool) {
                setIfTaken(target, QStringLiteral("PersonID"), student);
                setIfTaken(target, QStringLiteral("CurriculumID"), level);
                if (const auto start = m_intake.date(columnTitle(StartDate), row.value(StartDate)))
                    setCell(target, StartDate, QStringLiteral("StartDate"), *start);
                setTexts(target, row, {{OldSchool, "OldSchoolName"}});
                const auto province = lookupCell(row, OldSchoolProvince, [this](const QString &key) {
                    return lookup(
                        QStringLiteral("ProvinceID"),
                        QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"), {key});
                });
                if (province)
                    setCell(target, OldSchoolProvince, QStringLiteral("OldSchoolProvinceID"), *province);
                if (const auto lastClass =
                        m_intake.schoolClass(columnTitle(OldSchoolClass), row.value(OldSchoolClass)))
                    setCell(target, OldSchoolClass, QStringLiteral("OldSchoolClassID"), lastClass->classId);
                // the grade average is kept as typed, once it reads as a number
                if (m_intake.decimal(columnTitle(OldGpa), row.value(OldGpa)))
                    setCell(target, OldGpa, QStringLiteral("OldGPA"), row.value(OldGpa).trimmed());
                setTexts(target, row, {{Pp1Set, "PP1SET"}, {Pp1No, "PP1NO"}, {Pp4No, "PP4NO"}});
            });
    });
}

// The screen's year gets the student's class and room, created or updated; each earlier year of
// the level down to its first class is only added where the student has no row of that year, so
// that a yearly import never rewrites last year's rooms. An empty room cell is room 1; a room that
// cannot be read is not stored.
TXLSThread::RowOutcome TXLSThread::importClassRooms(const QStringList &row)
{
    const QString code = row.value(Code);
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    const auto schoolClass = Intake::schoolClass(row.value(ClassText));
    if (schoolClass.refused()) {
        refuseRow(Intake::failedRowLine(code),
                  Intake::unreadKeyReason(columnTitle(ClassText), schoolClass.problem));
        return RowOutcome::Refused;
    }
    if (!schoolClass.value)
        return RowOutcome::Stored; // no class, nothing to store
    const int years = schoolClass.value->yearsInCurriculum;
    const int classId = schoolClass.value->classId;
    const Intake::Reading<int> room = Intake::room(row.value(Room));
    const std::optional<int> roomId = room.refused() ? std::nullopt : std::optional(room.value.value_or(1));
    RowOutcome outcome = RowOutcome::Stored;
    // Steps back one year and one class at a time, which relies on the class ids of a level
    // following one another. With year 2560, class id 9 and yearsInCurriculum 3 it writes class 9
    // for 2560, then adds 8 for 2559 and 7 for 2558 where they are missing.
    for (int j = 0; j < years; ++j) {
        const int year = m_input.year - j;
        // Each year is written under its own guard, so a refused year does not stop the others;
        // one refusal is enough for the row to count as refused.
        const RowOutcome written = writeGuarded(code, Intake::failedRowLine(code), [&] {
            writeKeyed(
                QStringLiteral("RegTClassRoom"), {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")},
                {student, year},
                [&](TargetRow &target, bool) {
                    setIfTaken(target, QStringLiteral("AcademicYear"), year);
                    setIfTaken(target, QStringLiteral("PersonID"), student);
                    setIfTaken(target, QStringLiteral("ClassID"), classId - j);
                    // Noted for the first year only; otherwise one bad room cell would be logged
                    // again for each year.
                    if (j == 0)
                        m_intake.take(columnTitle(Room), room);
                    if (roomId)
                        setCell(target, Room, QStringLiteral("RoomID"), *roomId);
                },
                j > 0);
        });
        if (written == RowOutcome::Refused)
            outcome = RowOutcome::Refused;
    }
    return outcome;
}

// ---------------------------------------------------------------- parents

TXLSThread::RowOutcome TXLSThread::importParents(const QStringList &row)
{
    const QString code = row.value(Code);
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    // Each parent takes four columns from the first: prefix, first name, last name and citizen id.
    // For Father these are 38 to 41, stored as FatherPrefixID, FatherFirstName, FatherLastName and
    // FatherPID.
    const struct {
        int firstColumn;
        const char *prefix;
    } parents[] = {{38, "Father"}, {42, "Mother"}, {46, "Guardian"}};
    return writeGuarded(code, Intake::failedRowLine(code), [&] {
        writeKeyed(
            QStringLiteral("RegMStudent"), {QStringLiteral("PersonID")}, {student},
            [&](TargetRow &target, bool) {
                setIfTaken(target, QStringLiteral("PersonID"), student);
                for (const auto &parent : parents) {
                    const QString who = QString::fromLatin1(parent.prefix);
                    const int first = parent.firstColumn;
                    if (const auto prefix =
                            lookupCell(row, first, [this](const QString &key) { return prefixId(key); }))
                        setCell(target, first, who + QStringLiteral("PrefixID"), *prefix);
                    for (const auto &[offset, column] : {QPair<int, QString>(1, QStringLiteral("FirstName")),
                                                         QPair<int, QString>(2, QStringLiteral("LastName"))})
                        if (!row.value(first + offset).isEmpty())
                            setCell(target, first + offset, who + column, row.value(first + offset));
                    if (const auto id = m_intake.citizenId(columnTitle(first + 3), row.value(first + 3)))
                        setCell(target, first + 3, who + QStringLiteral("PID"), *id);
                }
            });
    });
}

// ---------------------------------------------------------------- transcripts

namespace
{

enum TranscriptColumn {
    Year = 0,
    Term = 1,
    SubjectCode = 2,
    SubjectName = 3,
    Credits = 4,
    SubjectType = 5,
    LearningArea = 6,
    SubGroup = 7,
    Hours = 8,
    WeekHours = 9,
    StudentCode = 10,
    Grade = 11,
    ReGrade = 12,
    ReStudyGrade = 13,
};

} // namespace

// A grade row: the subject of the student's curriculum in the row's year is created or updated
// (once for a run of rows of one subject), then the grade is written. A row without a subject
// code writes nothing; a row without a year it can read is refused.
TXLSThread::RowOutcome TXLSThread::importTranscript(const QStringList &row)
{
    const QString code = row.value(StudentCode);
    const QString gradeLine = QStringLiteral("รหัส ") + code + QStringLiteral(" จัดเก็บไม่ได้");
    const Intake::Reading<qint64> yearRead = Intake::wholeNumber(row.value(Year));
    // The year is part of the key of both the subject and the grade, so nothing can be written
    // without it.
    if (!yearRead.value) {
        refuseRow(gradeLine,
                  Intake::unreadKeyReason(columnTitle(Year),
                                          yearRead.refused() ? yearRead.problem : QStringLiteral("ว่าง")));
        return RowOutcome::Refused;
    }
    const int year = int(*yearRead.value);
    const QString student = personId(code);
    // The level comes from the student's class in the row's year, not in the screen's, so
    // RegTClassRoom needs a row for that year; importClassRooms adds earlier years as well. A
    // known student without one ends as NoPerson too.
    const QString curriculum =
        student.isEmpty()
            ? QString()
            : lookup(
                  QStringLiteral("CurriculumID"),
                  QStringLiteral("SELECT c.CurriculumID FROM RegTClassRoom r JOIN RegBClass c ON c.ClassID = "
                                 "r.ClassID WHERE r.PersonID = ? AND r.AcademicYear = ?"),
                  {student, year});
    if (curriculum.isEmpty())
        return RowOutcome::NoPerson;
    const QString subjectCode = row.value(SubjectCode);
    const QString subjectLine = QStringLiteral("รหัส ") + subjectCode + QStringLiteral(" จัดเก็บไม่ได้");
    if (isBlank(subjectCode)) {
        AddLog(subjectLine);
        m_lastSubject.clear();
        return RowOutcome::Refused;
    }
    // Used twice: before the write to learn whether the subject exists, and after it to fetch the
    // id of one just created.
    const auto findSubject = [&] {
        return lookup(
            QStringLiteral("SubjectID"),
            QStringLiteral("SELECT SubjectID FROM RegMSubject WHERE AcademicYear = ? AND SubjectCode = ? "
                           "AND CurriculumID = ?"),
            {year, subjectCode, curriculum});
    };
    QString subject = findSubject();
    // Consecutive rows of one subject write it once: for subjects A, A, B, A the writes happen on
    // the first, third and fourth row. The outcome of the write is not used here; what counts is
    // whether the subject can be found afterwards, so a grade can still go to a subject that
    // existed before.
    if (subject.isEmpty() || subject != m_lastSubject) {
        // the subject's cells are named by its code
        writeGuarded(subjectCode, subjectLine, [&] {
            writeKeyed(QStringLiteral("RegMSubject"),
                       {QStringLiteral("AcademicYear"), QStringLiteral("SubjectCode"),
                        QStringLiteral("CurriculumID")},
                       {year, subjectCode, curriculum},
                       [&](TargetRow &target, bool) { fillSubject(target, row, year, curriculum.toInt()); });
        });
        subject = findSubject();
    }
    m_lastSubject = subject;
    if (subject.isEmpty())
        return RowOutcome::Refused;

    // A term that is not a digit gives 0, which goes into the key as it is and does not refuse the
    // row.
    const int term = TranscriptRules::term(row.value(Term));
    return writeGuarded(code, gradeLine, [&] {
        writeKeyed(QStringLiteral("RegTTranscript"),
                   {QStringLiteral("AcademicYear"), QStringLiteral("TermID"), QStringLiteral("SubjectID"),
                    QStringLiteral("PersonID")},
                   {year, term, subject, student}, [&](TargetRow &target, bool) {
                       setIfTaken(target, QStringLiteral("AcademicYear"), year);
                       for (const auto &[column, name] :
                            {QPair<int, QString>(Grade, QStringLiteral("GradeID")),
                             QPair<int, QString>(ReGrade, QStringLiteral("ReGradeID")),
                             QPair<int, QString>(ReStudyGrade, QStringLiteral("ReStudyGradeID"))})
                           if (const auto grade = lookupCell(
                                   row, column, [this](const QString &key) { return gradeId(key); }))
                               setCell(target, column, name, *grade);
                       setIfTaken(target, QStringLiteral("PersonID"), student);
                       setIfTaken(target, QStringLiteral("SubjectID"), subject);
                       setIfTaken(target, QStringLiteral("TermID"), term);
                   });
    });
}

// The grades are read once a phase: a transcript workbook names the same few on every row.
QString TXLSThread::gradeId(const QString &name)
{
    // A name that was not found is kept too, with an empty id, so it is queried just once a phase
    // as well.
    const auto known = m_gradeIds.constFind(name);
    if (known != m_gradeIds.constEnd())
        return *known;
    const QString id = lookup(QStringLiteral("GradeID"),
                              QStringLiteral("SELECT GradeID FROM RegBGrade WHERE GradeName = ?"), {name});
    m_gradeIds.insert(name, id);
    return id;
}

void TXLSThread::fillSubject(TargetRow &target, const QStringList &row, int year, int curriculum)
{
    setIfTaken(target, QStringLiteral("AcademicYear"), year);
    setTexts(
        target, row,
        {{SubjectCode, "SubjectCode"}, {SubjectCode, "ReportSubjectCode"}, {SubjectName, "SubjectName"}});
    if (const auto weekHours = m_intake.decimal(columnTitle(WeekHours), row.value(WeekHours)))
        setCell(target, WeekHours, QStringLiteral("WeekHours"), *weekHours);
    const int area = TranscriptRules::learningArea(row.value(LearningArea));
    const QString subGroup = lookup(QStringLiteral("SubjectSubGroupID"),
                                    QStringLiteral("SELECT SubjectSubGroupID FROM RegBSubjectSubGroup WHERE "
                                                   "SubjectGroupID = ? AND SubjectSubGroupName = ?"),
                                    {area, row.value(SubGroup)});
    // Read directly instead of through m_intake.decimal, because creditsAndHours must tell an
    // empty cell from an unreadable one; the take() calls then note the problems of these
    // readings.
    const Intake::Reading<double> credits = Intake::decimal(row.value(Credits));
    const Intake::Reading<qint64> hours = Intake::wholeNumber(row.value(Hours));
    m_intake.take(columnTitle(Credits), credits);
    m_intake.take(columnTitle(Hours), hours);
    const TranscriptRules::CreditsAndHours figures = TranscriptRules::creditsAndHours(credits, hours);
    setIfTaken(target, QStringLiteral("CurriculumID"), curriculum);
    setIfTaken(target, QStringLiteral("SubjectTypeID"), TranscriptRules::subjectType(row.value(SubjectType)));
    setIfTaken(target, QStringLiteral("SubjectGroupID"), area);
    // When the sub-group is not found, the area's number times ten stands in: 30 for area 3, or 90
    // when no area was named.
    setIfTaken(target, QStringLiteral("SubjectSubGroupID"),
               subGroup.isEmpty() ? QVariant(area * 10) : QVariant(subGroup));
    if (figures.credits)
        setCell(target, Credits, QStringLiteral("Credits"), *figures.credits);
    if (figures.hours)
        setCell(target, Hours, QStringLiteral("SubjectHours"), *figures.hours);
}

// ---------------------------------------------------------------- national tests

QPair<QString, QString> TXLSThread::studentAndCurriculum(const QString &citizenId)
{
    // Returns both ids or neither, so the caller needs to test only one. The citizen id is looked
    // up among students alone, and the level is taken from the class of the screen's year.
    const QString student = lookup(
        QStringLiteral("PersonID"),
        QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 AND PID = ?"), {citizenId});
    if (student.isEmpty())
        return {};
    const QString curriculum =
        lookup(QStringLiteral("CurriculumID"),
               QStringLiteral("SELECT c.CurriculumID FROM RegTClassRoom r JOIN RegBClass c ON c.ClassID = "
                              "r.ClassID WHERE r.AcademicYear = ? AND r.PersonID = ?"),
               {m_input.year, student});
    if (curriculum.isEmpty())
        return {};
    return {student, curriculum};
}

// O-NET: the scores of the cells that have one, and the result text built from the row's scores
// as they then stand. B-NET: the remark of the four subjects, replacing the earlier one.
TXLSThread::RowOutcome TXLSThread::importNationalTest(const QStringList &row, bool onet)
{
    const QString code = row.value(0);
    const Intake::Reading<QString> citizenId = Intake::citizenId(code);
    if (!citizenId.value) {
        refuseRow(Intake::failedRowLine(code), Intake::unreadKeyReason(columnTitle(0), citizenId.problem));
        return RowOutcome::Refused;
    }
    const auto [student, curriculum] = studentAndCurriculum(*citizenId.value);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    // The order carries meaning twice: entry i is read from sheet column i + 1, and the first
    // eight entries fill ONetScores by position. A change here must be matched in the template and
    // in that struct.
    static const QStringList scoreColumns = {
        QStringLiteral("ThaiScore"),   QStringLiteral("MathScore"),   QStringLiteral("ScienceScore"),
        QStringLiteral("SocialScore"), QStringLiteral("HealthScore"), QStringLiteral("ArtScore"),
        QStringLiteral("JobScore"),    QStringLiteral("EngScore"),    QStringLiteral("ONetGPA")};
    return writeGuarded(code, Intake::failedRowLine(code), [&] {
        writeKeyed(
            QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
            {student, curriculum}, [&](TargetRow &target, bool exists) {
                setIfTaken(target, QStringLiteral("PersonID"), student);
                setIfTaken(target, QStringLiteral("CurriculumID"), curriculum);
                if (!onet) {
                    // B-NET writes just the remark, built anew even from empty cells, which show
                    // as "00"; the scores below belong to O-NET.
                    setIfTaken(target, QStringLiteral("Remark"),
                               NationalTestText::bnetRemark(curriculum.toInt(), row.value(1), row.value(2),
                                                            row.value(3), row.value(4)));
                    return;
                }
                QVector<NationalTestText::Score> scores(scoreColumns.size());
                // Stored scores are the starting point, so a sheet with some of the subjects still
                // yields a text that includes the earlier ones. NULL stays an empty score and is
                // not taken for 0, since nationResult chooses its layout by which scores are
                // missing.
                if (exists) {
                    QSqlQuery stored = m_target->exec(
                        QStringLiteral("SELECT %1 FROM RegTEducation WHERE PersonID = :person AND "
                                       "CurriculumID = :curriculum")
                            .arg(scoreColumns.join(QStringLiteral(", "))),
                        {{QStringLiteral("person"), student}, {QStringLiteral("curriculum"), curriculum}});
                    if (stored.next())
                        for (int i = 0; i < scoreColumns.size(); ++i)
                            if (!stored.value(i).isNull())
                                scores[i] = stored.value(i).toDouble();
                }
                for (int i = 0; i < scoreColumns.size(); ++i) {
                    const int column = i + 1;
                    const auto score = m_intake.decimal(columnTitle(column), row.value(column));
                    // A score counts for the text only when the column took it, so the text agrees
                    // with what is stored.
                    if (score && setCell(target, column, scoreColumns[i], *score))
                        scores[i] = *score;
                }
                const NationalTestText::ONetScores onetScores = {scores[0], scores[1], scores[2], scores[3],
                                                                 scores[4], scores[5], scores[6], scores[7]};
                // Without a single subject score there is no new text, and an earlier one is left
                // as it is. The ninth value, ONetGPA, has no part in this.
                if (const auto text = NationalTestText::nationResult(curriculum.toInt(), onetScores))
                    setIfTaken(target, QStringLiteral("NationResult"), *text);
            });
    });
}
