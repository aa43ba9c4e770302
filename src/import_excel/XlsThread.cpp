#include "import_excel/XlsThread.h"

#include "core/data/DataModule.h"
#include "import_excel/CellRules.h"
#include "import_excel/NationalTestText.h"
#include "import_excel/TranscriptRules.h"
#include "platform/dataset/Batch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/dataset/TargetWriter.h"
#include "platform/formats/XlsReader.h"
#include "platform/intake/SchoolTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlQuery>

namespace
{

constexpr int OverallMax = 100;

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

// Sets one column; a value of another type leaves it as it is, the row goes on. A text longer than
// the column refuses the row (ValueTooLongError): cut or left out, a name or a phone would be lost
// without a word.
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

} // namespace

void LoadedRows::publish(std::shared_ptr<const ImportRows> rows)
{
    QMutexLocker locker(&m_lock);
    m_rows = std::move(rows);
}

std::shared_ptr<const ImportRows> LoadedRows::rows() const
{
    QMutexLocker locker(&m_lock);
    return m_rows;
}

const QString TXLSThread::JobName = QStringLiteral("excel-import");

TXLSThread::TXLSThread(const XlsImportInput &input, TDM &dm, std::shared_ptr<LoadedRows> shown)
    : m_input(input), m_dm(dm), m_userId(dm.UserID), m_shown(std::move(shown))
{
    // before waiting for the user, what the phase wrote is committed
    CommitHook = [this] {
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
    m_batch.reset();
    m_writer.reset();
    Worker::closeConnections();
}

void TXLSThread::Work()
{
    setTotalMax(OverallMax);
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
        const int start = i * OverallMax / phases.size();
        progress()->update([start](JobSnapshot &state) { state.totalPosition = start; });
        setStatus(0, XlsImportKinds::statusText(phases[i]));
        pause();
        runPhase(phases[i], i + 1, phases.size());
    }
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
    m_rows = rows;
    if (m_shown)
        m_shown->publish(m_rows);
    return true;
}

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
    for (int r = 1; r < rowCount; ++r) {
        const int overall = start + ((r * 100 + 100) / rowCount) / phaseCount;
        progress()->update([r, overall](JobSnapshot &state) {
            state.phasePosition = r;
            state.totalPosition = overall;
        });
        if (BeforeRow)
            BeforeRow(r);
        switch (importRow(phase, m_rows->at(r))) {
        case RowOutcome::Stored:
            ++counts.stored;
            break;
        case RowOutcome::Refused:
            ++counts.refused;
            break;
        case RowOutcome::NoPerson:
            ++counts.noPerson;
            break;
        case RowOutcome::Skipped:
            break;
        }
    }
    m_batch->commitNow();
    m_batch.reset();
    AddLog(CountText(counts.stored, counts.refused, counts.noPerson));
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

QString TXLSThread::failedRowLine(const QString &key)
{
    return QStringLiteral("รหัส") + key + QStringLiteral(" จัดเก็บไม่ได้");
}

TXLSThread::RowOutcome TXLSThread::writeGuarded(const QString &failedLine, const std::function<void()> &write)
{
    m_notes.clear();
    const bool stored =
        m_batch->row(write, [&](const DatabaseError &error) { logRefusal(failedLine, error); });
    // the cells of a refused row are told by its failed line
    if (stored)
        for (const QString &note : std::as_const(m_notes))
            AddLog(note);
    m_notes.clear();
    return stored ? RowOutcome::Stored : RowOutcome::Refused;
}

QString TXLSThread::columnTitle(int column) const
{
    return m_rows->value(0).value(column);
}

void TXLSThread::noteUnread(bool read, const QStringList &row, int column, CellLine line)
{
    const QString cell = row.value(column);
    if (!read && !cell.trimmed().isEmpty())
        m_notes << line(rowCode(row), columnTitle(column), cell);
}

QString TXLSThread::matched(const QStringList &row, int column, const QString &id)
{
    noteUnread(!id.isEmpty(), row, column, &SchoolTexts::unmatchedLine);
    return id;
}

std::optional<QDate> TXLSThread::dateCell(const QStringList &row, int column)
{
    const auto date = CellRules::dayMonthYear(row.value(column));
    noteUnread(date.has_value(), row, column, &SchoolTexts::notADateLine);
    return date;
}

std::optional<QString> TXLSThread::citizenIdCell(const QStringList &row, int column)
{
    const auto id = SchoolTexts::citizenId(row.value(column));
    noteUnread(id.has_value(), row, column, &SchoolTexts::unmatchedLine);
    return id;
}

QString TXLSThread::rowCode(const QStringList &row) const
{
    return row.value(m_input.kind == XlsImportKind::Transcripts ? 10 : 0);
}

void TXLSThread::logRefusal(const QString &failedLine, const DatabaseError &error)
{
    AddLog(failedLine);
    const QString message = error.message();
    progress()->update([&message](JobSnapshot &state) { state.log << QStringLiteral("  ") + message; });
    if (m_refusalShown || !FirstRefusal || !QCoreApplication::instance())
        return;
    m_refusalShown = true;
    // shown on the user-interface thread while the worker goes on
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [show = FirstRefusal, message] { show(message); },
        Qt::QueuedConnection);
}

QString TXLSThread::lookup(const QString &column, const QString &sql, const QVariantList &params)
{
    return m_writer->lookupValue(column, sql, params);
}

QString TXLSThread::prefixId(const QString &cell)
{
    const QString key = SchoolTexts::lookupKey(cell);
    return lookup(QStringLiteral("PrefixID"),
                  QStringLiteral("SELECT PrefixID FROM ComBPrefix WHERE PrefixName = ? OR PrefixSName = ?"),
                  {key, key});
}

QString TXLSThread::versionText() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

int TXLSThread::personType() const
{
    return m_input.kind == XlsImportKind::Teachers ? 1 : 0;
}

QString TXLSThread::personId(const QString &code)
{
    return lookup(QStringLiteral("PersonID"),
                  QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = ? AND PersonCode = ?"),
                  {personType(), code});
}

void TXLSThread::writeKeyed(const QString &tableName, const QStringList &columns, const QVariantList &values,
                            const std::function<void(TargetRow &, bool)> &fill, bool onlyNew)
{
    const TableInfo *table = m_writer->table(tableName);
    // a table the layout lacks is still selected by the names given, so that its failure is logged
    // as any other target that cannot be opened
    TableInfo unknown;
    unknown.name = tableName;
    QStringList keyColumns;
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
    if (exists && onlyNew)
        return;
    TargetRow target{table, {}};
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
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const int personType = this->personType();
    return writeGuarded(failedRowLine(code), [&] {
        writeKeyed(QStringLiteral("ComMPerson"),
                   {QStringLiteral("PersonTypeID"), QStringLiteral("PersonCode")}, {personType, code},
                   [&](TargetRow &target, bool) { fillPerson(target, row, personType); });
    });
}

void TXLSThread::fillPerson(TargetRow &target, const QStringList &row, int personType)
{
    const QString code = row.value(Code);
    setIfTaken(target, QStringLiteral("PersonTypeID"), personType);
    setIfTaken(target, QStringLiteral("PersonCode"), code);
    const QString prefix = matched(row, Prefix, prefixId(row.value(Prefix)));
    if (!prefix.isEmpty())
        setIfTaken(target, QStringLiteral("PrefixID"), prefix);
    setIfTaken(target, QStringLiteral("FirstName"), row.value(FirstName));
    setIfTaken(target, QStringLiteral("LastName"), row.value(LastName));
    if (const auto id = citizenIdCell(row, CitizenId))
        setIfTaken(target, QStringLiteral("PID"), *id);
    const auto gender = SchoolTexts::genderId(row.value(Gender));
    matched(row, Gender, gender ? QString::number(*gender) : QString());
    if (gender)
        setIfTaken(target, QStringLiteral("GenderID"), *gender);
    const struct {
        int column;
        const char *table, *nameColumn, *idColumn;
    } references[] = {{Nation, "ComBNation", "NationName", "NationID"},
                      {Lineage, "ComBLineage", "LineageName", "LineageID"},
                      {Religion, "ComBReligion", "ReligionName", "ReligionID"}};
    for (const auto &reference : references) {
        const QString idColumn = QString::fromLatin1(reference.idColumn);
        const QString value = matched(row, reference.column,
                                      lookup(idColumn,
                                             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                 .arg(idColumn, QString::fromLatin1(reference.table),
                                                      QString::fromLatin1(reference.nameColumn)),
                                             {SchoolTexts::lookupKey(row.value(reference.column))}));
        if (!value.isEmpty())
            setIfTaken(target, idColumn, value);
    }
    if (const auto born = dateCell(row, BirthDate))
        setIfTaken(target, QStringLiteral("BirthDate"), *born);
    const QString bloodKey = SchoolTexts::lookupKey(row.value(Blood));
    const QString blood = matched(
        row, Blood,
        lookup(QStringLiteral("BloodID"),
               QStringLiteral("SELECT BloodID FROM ComBBlood WHERE BloodName = ? OR BloodNameEng = ?"),
               {bloodKey, bloodKey.toUpper()}));
    if (!blood.isEmpty())
        setIfTaken(target, QStringLiteral("BloodID"), blood);
}

// ---------------------------------------------------------------- addresses

namespace
{

// The columns of one address (registered or current) in the sheet and in ComMAddress.
struct AddressColumns {
    QVector<QPair<int, const char *>> before; // texts before the geography
    int province, district, tambon;
    const char *provinceId, *districtId, *tambonId;
    QVector<QPair<int, const char *>> after; // texts after it
};

const AddressColumns RegisteredAddress = {
    {{11, "RHomeCode"}, {12, "RHomeNo"}, {13, "RGroupNo"}, {14, "RSoi"}, {15, "RRoad"}},
    18,
    17,
    16,
    "RProvinceID",
    "RDistrictID",
    "RTambonID",
    {{19, "RPostCode"}}};

const AddressColumns CurrentAddress = {{{20, "HomeNo"}, {21, "GroupNo"}, {22, "Soi"}, {23, "Road"}},
                                       26,
                                       25,
                                       24,
                                       "ProvinceID",
                                       "DistrictID",
                                       "TambonID",
                                       {{27, "PostCode"}, {28, "Tel"}, {29, "Mobile"}, {30, "Email"}}};

void setTexts(TargetRow &target, const QStringList &row, const QVector<QPair<int, const char *>> &columns)
{
    for (const auto &[column, name] : columns)
        if (!row.value(column).isEmpty())
            setIfTaken(target, QString::fromLatin1(name), row.value(column));
}

using Lookup = std::function<QString(const QString &column, const QString &sql, const QVariantList &params)>;
// The id found for a sheet column's cell, given back; a cell that names nothing gets its line.
using Matched = std::function<QString(int column, const QString &id)>;

// The province, district and tambon of one address, each found by its name within the one above
// it as the row has it. Where a province (district) other than the stored one is set, a district
// (tambon) not found within it is cleared rather than kept from the old province.
void setGeography(TargetRow &target, const QStringList &row, const AddressColumns &columns,
                  const QString &storedPerson, const Lookup &lookup, const Matched &matched)
{
    const QString provinceId = QString::fromLatin1(columns.provinceId);
    const QString districtId = QString::fromLatin1(columns.districtId);
    const QString tambonId = QString::fromLatin1(columns.tambonId);
    const auto stored = [&](const QString &column) {
        if (storedPerson.isEmpty())
            return QString();
        return lookup(column, QStringLiteral("SELECT %1 FROM ComMAddress WHERE PersonID = ?").arg(column),
                      {storedPerson});
    };

    QString province = stored(provinceId);
    const QString foundProvince = matched(
        columns.province, lookup(QStringLiteral("ProvinceID"),
                                 QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"),
                                 {SchoolTexts::lookupKey(row.value(columns.province))}));
    const bool provinceChanged = !foundProvince.isEmpty() && foundProvince != province;
    if (!foundProvince.isEmpty()) {
        setIfTaken(target, provinceId, foundProvince);
        province = foundProvince;
    }

    const QString storedDistrict = stored(districtId);
    QString district =
        matched(columns.district,
                lookup(QStringLiteral("DistrictID"),
                       QStringLiteral(
                           "SELECT DistrictID FROM ComBDistrict WHERE DistrictName = ? AND ProvinceID = ?"),
                       {SchoolTexts::lookupKey(row.value(columns.district)),
                        province.isEmpty() ? QVariant() : QVariant(province)}));
    bool districtChanged = !district.isEmpty() && district != storedDistrict;
    if (!district.isEmpty()) {
        setIfTaken(target, districtId, district);
    } else if (provinceChanged) {
        setIfTaken(target, districtId, QVariant());
        districtChanged = !storedDistrict.isEmpty();
    } else {
        district = storedDistrict;
    }

    const QString tambon = matched(
        columns.tambon,
        lookup(QStringLiteral("TambonID"),
               QStringLiteral("SELECT TambonID FROM ComBTambon WHERE TambonName = ? AND DistrictID = ?"),
               {SchoolTexts::lookupKey(row.value(columns.tambon)),
                district.isEmpty() ? QVariant() : QVariant(district)}));
    if (!tambon.isEmpty())
        setIfTaken(target, tambonId, tambon);
    else if (districtChanged)
        setIfTaken(target, tambonId, QVariant());
}

} // namespace

TXLSThread::RowOutcome TXLSThread::importAddress(const QStringList &row)
{
    const QString code = row.value(Code);
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const QString person = personId(code);
    if (person.isEmpty())
        return RowOutcome::NoPerson;
    return writeGuarded(failedRowLine(code), [&] {
        writeKeyed(QStringLiteral("ComMAddress"), {QStringLiteral("PersonID")}, {person},
                   [&](TargetRow &target, bool exists) {
                       setIfTaken(target, QStringLiteral("PersonID"), person);
                       for (const AddressColumns *address : {&RegisteredAddress, &CurrentAddress}) {
                           setTexts(target, row, address->before);
                           setGeography(
                               target, row, *address, exists ? person : QString(),
                               [this](const QString &column, const QString &sql, const QVariantList &params) {
                                   return lookup(column, sql, params);
                               },
                               [&](int column, const QString &id) { return matched(row, column, id); });
                           setTexts(target, row, address->after);
                       }
                   });
    });
}

// ---------------------------------------------------------------- education and class rooms

namespace
{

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

} // namespace

TXLSThread::RowOutcome TXLSThread::importEducation(const QStringList &row)
{
    const QString code = row.value(Code);
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    // a class text that cannot be read is told by the class-room phase
    const auto schoolClass = SchoolTexts::schoolClass(row.value(ClassText));
    if (!schoolClass)
        return RowOutcome::Skipped;
    const int level = schoolClass->curriculum;
    return writeGuarded(failedRowLine(code), [&] {
        writeKeyed(
            QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
            {student, level}, [&](TargetRow &target, bool) {
                setIfTaken(target, QStringLiteral("PersonID"), student);
                setIfTaken(target, QStringLiteral("CurriculumID"), level);
                if (const auto start = dateCell(row, StartDate))
                    setIfTaken(target, QStringLiteral("StartDate"), *start);
                setTexts(target, row, {{OldSchool, "OldSchoolName"}});
                const QString province = matched(
                    row, OldSchoolProvince,
                    lookup(QStringLiteral("ProvinceID"),
                           QStringLiteral("SELECT ProvinceID FROM ComBProvince WHERE ProvinceName = ?"),
                           {SchoolTexts::lookupKey(row.value(OldSchoolProvince))}));
                if (!province.isEmpty())
                    setIfTaken(target, QStringLiteral("OldSchoolProvinceID"), province);
                const auto lastClass = SchoolTexts::schoolClass(row.value(OldSchoolClass));
                matched(row, OldSchoolClass, lastClass ? QString::number(lastClass->classId) : QString());
                if (lastClass)
                    setIfTaken(target, QStringLiteral("OldSchoolClassID"), lastClass->classId);
                setTexts(target, row,
                         {{OldGpa, "OldGPA"}, {Pp1Set, "PP1SET"}, {Pp1No, "PP1NO"}, {Pp4No, "PP4NO"}});
            });
    });
}

// The screen's year gets the student's class and room, created or updated; each earlier year of
// the level down to its first class is only added where the student has no row of that year, so
// that a yearly import never rewrites last year's rooms.
TXLSThread::RowOutcome TXLSThread::importClassRooms(const QStringList &row)
{
    const QString code = row.value(Code);
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    const QString classText = row.value(ClassText);
    if (classText.trimmed().isEmpty())
        return RowOutcome::Skipped;
    const auto schoolClass = SchoolTexts::schoolClass(classText);
    if (!schoolClass) {
        AddLog(SchoolTexts::unreadClassLine(code, classText));
        return RowOutcome::Refused;
    }
    const int years = schoolClass->yearsInCurriculum;
    const int classId = schoolClass->classId;
    bool ok = false;
    const int parsedRoom = row.value(Room).trimmed().toInt(&ok);
    const int room = ok ? parsedRoom : 1;
    RowOutcome outcome = years > 0 ? RowOutcome::Stored : RowOutcome::Skipped;
    for (int j = 0; j < years; ++j) {
        const int year = m_input.year - j;
        const RowOutcome written = writeGuarded(failedRowLine(code), [&] {
            writeKeyed(
                QStringLiteral("RegTClassRoom"), {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")},
                {student, year},
                [&](TargetRow &target, bool) {
                    setIfTaken(target, QStringLiteral("AcademicYear"), year);
                    setIfTaken(target, QStringLiteral("PersonID"), student);
                    setIfTaken(target, QStringLiteral("ClassID"), classId - j);
                    setIfTaken(target, QStringLiteral("RoomID"), room);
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
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const QString student = personId(code);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    const struct {
        int firstColumn;
        const char *prefix;
    } parents[] = {{38, "Father"}, {42, "Mother"}, {46, "Guardian"}};
    return writeGuarded(failedRowLine(code), [&] {
        writeKeyed(QStringLiteral("RegMStudent"), {QStringLiteral("PersonID")}, {student},
                   [&](TargetRow &target, bool) {
                       setIfTaken(target, QStringLiteral("PersonID"), student);
                       for (const auto &parent : parents) {
                           const QString who = QString::fromLatin1(parent.prefix);
                           const QString prefix =
                               matched(row, parent.firstColumn, prefixId(row.value(parent.firstColumn)));
                           if (!prefix.isEmpty())
                               setIfTaken(target, who + QStringLiteral("PrefixID"), prefix);
                           for (const auto &[offset, column] :
                                {QPair<int, QString>(1, QStringLiteral("FirstName")),
                                 QPair<int, QString>(2, QStringLiteral("LastName"))})
                               if (!row.value(parent.firstColumn + offset).isEmpty())
                                   setIfTaken(target, who + column, row.value(parent.firstColumn + offset));
                           if (const auto id = citizenIdCell(row, parent.firstColumn + 3))
                               setIfTaken(target, who + QStringLiteral("PID"), *id);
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
// code writes nothing.
TXLSThread::RowOutcome TXLSThread::importTranscript(const QStringList &row)
{
    const QString code = row.value(StudentCode);
    if (CellRules::isEmptyKey(code))
        return RowOutcome::Skipped;
    const QString student = personId(code);
    const QString year = row.value(Year);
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
    if (CellRules::isEmptyKey(subjectCode)) {
        AddLog(subjectLine);
        m_lastSubject.clear();
        return RowOutcome::Refused;
    }
    const auto findSubject = [&] {
        return lookup(
            QStringLiteral("SubjectID"),
            QStringLiteral("SELECT SubjectID FROM RegMSubject WHERE AcademicYear = ? AND SubjectCode = ? "
                           "AND CurriculumID = ?"),
            {year, subjectCode, curriculum});
    };
    QString subject = findSubject();
    if (subject.isEmpty() || subject != m_lastSubject) {
        writeGuarded(subjectLine, [&] {
            writeKeyed(QStringLiteral("RegMSubject"),
                       {QStringLiteral("AcademicYear"), QStringLiteral("SubjectCode"),
                        QStringLiteral("CurriculumID")},
                       {year, subjectCode, curriculum},
                       [&](TargetRow &target, bool) { fillSubject(target, row, curriculum.toInt()); });
        });
        subject = findSubject();
    }
    m_lastSubject = subject;
    if (subject.isEmpty())
        return RowOutcome::Refused;

    const int term = TranscriptRules::term(row.value(Term));
    return writeGuarded(QStringLiteral("รหัส ") + code + QStringLiteral(" จัดเก็บไม่ได้"), [&] {
        writeKeyed(QStringLiteral("RegTTranscript"),
                   {QStringLiteral("AcademicYear"), QStringLiteral("TermID"), QStringLiteral("SubjectID"),
                    QStringLiteral("PersonID")},
                   {year, term, subject, student}, [&](TargetRow &target, bool) {
                       if (!year.isEmpty())
                           setIfTaken(target, QStringLiteral("AcademicYear"), year);
                       for (const auto &[column, name] :
                            {QPair<int, QString>(Grade, QStringLiteral("GradeID")),
                             QPair<int, QString>(ReGrade, QStringLiteral("ReGradeID")),
                             QPair<int, QString>(ReStudyGrade, QStringLiteral("ReStudyGradeID"))}) {
                           const QString grade = gradeId(row.value(column));
                           if (!grade.isEmpty())
                               setIfTaken(target, name, grade);
                       }
                       setIfTaken(target, QStringLiteral("PersonID"), student);
                       setIfTaken(target, QStringLiteral("SubjectID"), subject);
                       setIfTaken(target, QStringLiteral("TermID"), term);
                   });
    });
}

// The grades are read once a phase: a transcript workbook names the same few on every row.
QString TXLSThread::gradeId(const QString &name)
{
    const auto known = m_gradeIds.constFind(name);
    if (known != m_gradeIds.constEnd())
        return *known;
    const QString id = lookup(QStringLiteral("GradeID"),
                              QStringLiteral("SELECT GradeID FROM RegBGrade WHERE GradeName = ?"), {name});
    m_gradeIds.insert(name, id);
    return id;
}

void TXLSThread::fillSubject(TargetRow &target, const QStringList &row, int curriculum)
{
    setTexts(target, row,
             {{Year, "AcademicYear"},
              {SubjectCode, "SubjectCode"},
              {SubjectCode, "ReportSubjectCode"},
              {SubjectName, "SubjectName"},
              {WeekHours, "WeekHours"}});
    const int area = TranscriptRules::learningArea(row.value(LearningArea));
    const QString subGroup = lookup(QStringLiteral("SubjectSubGroupID"),
                                    QStringLiteral("SELECT SubjectSubGroupID FROM RegBSubjectSubGroup WHERE "
                                                   "SubjectGroupID = ? AND SubjectSubGroupName = ?"),
                                    {area, row.value(SubGroup)});
    const TranscriptRules::CreditsAndHours figures =
        TranscriptRules::creditsAndHours(row.value(Credits), row.value(Hours));
    setIfTaken(target, QStringLiteral("CurriculumID"), curriculum);
    setIfTaken(target, QStringLiteral("SubjectTypeID"), TranscriptRules::subjectType(row.value(SubjectType)));
    setIfTaken(target, QStringLiteral("SubjectGroupID"), area);
    setIfTaken(target, QStringLiteral("SubjectSubGroupID"),
               subGroup.isEmpty() ? QVariant(area * 10) : QVariant(subGroup));
    setIfTaken(target, QStringLiteral("Credits"), figures.credits);
    setIfTaken(target, QStringLiteral("SubjectHours"), figures.hours);
}

// ---------------------------------------------------------------- national tests

QPair<QString, QString> TXLSThread::studentAndCurriculum(const QString &citizenId)
{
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
    const QString citizenId = row.value(0);
    if (CellRules::isEmptyKey(citizenId))
        return RowOutcome::Skipped;
    const auto [student, curriculum] = studentAndCurriculum(citizenId);
    if (student.isEmpty())
        return RowOutcome::NoPerson;
    static const QStringList scoreColumns = {
        QStringLiteral("ThaiScore"),   QStringLiteral("MathScore"),   QStringLiteral("ScienceScore"),
        QStringLiteral("SocialScore"), QStringLiteral("HealthScore"), QStringLiteral("ArtScore"),
        QStringLiteral("JobScore"),    QStringLiteral("EngScore"),    QStringLiteral("ONetGPA")};
    return writeGuarded(failedRowLine(citizenId), [&] {
        writeKeyed(
            QStringLiteral("RegTEducation"), {QStringLiteral("PersonID"), QStringLiteral("CurriculumID")},
            {student, curriculum}, [&](TargetRow &target, bool exists) {
                setIfTaken(target, QStringLiteral("PersonID"), student);
                setIfTaken(target, QStringLiteral("CurriculumID"), curriculum);
                if (!onet) {
                    setIfTaken(target, QStringLiteral("Remark"),
                               NationalTestText::bnetRemark(curriculum.toInt(), row.value(1), row.value(2),
                                                            row.value(3), row.value(4)));
                    return;
                }
                QVector<NationalTestText::Score> scores(scoreColumns.size());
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
                    const QString cell = row.value(i + 1);
                    if (!cell.isEmpty() && setIfTaken(target, scoreColumns[i], cell))
                        for (const auto &[column, value] : target.values)
                            if (column.compare(scoreColumns[i], Qt::CaseInsensitive) == 0)
                                scores[i] = value.toDouble();
                }
                const NationalTestText::ONetScores onetScores = {scores[0], scores[1], scores[2], scores[3],
                                                                 scores[4], scores[5], scores[6], scores[7]};
                if (const auto text = NationalTestText::nationResult(curriculum.toInt(), onetScores))
                    setIfTaken(target, QStringLiteral("NationResult"), *text);
            });
    });
}
