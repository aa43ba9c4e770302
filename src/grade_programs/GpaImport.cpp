/*
 * Copies one chosen Access database into the school's own database on a worker thread. Work opens
 * a temporary SQLite copy of the source, then the target, and runs three phases in order:
 * students, grades, school. The phases share one TargetWriter, one Batch at a time and caches that
 * last for the run. A row goes through writeStep or writeKnown, which find its key, let a callback
 * fill it, add the stamp and store it as one statement, so a refused row costs only itself. The
 * static functions at the end turn source codes into target numbers without a database.
 */
#include "grade_programs/GpaImport.h"
#include "grade_programs/GpaLinkedTables.h"

#include "core/data/DataModule.h"
#include "grade_programs/GpaSourceRow.h"
#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/TargetWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

const QString TGPAThread::JobName = QStringLiteral("gpa-import");

// The user, year and term are copied from dm here, so a change made there while the import runs
// does not reach rows already under way.
TGPAThread::TGPAThread(TDM &dm, const QString &sourceFile, std::shared_ptr<JobProgress> progress)
    : Worker(std::move(progress)), m_dm(dm), m_file(sourceFile), m_userId(dm.UserID),
      m_academicYear(dm.AcademicYear), m_term(dm.Term)
{
    // before waiting for the user, what the open batch wrote is committed
    CommitHook = [this] {
        // No batch exists before the first phase or between two phases, so the hook has to accept
        // a null one.
        if (m_batch)
            m_batch->commitNow();
    };
}

TGPAThread::~TGPAThread()
{
    closeConnections();
}

QString TGPAThread::EndText()
{
    return QStringLiteral("การโอนสิ้นสุด");
}

QString TGPAThread::FailedText()
{
    return QStringLiteral("การโอนหยุดลงเพราะเกิดข้อผิดพลาด");
}

QString TGPAThread::OpenFailedText()
{
    return QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูลดังกล่าวได้");
}

// One list serves three uses: what the default ReadSource converts, what takeLinkedTables looks
// for and what openSource requires.
const QStringList &TGPAThread::SourceTables()
{
    static const QStringList tables = {QStringLiteral("STUDENT"), QStringLiteral("SBRANCH"),
                                       QStringLiteral("MASTER"),  QStringLiteral("SUBJECT"),
                                       QStringLiteral("SCHOOL"),  QStringLiteral("DEPART")};
    return tables;
}

const QStringList &TGPAThread::SchoolTables()
{
    static const QStringList tables = {QStringLiteral("SCHOOL"), QStringLiteral("DEPART")};
    return tables;
}

QString TGPAThread::notAccessText(const QString &file)
{
    const QFileInfo info(file);
    return info.size() == 0 ? QStringLiteral("แฟ้ม %1 เป็นแฟ้มว่าง (0 ไบต์) ไม่ใช่แฟ้ม Access").arg(info.fileName())
                            : QStringLiteral("แฟ้ม %1 ไม่ใช่แฟ้ม Access").arg(info.fileName());
}

QString TGPAThread::failedStatus() const
{
    return FailedText();
}

// The order matters: the batch commits while the target is still there, and the source connection
// lets go of the SQLite file before its directory is deleted. Work and the destructor both come
// here; a second call finds the pointers already null.
void TGPAThread::closeConnections()
{
    m_batch.reset();
    m_writer.reset();
    m_source.reset();
    m_copyDir.reset(); // removes the copy
    Worker::closeConnections();
}

void TGPAThread::Work()
{
    // The total runs to 200 because the phases start at 0, 100 and 200: students and grades have a
    // hundred each, and the school phase starts with the total already full.
    setTotalMax(200);
    setStatus(0, QStringLiteral("กำลังเปิดแฟ้มข้อมูล"));
    // The source is checked first, so a file that cannot be used ends the run before the target is
    // opened.
    if (!openSource()) {
        fail(OpenFailedText());
        closeConnections();
        return;
    }
    if (!openTarget(*m_dm.DBConnection)) {
        fail(FailedText());
        closeConnections();
        return;
    }
    runPhases();
    closeConnections();
    // The school phase changed the code and name the exports use.
    TDM *dm = &m_dm;
    // This is reached after a failed phase too, since rows stored before the failure stay. The
    // call holds the TDM pointer and not this, so it needs nothing from the worker.
    Worker::OnUiThread([dm] { dm->LoadSchoolSettings(); });
}

// Each check relies on the one before: the file exists, it converts, the copy opens, linked tables
// are filled in, and the needed tables are present. A false return leaves members partly set; Work
// then calls closeConnections to release them.
bool TGPAThread::openSource()
{
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile()) {
        AddLog(QStringLiteral("ไม่พบแฟ้ม ") + m_file);
        return false;
    }
    m_copyDir = std::make_unique<QTemporaryDir>();
    if (!m_copyDir->isValid())
        return false;
    const QString copy = m_copyDir->filePath(QStringLiteral("gpa.db"));
    const AccessCopy::Result result = ReadSource(m_file, copy);
    if (!result.ok) {
        AddLog(result.notAccess   ? notAccessText(m_file)
               : result.encrypted ? QStringLiteral("แฟ้มนี้มีรหัสผ่าน (encrypted) จึงอ่านไม่ได้")
                                  : result.error);
        return false;
    }
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SQLite;
    settings.databaseFile = copy;
    try {
        m_source = std::make_unique<DbConnection>(settings);
        m_source->open();
    } catch (const DatabaseError &error) {
        AddLog(error.message());
        return false;
    }
    // This has to come before the check for missing tables, because a table that is only a link in
    // the chosen file gets its rows in the copy here.
    if (!takeLinkedTables())
        return false;
    // All missing names are gathered for a single log line. SCHOOL and DEPART are passed over, so
    // a source without them still gets as far as the phases.
    QStringList missing;
    for (const QString &table : SourceTables())
        if (!SchoolTables().contains(table) && !m_source->tableInfo(table))
            missing << table;
    if (!missing.isEmpty()) {
        AddLog(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรม GPA: ไม่พบตาราง %2")
                   .arg(QFileInfo(m_file).fileName(), missing.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

// The linked files are read with the same ReadSource as the chosen file, so a reader set by a test
// covers both. The directory handed over is the temporary one, so what is put there goes when
// closeConnections removes it.
bool TGPAThread::takeLinkedTables()
{
    GpaLinkedTables linked(*m_source, m_file, m_copyDir->path(), ReadSource,
                           [this](const QString &line) { AddLog(line); });
    return linked.take(SourceTables());
}

void TGPAThread::runPhases()
{
    struct Step {
        int total;
        QString text;
        void (TGPAThread::*run)();
    };
    const Step steps[] = {
        {0, QStringLiteral("กำลังโอนแฟ้มประวัตินักเรียน"), &TGPAThread::ImportStudents},
        {100, QStringLiteral("กำลังโอนแฟ้มผลการเรียน"), &TGPAThread::ImportGrades},
        {200, QStringLiteral("กำลังโอนแฟ้มสถานศึกษา"), &TGPAThread::ImportSchool},
    };
    m_writer = std::make_unique<TargetWriter>(*m_target);
    for (const Step &step : steps) {
        setStatus(step.total, step.text);
        // m_batch is null at this point, so a wait here does not keep a batch open.
        pause();
        try {
            // Each phase has a batch of its own, so a phase that fails cannot take back what an
            // earlier one stored. The failure also ends the loop: later phases do not run.
            m_batch = std::make_unique<Batch>(*m_target, BatchSize);
            (this->*step.run)();
            m_batch.reset(); // commits
        } catch (const std::exception &error) {
            m_batch.reset(); // the rows posted so far stay
            AddLog(step.text + QStringLiteral(": ") + QString::fromStdString(error.what()));
            fail(FailedText());
            return;
        }
    }
    setStatus(200, EndText());
}

// Maps a phase's position onto its hundred of the total: position 50 of 200 with base 100 gives
// 100 + 25 = 125. With a max of 0 the total stays as it was, which avoids a division by zero.
void TGPAThread::setPhaseProgress(int position, int max, int totalBase)
{
    progress()->update([&](JobSnapshot &state) {
        state.phaseMax = max;
        state.phasePosition = position;
        if (max > 0)
            state.totalPosition = totalBase + int(position * 100.0 / max);
    });
}

// ---------------------------------------------------------------- the shared operations

QString TGPAThread::stamp() const
{
    // Reading the local time costs a look at the time zone: once per half second is enough.
    if (m_rowStamp.isEmpty() || m_rowStampAge.elapsed() >= 500) {
        m_rowStamp = Now().toString(QStringLiteral("yyyyMMddHHmmss"));
        m_rowStampAge.start();
    }
    return m_rowStamp;
}

// The cache key is the statement and its values joined by the control character 0x1f, so the
// values "1", "23" and "12", "3" do not share an entry. An empty result is cached as well, so a
// lookup of something this run may add has to pass cached as false.
QString TGPAThread::LookupValue(const QString &column, const QString &sql, const QVariantList &params,
                                bool cached)
{
    QString key;
    if (cached) {
        key = sql;
        for (const QVariant &value : params)
            key += QChar(0x1f) + value.toString();
        const auto it = m_lookups.constFind(key);
        if (it != m_lookups.constEnd())
            return *it;
    }
    const QString value = m_writer->lookupValue(column, sql, params);
    if (cached)
        m_lookups.insert(key, value);
    return value;
}

// Not cached, because a person absent at one call may be stored by a later step of the same run.
// The PersonTypeID condition keeps an equal code of another person type from matching.
QString TGPAThread::personId(const QString &code)
{
    return LookupValue(
        QStringLiteral("PersonID"),
        QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = 0 AND PersonCode = ?"), {code},
        false);
}

// The new id is the highest one plus one; in an empty table the lookup gives no number, toInt
// returns 0 and the first id is 1. The maximum is read afresh each time because every insert moves
// it.
void TGPAThread::AddCause(const QString &name)
{
    const int id = LookupValue(QStringLiteral("MaxCauseID"),
                               QStringLiteral("SELECT MAX(CauseID) AS MaxCauseID FROM RegBCause"), {}, false)
                       .toInt() +
                   1;
    m_target->exec(QStringLiteral("INSERT INTO RegBCause (CauseID, CauseName) VALUES (:id, :name)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

void TGPAThread::AddMajor(const QString &name)
{
    const int id = LookupValue(QStringLiteral("MaxMajorID"),
                               QStringLiteral("SELECT MAX(MajorID) AS MaxMajorID FROM RegBMajor"), {}, false)
                       .toInt() +
                   1;
    m_target->exec(
        QStringLiteral("INSERT INTO RegBMajor (MajorID, MajorName, MajorSName) VALUES (:id, :name, '-')"),
        {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

// An empty id in the cache is final only for a caller without add; a caller with add goes on to
// search and insert. The row is added under the same lookupKey form that is searched, so the
// second search can find it and a repeat of the name does not add another row.
QString TGPAThread::namedId(const QString &table, const QString &idColumn, const QString &nameColumn,
                            const QString &name, void (TGPAThread::*add)(const QString &))
{
    const QString key = table + QChar(0x1f) + name;
    const auto known = m_named.constFind(key);
    if (known != m_named.constEnd() && (!known->isEmpty() || !add))
        return *known;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(TargetWriter::quoted(idColumn), TargetWriter::quoted(table),
                                 TargetWriter::quoted(nameColumn));
    const QString searched = Intake::lookupKey(name);
    QString id = LookupValue(idColumn, sql, {searched}, false);
    if (id.isEmpty() && add) {
        (this->*add)(searched);
        id = LookupValue(idColumn, sql, {searched}, false);
    }
    m_named.insert(key, id);
    return id;
}

// Passes no add function, so a name the code table lacks is not inserted, and its empty id is
// remembered for the rest of the run.
std::optional<QString> TGPAThread::codeId(const QString &sourceColumn, const QString &text,
                                          const QString &table, const QString &idColumn,
                                          const QString &nameColumn)
{
    return m_intake.lookup(sourceColumn, text, [&](const QString &key) {
        return namedId(table, idColumn, nameColumn, key, nullptr);
    });
}

// Goes from province to district to tambon, because the same name can occur under several parents.
// The first level not found ends the search and leaves the levels below it empty, so a row can
// have a province without a district.
TGPAThread::Place TGPAThread::place(const SourceRow &row, const QString &tambon, const QString &district,
                                    const QString &province)
{
    // A name is looked for within its parent only: under a parent not found it is not said again.
    const auto within = [this](const QString &column, const QString &sql, const QString &parent) {
        // The lambda is called after within has returned, so it holds copies of the column,
        // statement and parent. An empty parent stands for the province statement, which has one
        // placeholder instead of two.
        return [this, column, sql, parent](const QString &key) {
            return parent.isEmpty() ? LookupValue(column, sql, {key})
                                    : LookupValue(column, sql, {key, parent.toInt()});
        };
    };
    Place found;
    found.province =
        m_intake
            .lookup(province, row.text(province),
                    within(QStringLiteral("ProvinceID"),
                           QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"),
                           QString()))
            .value_or(QString());
    if (found.province.isEmpty())
        return found;
    found.district =
        m_intake
            .lookup(
                district, row.text(district),
                within(QStringLiteral("DistrictID"),
                       QStringLiteral(
                           "SELECT DistrictID FROM ComBDistrict WHERE DistrictName = ? AND ProvinceID = ?"),
                       found.province))
            .value_or(QString());
    if (found.district.isEmpty())
        return found;
    found.tambon =
        m_intake
            .lookup(tambon, row.text(tambon),
                    within(QStringLiteral("TambonID"),
                           QStringLiteral(
                               "SELECT TambonID FROM ComBTambon WHERE TambonName = ? AND DistrictID = ?"),
                           found.district))
            .value_or(QString());
    return found;
}

// Returns the key values of the row that matches the given columns, or an empty list when there is
// none, which writeKnown takes as a new row. keyColumns is an output: the table's own key or, for
// a table without one, the search columns.
QVariantList TGPAThread::findKey(const QString &table, const QStringList &columns, const QVariantList &values,
                                 QStringList &keyColumns)
{
    const TableInfo *info = tableOf(table);
    if (!info)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง ") + table);
    const QString id = table + QLatin1Char('|') + columns.join(QLatin1Char('|'));
    auto it = m_selection.find(id);
    if (it == m_selection.end())
        it = m_selection.insert(id, m_writer->selection(*info, columns, keyColumns));
    else
        keyColumns = info->keyColumns.isEmpty() ? columns : info->keyColumns;
    QVariantList key;
    m_writer->findRow(*it, int(keyColumns.size()), values, key);
    return key;
}

const TableInfo *TGPAThread::tableOf(const QString &name)
{
    auto known = m_tables.constFind(name);
    if (known == m_tables.constEnd())
        known = m_tables.insert(name, m_writer->table(name));
    return *known;
}

// value runs inside the try, so a DatabaseError from reading the source skips this one column just
// as one from setting it does. An empty optional leaves the column unset, while a null QVariant
// inside it is passed on to row.set.
void TGPAThread::put(TargetRow &row, const QString &column, const std::function<Value()> &value)
{
    try {
        const Value given = value();
        if (given)
            row.set(column, *given);
    } catch (const ValueTooLongError &) {
        throw; // refuses the row: a code or name cut or left out would be lost without a word
    } catch (const DatabaseError &) {
        // a value the column cannot take, or a source column that is missing: skipped
    }
}

void TGPAThread::put(TargetRow &row, const QString &column, const QVariant &value)
{
    try {
        row.set(column, value);
    } catch (const ValueTooLongError &) {
        throw;
    } catch (const DatabaseError &) {
        // a value the column cannot take: skipped
    }
}

QString TGPAThread::stepFailedLine(const QString &stepText, const QString &code)
{
    return stepText + code + QStringLiteral(" จัดเก็บไม่ได้");
}

bool TGPAThread::writeStep(const QString &table, const QStringList &keyColumns, const QVariantList &keyValues,
                           const std::function<void(TargetRow &row, bool isNew, QString &refusal)> &set,
                           const QString &stepText, const QString &code)
{
    QStringList rowKeyColumns;
    const QVariantList key = findKey(table, keyColumns, keyValues, rowKeyColumns);
    return writeKnown(table, rowKeyColumns, key, set, stepText, code);
}

// The set callback learns from the empty key that the row is new, and can refuse it by filling
// refusal. Only then is the stamp added and the statement run. On every path the intake's lines
// are taken, so those of one row do not turn up under the next: logged when the row is stored,
// dropped when it is refused.
bool TGPAThread::writeKnown(const QString &table, const QStringList &rowKeyColumns, const QVariantList &key,
                            const std::function<void(TargetRow &row, bool isNew, QString &refusal)> &set,
                            const QString &stepText, const QString &code)
{
    const auto refused = [&](const QString &reason) {
        m_intake.takeLines(); // the row is told by its failed-row line
        AddRefusedRow(stepFailedLine(stepText, code), reason);
    };
    TargetRow row;
    row.table = tableOf(table);
    QString refusal;
    try {
        set(row, key.isEmpty(), refusal);
    } catch (const ValueTooLongError &error) {
        refusal = error.message();
    }
    if (!refusal.isEmpty()) {
        refused(refusal);
        return false;
    }
    put(row, QStringLiteral("Version"), [this] { return stamp(); });
    put(row, QStringLiteral("UserID"), [this] { return m_userId; });
    const bool stored = m_batch->statementRow([&] { m_writer->writeRow(row, rowKeyColumns, key); },
                                              [&](const DatabaseError &error) { refusal = error.message(); });
    if (!stored) {
        refused(refusal);
        return false;
    }
    for (const QString &line : m_intake.takeLines())
        AddLog(line);
    return true;
}

// ---------------------------------------------------------------- the generated citizen id

QString TGPAThread::generatedPid()
{
    // An id is ten clock digits and a three-digit count: the first at 14:07:09 on 3 May is
    // 0503140709000, the next ends in 001. The stamp has no year, so an id from an earlier year
    // can come round again, which the search in ComMPerson catches. m_generated covers ids handed
    // out but not yet stored. A clash uses up its count and the loop tries the next.
    for (;;) {
        QString now = Now().toString(QStringLiteral("MMddHHmmss"));
        if (now != m_idStamp) {
            m_idStamp = now;
            m_idCount = 0;
        }
        if (m_idCount > 999) { // this second's ids are used up: wait for the next
            QThread::msleep(20);
            continue;
        }
        const QString id = now + QStringLiteral("%1").arg(m_idCount++, 3, 10, QLatin1Char('0'));
        if (m_generated.contains(id))
            continue;
        m_generated.insert(id);
        if (m_writer &&
            !LookupValue(QStringLiteral("PersonID"),
                         QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PID = ?"), {id}, false)
                 .isEmpty())
            continue;
        return id;
    }
}

// ---------------------------------------------------------------- the mapping rules

int TGPAThread::genderId(const QString &sex)
{
    return sex.trimmed() == QLatin1String("2") ? 1 : 0;
}

// "ม.1" gives 10 and "ม.3" gives 12, the same as a text without a final digit. The test below 128
// leaves out Thai digits, which isDigit also accepts.
int TGPAThread::oldSchoolClassId(const QString &roomPre)
{
    const QString room = roomPre.trimmed();
    if (!room.isEmpty() && room.back().isDigit() && room.back().unicode() < 128)
        return 9 + room.back().digitValue();
    return 12;
}

// The id is the position in the list plus one, so the order of the names must not change. indexOf
// returns -1 for an unknown name, which makes 0. The match is exact, spaces included.
int TGPAThread::fixedMajorId(const QString &name)
{
    static const QStringList names = {QStringLiteral("วิทย์-คณิต"),      QStringLiteral("อังกฤษ-คณิต"),
                                      QStringLiteral("อังกฤษ-ฝรั่งเศส"), QStringLiteral("อังกฤษ-เยอรมัน"),
                                      QStringLiteral("อังกฤษ-ภาษา"),   QStringLiteral("อังกฤษ-ญี่ปุ่น")};
    return int(names.indexOf(name)) + 1;
}

// Whichever of credits and hours is missing is worked out from the other at 40 hours a credit: 60
// hours alone give 1.5 credits, and 1.5 credits alone give 60 hours. When both are given they are
// kept as they are, even if they disagree; with neither, both stay 0.
TGPAThread::SubjectNumbers TGPAThread::subjectNumbers(std::optional<double> credit,
                                                      std::optional<qint64> hour, const QString &courseId,
                                                      const QString &typeId, const QString &groupId)
{
    SubjectNumbers numbers;
    if (credit)
        numbers.credits = *credit;
    else if (hour)
        numbers.credits = double(*hour) / 40.0;
    if (hour)
        numbers.hours = int(*hour);
    else if (credit)
        // a small margin keeps 1.15 × 40 at 46 where the binary product is 45.999…
        numbers.hours = int(*credit * 40.0 + 1e-9);
    // The type is the second character of the code; without an ASCII digit there it counts as 3.
    // Course 02 then turns 3 into 2 and 4 into 9, while other courses turn 3 into 9 and keep 4.
    int type =
        typeId.size() > 1 && typeId[1].isDigit() && typeId[1].unicode() < 128 ? typeId[1].digitValue() : 3;
    if (courseId == QLatin1String("02")) {
        if (type == 4)
            type = 9;
        else if (type == 3)
            type = 2;
    } else if (type == 3)
        type = 9;
    numbers.typeId = type;
    // the group is a code of the GPA program: anything but 1 to 9 is group 9
    const qint64 group = Intake::wholeNumber(groupId).value.value_or(0);
    // Type 9 forces group 9 whatever the group code says, so the type has to be settled first. The
    // range is checked before the qint64 is narrowed to int.
    numbers.groupId = group < 1 || group > 9 || type == 9 ? 9 : int(group);
    return numbers;
}

// Reads the second character of the grade: 1, 2 and 3 become 2, 3 and 4. A 0, a digit above 3 or
// no digit at all gives 0, so the number 1 is never returned.
int TGPAThread::assessment(const QString &grade)
{
    int a = grade.size() > 1 && grade[1].isDigit() && grade[1].unicode() < 128 ? grade[1].digitValue() : 0;
    if (a > 0)
        ++a;
    return a > 4 ? 0 : a;
}

// Only one leading word is removed and nothing is trimmed, so a space after the word stays at the
// front of the name.
QString TGPAThread::schoolName(const QString &name)
{
    static const QString word = QStringLiteral("โรงเรียน");
    return name.startsWith(word) ? name.mid(word.size()) : name;
}
