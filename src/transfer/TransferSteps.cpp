// The copy steps of the transfer engine: each is one keyed row copy (or, for
// the school record, a single row) described by a KeyedCopy.

#include "core/data/DataModule.h"
#include "platform/dataset/FieldValue.h"
#include "platform/text/Cp874Codec.h"
#include "transfer/ImportThread.h"
#include "transfer/KeyedCopy.h"
#include "transfer/TransferBatch.h"

namespace
{

// Builds the look-up of a person's id. The type is a number fixed by the step and goes into the
// text, which leaves the code as the single placeholder for a Remap's source field to fill.
QString personOfType(int personType)
{
    return QStringLiteral("SELECT PersonID FROM ComMPerson WHERE PersonTypeID = %1 AND PersonCode = ?")
        .arg(personType);
}

// The placeholders are filled by position from the sources of subjectRemap, so the two must list
// curriculum, year and code in the same order.
const QString SubjectLookup = QStringLiteral(
    "SELECT SubjectID FROM RegMSubject WHERE CurriculumID = ? AND AcademicYear = ? AND SubjectCode = ?");

// The id of a reference table whose numbering changed: rule 2 of the
// education and transcript rows of sources older than layout 11.
int assessOfOldLayout(int value)
{
    // Turns 1, 2 and 3 into 4, 3 and 2, and any other number into 0. The rule must be applied once
    // per value: 1 becomes 4, and a second pass would make that 4 a 0.
    switch (value) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// A remapped person id for the rows that hang on a person.
Remap personRemap(int personType, const QString &codeField = QStringLiteral("PersonCode"),
                  const QString &column = QStringLiteral("PersonID"), Remap::Use use = Remap::SkipWhenEmpty)
{
    // The last two members name the row this one refers to as CopyPersons knows it. Its key is
    // type and code, while the look-up passes just the code, so the type is supplied as a prefix.
    // For student 1234 remapIds thus asks whether ComMPerson with 0 and 1234 was refused.
    return {column,
            QStringLiteral("PersonID"),
            personOfType(personType),
            {codeField},
            use,
            QStringLiteral("ComMPerson"),
            {personType}};
}

// The remapped id of a subject, found by its curriculum, year and code.
Remap subjectRemap()
{
    // No prefix is needed here: the three source fields are the whole key of CopySubjects, in its
    // order, so a refused subject is recognised from the look-up values alone.
    return {QStringLiteral("SubjectID"),
            QStringLiteral("SubjectID"),
            SubjectLookup,
            {QStringLiteral("CurriculumID"), QStringLiteral("AcademicYear"), QStringLiteral("SubjectCode")},
            Remap::SkipWhenEmpty,
            QStringLiteral("RegMSubject"),
            {}};
}

} // namespace

// ---------------------------------------------------------------- the keyed row copy

void TImportThread::runKeyedCopy(const KeyedCopy &copy)
{
    // OpenSQL has logged the reason already; this step ends without rows and the run goes on with
    // the next.
    if (!OpenSQL(QueryOld.get(), copy.source))
        return;
    copyRows(copy);
}

// Expects QueryOld to be open on the source rows. CopyReferenceTables calls it directly, because
// it has to see the first column of the opened table before it can describe the copy.
void TImportThread::copyRows(const KeyedCopy &copy)
{
    // Logged before rowStatus replaces the text, so that the log shows the heading RunTransfer set
    // for the step.
    if (copy.logStatus)
        AddLog(statusText());
    if (!copy.rowStatus.isEmpty())
        setStatus(0, copy.rowStatus);
    setPhaseMax(QueryOld->recordCount());
    CopyTarget target;
    target.table = targetTable(copy.table);
    // Nothing in a step catches this, so a missing target table ends the whole run.
    // CopyReferenceTables checks its tables beforehand and skips such a one with a log line.
    if (!target.table)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง %1 ในฐานข้อมูลปัจจุบัน").arg(copy.table.trimmed()));
    target.selection = selection(*target.table, copy.key, target.keyColumns);
    // Has to come before the first write: these are the keys the target held when the step began.
    // Collected later, they would include this step's own rows, and copyRow could not tell a merge
    // of two source rows from an ordinary update.
    target.merges.before = targetKeys(*target.table, target.keyColumns);
    // Opens the transaction. If an exception leaves the loop, the destructor commits the rows
    // written so far.
    Batch batch(*this);
    int number = 0;
    for (QueryOld->first(); !QueryOld->eof(); QueryOld->next()) {
        // Counted from 1 and raised before the row is tried, so refused rows have numbers too and
        // a logged number gives the row's place in the source result.
        setPhasePosition(++number);
        if (BeforeRow)
            BeforeRow(copy.table.trimmed(), number);
        copyRow(copy, target, number, batch);
    }
    // Committed here and not left to the destructor, which swallows errors: a failing last commit
    // must reach RunTransfer.
    batch.commit();
}

void TImportThread::copyRow(const KeyedCopy &copy, CopyTarget &target, int number, Batch &batch)
{
    QVariantList key = sourceKey(copy);
    const QString problem = keyProblem(copy, *target.table, key, number);
    if (!problem.isEmpty())
        return failRow(copy, key, problem);
    QHash<QString, QString> ids;
    bool missingId = false;
    // remapIds has already logged the row if it is to be reported.
    if (!remapIds(copy, key, ids, missingId))
        return;
    // sourceKey left the slots of looked-up columns null; the target's ids fill them now. For a
    // picture the key goes from one null to, say, 57, the target's PersonID. The search below
    // needs the complete key.
    for (int i = 0; i < copy.key.size(); ++i)
        if (ids.contains(copy.key[i]))
            key[i] = ids.value(copy.key[i]);

    // Receives the key columns of the matching target row, which writeTargetRow later uses to
    // address it.
    QVariantList found;
    bool exists = false;
    try {
        // Goes straight to the handler below, so a missing id is treated as a failed search, and
        // no search is made with an empty id in the key.
        if (missingId)
            throw DatabaseError(QString());
        exists = findTargetRow(target.selection, target.keyColumns.size(), key, found);
    } catch (const DatabaseError &) {
        logOpenFailure(target.selection);
        // Both ways count and remember the row; this one leaves out the row's own log line, so
        // that just the failed selection is shown.
        if (copy.selectionFailureSkips)
            return refuse(copy.table, key);
        return failRow(copy, key);
    }
    // The target row was written by an earlier source row of this step. The copy still goes on and
    // writes over it, but two source rows have become one, so it is logged and counted.
    if (exists && target.merges.merges(rowKey({}, found))) {
        AddLog(copy.failedLine() + QStringLiteral(" ซ้ำกับรายการก่อนหน้า จึงบันทึกทับรายการนั้น"));
        ++m_failures;
    }

    TargetRow row;
    try {
        // Built before the savepoint is set, so a value that does not fit costs no database work.
        row = targetRow(copy, *target.table, ids, key, exists);
    } catch (const std::exception &error) {
        // a value the target cannot take, or a version rule that could not
        // read or write: this row alone fails
        return failRow(copy, key, QString::fromStdString(error.what()));
    }
    // The batch undoes a refused write and then calls the second function, which logs the
    // database's message ahead of the row's line. That is a DatabaseError; other exceptions pass
    // through and end the step.
    batch.row([&] { writeTargetRow(row, target.keyColumns, found); },
              [&](const DatabaseError &error) {
                  QueryNewPostError(error);
                  failRow(copy, key);
              });
}

// Collects the key in the order of copy.key. For CopyPersons(1) the result is 1 from the constants
// followed by the row's PersonCode.
QVariantList TImportThread::sourceKey(const KeyedCopy &copy) const
{
    QVariantList values;
    for (const QString &column : copy.key) {
        if (copy.keyFromSource(column))
            values << sourceValue(column);
        else
            values << copy.constants.value(column); // null for a remapped id
    }
    return values;
}

QString TImportThread::keyProblem(const KeyedCopy &copy, const TableInfo &table, const QVariantList &key,
                                  int number) const
{
    for (int i = 0; i < copy.key.size(); ++i) {
        const QVariant &value = key[i];
        // Constants and looked-up ids do not come from the row, and the latter are still null at
        // this point; testing them would refuse good rows.
        if (!copy.keyFromSource(copy.key[i]))
            continue;
        // Blanks count as empty, because rows without a usable code would otherwise share one key
        // and overwrite each other. A numeric 0 passes, since its text is "0".
        if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
            return QStringLiteral("แถวที่ %1 ของ %2 ไม่มีค่าใน %3 ซึ่งใช้เป็นรหัส")
                .arg(number)
                .arg(copy.table.trimmed(), copy.key[i]);
        const ColumnInfo *column = table.column(copy.key[i]);
        try {
            // Called for its exception; the result is dropped. A key too long for its column is
            // reported here and does not go on to the search. A column the target lacks is not
            // checked.
            if (column)
                FieldValue::toStorageWhole(column->type.kind, column->type.size, value, column->name);
        } catch (const DatabaseError &error) {
            return error.message();
        }
    }
    return {};
}

// Looks up the target ids the row depends on. False means that the row is given up; missingId is
// left for copyRow to turn into a failure. The first required id that is missing ends the
// look-ups.
bool TImportThread::remapIds(const KeyedCopy &copy, const QVariantList &key, QHash<QString, QString> &ids,
                             bool &missingId)
{
    for (const Remap &remap : copy.remaps) {
        QVariantList params;
        // The order of the sources decides which placeholder each value fills.
        for (const QString &field : remap.sources)
            params << sourceValue(field);
        const QString id = LookupValue(remap.field, remap.sql, params);
        if (id.isEmpty() && remap.use == Remap::SkipWhenEmpty) {
            // A row without its parent is normally dropped in silence. If an earlier step refused
            // that very parent, the loss follows from a failure already reported, so this row is
            // logged and counted as well.
            if (!remap.refersTo.isEmpty() &&
                m_refused.contains(rowKey(remap.refersTo, remap.keyPrefix + params)))
                failRow(copy, key, QStringLiteral("ไม่ได้โอน เพราะข้อมูล %1 ที่อ้างถึงโอนไม่ได้").arg(remap.refersTo));
            return false;
        }
        if (id.isEmpty() && remap.use == Remap::FailWhenEmpty)
            missingId = true;
        // An optional id that was not found is stored as empty text; targetRow recognises it by
        // that and leaves the column out.
        ids.insert(remap.column, id);
    }
    return true;
}

// Gathers the values to write: looked-up ids, then the key, then the source fields. setTargetValue
// lets the last value for a column win, so a source field with the name of a looked-up column
// would replace the target's id by the source's. The steps that look up ids therefore list those
// columns in notCopied.
TargetRow TImportThread::targetRow(const KeyedCopy &copy, const TableInfo &table,
                                   const QHash<QString, QString> &ids, const QVariantList &keyValues,
                                   bool found)
{
    TargetRow row;
    row.table = &table;
    // An optional id that was not found is left out and not written as empty, so an edited row
    // keeps the value it has.
    for (const Remap &remap : copy.remaps)
        if (remap.use != Remap::WriteWhenFound || !ids.value(remap.column).isEmpty())
            setTargetValue(row, remap.column, ids.value(remap.column));
    // Needed by copies whose start passes over the key columns: without it an appended row would
    // lack its key, and the next run could not find it. A row that was found already has it.
    if (!found && copy.keyOnAppend)
        for (int i = 0; i < copy.key.size(); ++i)
            setTargetValue(row, copy.key[i], keyValues[i]);
    const QList<Field *> fields = QueryOld->fields();
    for (int i = copy.start; i < fields.size(); ++i) {
        const QString name = fields[i]->fieldName();
        if (copy.notCopied.contains(name))
            continue;
        // True means that the rule has dealt with the field, which includes dropping it on
        // purpose; false leaves it to the plain copy.
        if (copy.convert && copy.convert(name, row))
            continue;
        // The names match on both sides. A source column unknown to the target, such as one added
        // by a join, is ignored by setTargetValue.
        CopyFieldValue(row, name, name);
    }
    return row;
}

// Logs the reason, if there is one, followed by the line that names the row, then records the
// loss. Callers that have already logged the cause pass no reason.
void TImportThread::failRow(const KeyedCopy &copy, const QVariantList &key, const QString &reason)
{
    if (!reason.isEmpty())
        AddLog(reason);
    AddLog(copy.failedLine() + copy.unsaved);
    refuse(copy.table, key);
}

// Remembers the row under its table and key, so that remapIds can explain later rows that refer to
// it, and counts it. It is to be called once per lost row, or the closing count would be too high.
void TImportThread::refuse(const QString &table, const QVariantList &key)
{
    m_refused.insert(rowKey(table, key));
    ++m_failures;
}

void TImportThread::CopyFieldValue(TargetRow &row, const QString &targetField, const QString &sourceField)
{
    const Field *field = QueryOld->findField(sourceField);
    // A field missing from the source adds no entry, which leaves the target column untouched; it
    // is not the same as copying a null.
    if (field)
        setTargetValue(row, targetField, field->value());
}

void TImportThread::setTargetValue(TargetRow &row, const QString &column, const QVariant &value)
{
    const ColumnInfo *info = row.table->column(column);
    // Sources of another layout may have columns the target does not. They are passed over without
    // a line, and no name from the source gets into the row.
    if (!info)
        return;
    // Throws when the value does not fit the column's type or size. copyRow and CopySchool catch
    // that and fail this one row, so no shortened value is stored.
    const QVariant stored = FieldValue::toStorageWhole(info->type.kind, info->type.size, value, info->name);
    // Keeps one entry per column, compared by the target's own spelling, since a statement may not
    // set the same column twice.
    for (auto &entry : row.values)
        if (entry.first == info->name) {
            entry.second = stored;
            return;
        }
    row.values.append({info->name, stored});
}

// Stricter than setTargetValue: a converted value whose column is missing fails the row and does
// not vanish without notice.
void TImportThread::setRuleValue(TargetRow &row, const QString &column, int value)
{
    if (!row.table->column(column))
        throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ %1 ในตาราง %2").arg(column, row.table->name));
    setTargetValue(row, column, value);
}

void TImportThread::QueryNewPostError(const DatabaseError &error)
{
    AddLog(error.message());
}

// A missing field gives an invalid value, which keyProblem reports as an empty key.
QVariant TImportThread::sourceValue(const QString &field) const
{
    const Field *f = QueryOld->findField(field);
    return f ? f->value() : QVariant();
}

// A missing field gives empty text, so the log lines built from it can be made for sources of
// older layouts too.
QString TImportThread::sourceText(const QString &field) const
{
    const Field *f = QueryOld->findField(field);
    return f ? f->asString() : QString();
}

// Throws where sourceText would return nothing, because a conversion rule must not mistake a
// missing column for the value 0.
int TImportThread::sourceInteger(const QString &field) const
{
    const Field *f = QueryOld->findField(field);
    if (!f)
        throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ %1 ในแฟ้มต้นทาง").arg(field));
    return f->asInteger();
}

// ---------------------------------------------------------------- reference tables, parameters, card design

void TImportThread::CopyReferenceTables()
{
    struct Listed {
        QString name;
        int since = 0; // the first layout version that has the table
    };
    // The two design tables must stay the first two entries, as the loop below recognises them by
    // index. The number is compared with OldDatabaseVersion: a source of layout 17 copies
    // RegBAssess (11) but passes over RegBGrade (18), RegBCause and FinBReceiveType (24).
    static const QVector<Listed> tables = {
        {QStringLiteral("RegTPP2Design")},       {QStringLiteral("RegTPP3Design")},
        {QStringLiteral("ComBBlood")},           {QStringLiteral("ComBDirectorPost")},
        {QStringLiteral("ComBGender")},          {QStringLiteral("ComBLineage")},
        {QStringLiteral("RegBClassOld")},        {QStringLiteral("RegBTranspose")},
        {QStringLiteral("RegBDispose")},         {QStringLiteral("ComBPersonType")},
        {QStringLiteral("ComBNation")},          {QStringLiteral(" ComBPrefix")},
        {QStringLiteral("ComBProvince")},        {QStringLiteral("ComBDistrict")},
        {QStringLiteral("ComBTambon")},          {QStringLiteral("ComBReligion")},
        {QStringLiteral("PsnBGraduate")},        {QStringLiteral("PsnBKnowledge")},
        {QStringLiteral("PsnBTeacherType")},     {QStringLiteral("RegBAssess"), 11},
        {QStringLiteral("RegBCause"), 24},       {QStringLiteral("RegBCurriculum")},
        {QStringLiteral("RegBCripple")},         {QStringLiteral("RegBClass")},
        {QStringLiteral("RegBDecision")},        {QStringLiteral("RegBEntrance")},
        {QStringLiteral("RegBGrade"), 18},       {QStringLiteral("RegBMajor")},
        {QStringLiteral("RegBMarry")},           {QStringLiteral("RegBOccupation")},
        {QStringLiteral("RegBRelation")},        {QStringLiteral("RegBRoom")},
        {QStringLiteral("RegBSubjectType")},     {QStringLiteral("RegBSubjectGroup")},
        {QStringLiteral("RegBSubjectSubGroup")}, {QStringLiteral("RegBTerm")},
        {QStringLiteral("SchBAreaType")},        {QStringLiteral("RegBStudyGroup")},
        {QStringLiteral("RegBScoreGrade")},      {QStringLiteral("SysMConfig")},
        {QStringLiteral("VrkMCardDesign")},      {QStringLiteral("FinBReceiveType"), 24},
    };
    // Kept before the loop, because each table sets its own status from it. Reading the status
    // inside the loop would string one table name after another.
    const QString base = statusText();
    AddLog(base);
    for (int i = 0; i < tables.size(); ++i) {
        const Listed &listed = tables[i];
        // Skipped without a log line, since a source this old cannot be expected to have the
        // table.
        if (OldDatabaseVersion < listed.since)
            continue;
        if (!OpenSQL(QueryOld.get(), QStringLiteral("SELECT * FROM ") + listed.name))
            continue;
        const TableInfo *table = targetTable(listed.name);
        // The first column of the source table is taken as its key, so the column order of the
        // source matters here.
        const QString keyName =
            QueryOld->fields().isEmpty() ? QString() : QueryOld->fields().first()->fieldName();
        const ColumnInfo *keyColumn = table ? table->column(keyName) : nullptr;
        if (!keyColumn) {
            // the source's key is no column of ours: its name never reaches a statement
            AddLog(QStringLiteral("ตาราง %1 คอลัมน์ %2 ไม่มีในฐานข้อมูลปัจจุบัน จึงไม่ได้โอน").arg(listed.name, keyName));
            continue;
        }
        KeyedCopy copy;
        copy.table = listed.name;
        copy.key = {keyColumn->name};
        // The two design tables are copied from their second column; an
        // appended row still takes the source's id, so that a second run
        // finds it instead of appending it again.
        copy.start = i < 2 ? 1 : 0;
        copy.keyOnAppend = i < 2;
        // The step's heading was logged once above; leaving this on would repeat the status for
        // each table.
        copy.logStatus = false;
        copy.selectionFailureSkips = true;
        copy.rowStatus = base + QStringLiteral(" (") + listed.name + QStringLiteral(")");
        // Captures the names by value but reads the key's text when called, so it names the row
        // QueryOld stands on at that moment.
        copy.failedLine = [this, listed, keyName] {
            return QStringLiteral("ตาราง ") + listed.name + QStringLiteral(" รหัส ") + sourceText(keyName);
        };
        // DatabaseVersion describes the layout of the database that holds it. Copied over, it
        // would make the target claim the layout of the source.
        if (listed.name == QLatin1String("SysMConfig"))
            copy.notCopied = {QStringLiteral("DatabaseVersion")};
        else if (listed.name == QLatin1String("VrkMCardDesign"))
            copy.notCopied = {QStringLiteral("CardID")};
        else if (listed.name == QLatin1String("RegBCurriculum") && OldDatabaseVersion < 17)
            copy.convert = [this](const QString &field, TargetRow &row) {
                // Older layouts keep requirements and grading as separate plain texts. They are
                // joined into one RTF text under Requirments, so these fields are dropped here by
                // returning true without a write.
                if (field == QLatin1String("Grading") || field == QLatin1String("RequirmentsEng") ||
                    field == QLatin1String("GradingEng"))
                    return true;
                if (field != QLatin1String("Requirments"))
                    return false;
                // Thrown inside targetRow, so the curriculum row fails with this reason and the
                // other rows go on.
                if (!QueryOld->findField(QStringLiteral("Grading")) || !row.table->column(field))
                    throw DatabaseError(QStringLiteral("ไม่พบคอลัมน์ Requirments หรือ Grading"));
                // TextToRtf works on single bytes of code page 874, so the Unicode text of the
                // source is encoded first.
                const QByteArray rtf =
                    BuildCurriculumRtf(Cp874::fromUnicode(sourceText(QStringLiteral("Requirments"))),
                                       Cp874::fromUnicode(sourceText(QStringLiteral("Grading"))));
                // The RTF holds just ASCII characters, because text bytes are written as
                // hexadecimal escapes; the Latin-1 conversion therefore loses nothing.
                setTargetValue(row, field, QString::fromLatin1(rtf));
                return true;
            };
        copyRows(copy);
    }
    // These two open QueryOld anew, so they have to wait until the loop has finished with it. The
    // card details also follow the card designs, which are in the list.
    CopyParameters(base);
    CopyCardDesignDetails();
}

void TImportThread::CopyParameters(const QString &baseText)
{
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT * FROM SysMParam");
    copy.table = QStringLiteral("SysMParam");
    copy.key = {QStringLiteral("ParamID"), QStringLiteral("ParamIndex")};
    // Passes over the first two source columns, which are expected to be ParamID and ParamIndex.
    // They reach an appended row through keyOnAppend instead.
    copy.start = 2;
    copy.keyOnAppend = true;
    copy.logStatus = false;
    copy.selectionFailureSkips = true;
    copy.rowStatus = baseText + QStringLiteral(" (SysMParam)");
    copy.failedLine = [this] {
        return QStringLiteral("ตาราง SysMParam รหัส ParamID = ") + sourceText(QStringLiteral("ParamID")) +
               QStringLiteral(" และ ParamIndex = ") + sourceText(QStringLiteral("ParamIndex"));
    };
    runKeyedCopy(copy);
}

void TImportThread::CopyCardDesignDetails()
{
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT * FROM VrkTCardDesignDetail");
    copy.table = QStringLiteral("VrkTCardDesignDetail");
    // The key columns are ordinary source fields here, copied with the rest because start is 0, so
    // an appended row has them without keyOnAppend.
    copy.key = {QStringLiteral("CardID"), QStringLiteral("SideID"), QStringLiteral("LabelIndex")};
    copy.logStatus = false;
    copy.failedLine = [] { return QStringLiteral("รายละเอียดของบัตร"); }; // names no key
    copy.unsaved = QStringLiteral("จัดเก็บไม่ได้");
    runKeyedCopy(copy);
}

// ---------------------------------------------------------------- users, rights, school

void TImportThread::CopyUsers()
{
    KeyedCopy copy;
    // The outer join keeps users without a person; their PersonCode is null.
    copy.source =
        QStringLiteral("SELECT SysMUser.*, ComMPerson.PersonCode FROM SysMUser LEFT OUTER JOIN ComMPerson "
                       "ON ComMPerson.PersonID = SysMUser.PersonID");
    copy.table = QStringLiteral("SysMUser");
    copy.key = {QStringLiteral("UserLogin")};
    // The person is optional, so a user is copied even if none is found. Teachers are transferred
    // after this step, so on a first run into an empty target a user gets no person; running the
    // step again once the teachers are there fills in the id.
    copy.remaps = {
        personRemap(1, QStringLiteral("PersonCode"), QStringLiteral("PersonID"), Remap::WriteWhenFound)};
    // UserID and PersonID are numbers of the source database and mean nothing in the target. The
    // login identifies the user, and the look-up above supplies the person.
    copy.notCopied = {QStringLiteral("UserID"), QStringLiteral("PersonID"), QStringLiteral("PersonCode")};
    copy.failedLine = [this] {
        return QStringLiteral("รหัสUserLogin = ") + sourceText(QStringLiteral("UserLogin"));
    };
    runKeyedCopy(copy);
}

void TImportThread::CopyUserPermits()
{
    KeyedCopy copy;
    // The join adds the login, the one thing that identifies a user in both databases.
    copy.source =
        QStringLiteral("SELECT SysTUserPermit.*, SysMUser.UserLogin FROM SysTUserPermit INNER JOIN SysMUser "
                       "ON SysMUser.UserID = SysTUserPermit.UserID");
    copy.table = QStringLiteral("SysTUserPermit");
    copy.key = {QStringLiteral("UserID"), QStringLiteral("ModuleID")};
    // A permit whose user is not in the target is reported as a failed row, not dropped in
    // silence: copyRow turns the missing id into a failed selection.
    copy.remaps = {{QStringLiteral("UserID"),
                    QStringLiteral("UserID"),
                    QStringLiteral("SELECT UserID FROM SysMUser WHERE UserLogin = ?"),
                    {QStringLiteral("UserLogin")},
                    Remap::FailWhenEmpty,
                    {},
                    {}}};
    copy.notCopied = {QStringLiteral("UserID"), QStringLiteral("UserLogin")};
    copy.failedLine = [this] {
        return QStringLiteral("รหัสUserLogin = ") + sourceText(QStringLiteral("UserLogin")) +
               QStringLiteral(" และ ModuleID = ") + sourceText(QStringLiteral("ModuleID"));
    };
    runKeyedCopy(copy);
}

// Handles the school without copyRows, because the target's record is found without comparing
// codes: whichever school is there is overwritten by the source's first row. A school with another
// code therefore replaces the present one and does not stand beside it.
void TImportThread::CopySchool()
{
    if (!OpenSQL(QueryOld.get(), QStringLiteral("SELECT * FROM ComMSchool")))
        return;
    AddLog(statusText());
    // A source without a school row leaves the target's school as it is.
    if (QueryOld->isEmpty())
        return;
    QueryOld->first();
    const TableInfo *table = targetTable(QStringLiteral("ComMSchool"));
    if (!table)
        throw DatabaseError(QStringLiteral("ไม่พบตาราง ComMSchool ในฐานข้อมูลปัจจุบัน"));
    // the school's details find it by its code: a school that fails is remembered by it
    KeyedCopy school;
    school.table = QStringLiteral("ComMSchool");
    school.failedLine = [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("SchoolCode")); };
    // The same single value that CopySchoolDetail uses for its look-up, so areas, buildings,
    // rewards and rooms of a refused school are reported and not silently dropped.
    const QVariantList code = {sourceValue(QStringLiteral("SchoolCode"))};
    QStringList keyColumns;
    // The empty list asks for a selection without a condition; keyColumns receives the columns
    // that identify the row.
    const QString sql = selection(*table, {}, keyColumns);
    QVariantList key;
    try {
        findTargetRow(sql, keyColumns.size(), {}, key);
    } catch (const DatabaseError &) {
        logOpenFailure(sql);
        return failRow(school, code);
    }
    TargetRow row;
    row.table = table;
    try {
        // SchoolID is left out so that the target's school keeps its own number and the rows that
        // refer to it stay attached.
        for (const Field *field : QueryOld->fields())
            if (field->fieldName() != QLatin1String("SchoolID"))
                CopyFieldValue(row, field->fieldName(), field->fieldName());
    } catch (const DatabaseError &error) {
        return failRow(school, code, error.message());
    }
    // Opened for a single row to get the batch's savepoint and error handling; the values were
    // checked before, so no transaction is open while they are converted.
    Batch batch(*this);
    batch.row([&] { writeTargetRow(row, keyColumns, key); },
              [&](const DatabaseError &error) {
                  QueryNewPostError(error);
                  failRow(school, code);
              });
    batch.commit();
}

void TImportThread::CopySchoolDetail(const QString &table, const QStringList &key)
{
    KeyedCopy copy;
    // The table name is put in each %1. For SchTRoom the statement selects SchTRoom.* and joins on
    // SchTRoom.SchoolID.
    copy.source = QStringLiteral("SELECT %1.*, ComMSchool.SchoolCode FROM %1 INNER JOIN ComMSchool "
                                 "ON ComMSchool.SchoolID = %1.SchoolID")
                      .arg(table);
    copy.table = table;
    // SchoolID comes first and is filled by the look-up; the caller supplies the rest. SchTRoom
    // thus has the key SchoolID and RoomType, one row per room type.
    copy.key = QStringList{QStringLiteral("SchoolID")} + key;
    copy.remaps = {{QStringLiteral("SchoolID"),
                    QStringLiteral("SchoolID"),
                    QStringLiteral("SELECT SchoolID FROM ComMSchool WHERE SchoolCode = ?"),
                    {QStringLiteral("SchoolCode")},
                    Remap::SkipWhenEmpty,
                    QStringLiteral("ComMSchool"),
                    {}}};
    copy.notCopied = {QStringLiteral("SchoolID")};
    copy.failedLine = [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("SchoolCode")); };
    runKeyedCopy(copy);
}

// ---------------------------------------------------------------- persons and student records

namespace
{

// The copy of a table whose rows hang on a person, found through the
// person's code; the person's id is part of the natural key.
KeyedCopy personDetail(const QString &table, int personType, const QString &where,
                       const QStringList &otherKey, std::function<QString()> failedLine)
{
    // The caller gives the complete key, with PersonID where it belongs to it. That column may be
    // named there although the source's id is not copied, because copyRow replaces it by the
    // target's id, found through type and code.
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT %1.*, ComMPerson.PersonCode FROM %1 INNER JOIN ComMPerson "
                                 "ON ComMPerson.PersonID = %1.PersonID")
                      .arg(table) +
                  where;
    copy.table = table;
    copy.key = otherKey;
    copy.remaps = {personRemap(personType)};
    // Without PersonID in this list the source's number would overwrite the id just looked up, and
    // the row would hang on a different person.
    copy.notCopied = {QStringLiteral("PersonID"), QStringLiteral("PersonCode")};
    copy.failedLine = std::move(failedLine);
    return copy;
}

} // namespace

void TImportThread::CopyPersons(int personType)
{
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT * FROM ComMPerson WHERE PersonTypeID = %1").arg(personType);
    copy.table = QStringLiteral("ComMPerson");
    copy.key = {QStringLiteral("PersonTypeID"), QStringLiteral("PersonCode")};
    // The type in the key comes from the step, which matches the filter in the statement, and not
    // from each row. It keeps a student and a teacher with equal codes apart.
    copy.constants = {{QStringLiteral("PersonTypeID"), personType}};
    // Persons are matched by type and code, so the source's numbering is not carried over; later
    // steps look up the target's id the same way.
    copy.notCopied = {QStringLiteral("PersonID"), QStringLiteral("SchoolID")};
    copy.failedLine = [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); };
    runKeyedCopy(copy);
}

void TImportThread::CopyPersonPictures(int personType)
{
    // The table holds pictures of students and teachers alike, so the rows are limited to the type
    // being copied. Unfiltered, a teacher's picture could land on a student with the same code.
    runKeyedCopy(
        personDetail(QStringLiteral("ComMPersonPicture"), personType,
                     QStringLiteral(" WHERE PersonTypeID = %1").arg(personType), {QStringLiteral("PersonID")},
                     [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

void TImportThread::CopyAddresses(int personType)
{
    // Filtered by type for the same reason as the pictures. With PersonID as the whole key, a
    // person has one address row, and a second import updates it.
    runKeyedCopy(
        personDetail(QStringLiteral("ComMAddress"), personType,
                     QStringLiteral(" WHERE PersonTypeID = %1").arg(personType), {QStringLiteral("PersonID")},
                     [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

void TImportThread::CopyStudents()
{
    runKeyedCopy(personDetail(QStringLiteral("RegMStudent"), 0, {}, {QStringLiteral("PersonID")}, [this] {
        return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode"));
    }));
}

void TImportThread::CopyEducations()
{
    KeyedCopy copy = personDetail(
        QStringLiteral("RegTEducation"), 0, {}, {QStringLiteral("CurriculumID"), QStringLiteral("PersonID")},
        [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); });
    const int version = OldDatabaseVersion;
    copy.convert = [this, version](const QString &field, TargetRow &row) {
        // The three version tests stand alone: a source of layout 9 gets each of these rules, one
        // of layout 17 just the rule for CauseID. The first reduces a count or grade to yes or no,
        // so 3 becomes 1 and 0 stays 0.
        if (version < 10 && field == QLatin1String("AssessActivityID")) {
            setRuleValue(row, field, sourceInteger(field) > 0 ? 1 : 0);
            return true;
        }
        if (version < 11 &&
            (field == QLatin1String("AssessLiteratureID") || field == QLatin1String("AssessQualityID"))) {
            setRuleValue(row, field, assessOfOldLayout(sourceInteger(field)));
            return true;
        }
        if (version < 24 && field == QLatin1String("CauseID")) {
            const int cause = sourceInteger(field);
            // Cause 4 moves to 1 and the others shift up by one, while 0 stays: 1, 2, 3, 4, 5
            // become 2, 3, 4, 1, 6. No two old causes from 0 upwards share a new number.
            setRuleValue(row, field, cause == 0 ? 0 : cause == 4 ? 1 : cause + 1);
            return true;
        }
        return false;
    };
    runKeyedCopy(copy);
}

void TImportThread::CopyNameChanges()
{
    // The key allows one change per person, curriculum and relation; a further one in the source
    // is written over the first and logged as merged.
    runKeyedCopy(personDetail(
        QStringLiteral("RegTNameChange"), 0, {},
        {QStringLiteral("CurriculumID"), QStringLiteral("RelationID"), QStringLiteral("PersonID")},
        [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

void TImportThread::CopyClassRooms()
{
    // One class room per person and year: a second row for the same year replaces the first and is
    // logged.
    runKeyedCopy(personDetail(
        QStringLiteral("RegTClassRoom"), 0, {}, {QStringLiteral("PersonID"), QStringLiteral("AcademicYear")},
        [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

// ---------------------------------------------------------------- subjects, transcripts, courses, head rooms

void TImportThread::CopySubjects()
{
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT * FROM RegMSubject");
    copy.table = QStringLiteral("RegMSubject");
    // This order is also that of subjectRemap's source fields. Changing it here alone would keep
    // rows that refer to a refused subject from being recognised.
    copy.key = {QStringLiteral("CurriculumID"), QStringLiteral("AcademicYear"),
                QStringLiteral("SubjectCode")};
    copy.notCopied = {QStringLiteral("SubjectID"), QStringLiteral("SchoolID")};
    copy.failedLine = [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("SubjectCode")); };
    runKeyedCopy(copy);
}

void TImportThread::CopyTranscripts()
{
    KeyedCopy copy;
    // Joined flat: SQLite renames the columns of a right-nested join.
    copy.source = QStringLiteral(
        "SELECT RegTTranscript.*, RegMSubject.SubjectCode, ComMPerson.PersonCode, RegMSubject.CurriculumID "
        "FROM (RegTTranscript INNER JOIN ComMPerson ON ComMPerson.PersonID = RegTTranscript.PersonID) "
        "INNER JOIN RegMSubject ON RegMSubject.SubjectID = RegTTranscript.SubjectID");
    copy.table = QStringLiteral("RegTTranscript");
    // The first two parts are the target's ids from the look-ups, the other two come from the
    // transcript itself, so a repeated subject keeps one row per year and term.
    copy.key = {QStringLiteral("PersonID"), QStringLiteral("SubjectID"), QStringLiteral("AcademicYear"),
                QStringLiteral("TermID")};
    // The join adds the subject's code and curriculum but not its year, so the subject is looked
    // up with the transcript's own AcademicYear.
    copy.remaps = {personRemap(0), subjectRemap()};
    copy.notCopied = {QStringLiteral("PersonID"), QStringLiteral("SubjectID"), QStringLiteral("PersonCode"),
                      QStringLiteral("SubjectCode"), QStringLiteral("CurriculumID")};
    copy.failedLine = [this] {
        return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")) + QStringLiteral("->") +
               sourceText(QStringLiteral("SubjectCode"));
    };
    // For newer sources convert stays empty, and targetRow then copies the fields as they are.
    if (OldDatabaseVersion < 11)
        copy.convert = [this](const QString &field, TargetRow &row) {
            if (field != QLatin1String("AssessLiteratureID") && field != QLatin1String("AssessQualityID"))
                return false;
            setRuleValue(row, field, assessOfOldLayout(sourceInteger(field)));
            return true;
        };
    runKeyedCopy(copy);
}

void TImportThread::CopyCourses()
{
    KeyedCopy copy;
    copy.source = QStringLiteral("SELECT * FROM RegMCourse");
    copy.table = QStringLiteral("RegMCourse");
    // CopyCourseDetails looks courses up by the same three values in the same order, which lets it
    // recognise a course refused here.
    copy.key = {QStringLiteral("AcademicYear"), QStringLiteral("CurriculumID"), QStringLiteral("CourseName")};
    copy.notCopied = {QStringLiteral("CourseID")};
    copy.failedLine = [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("CourseName")); };
    runKeyedCopy(copy);
}

void TImportThread::CopyCourseDetails()
{
    KeyedCopy copy;
    copy.source = QStringLiteral(
        "SELECT RegTCourseDetail.*, RegMSubject.SubjectCode, RegMCourse.AcademicYear, "
        "RegMCourse.CurriculumID, "
        "RegMCourse.CourseName FROM (RegTCourseDetail INNER JOIN RegMSubject ON RegMSubject.SubjectID = "
        "RegTCourseDetail.SubjectID) INNER JOIN RegMCourse ON RegMCourse.CourseID = "
        "RegTCourseDetail.CourseID");
    copy.table = QStringLiteral("RegTCourseDetail");
    copy.key = {QStringLiteral("CourseID"), QStringLiteral("SubjectID")};
    // Both parts of the key are looked up. The joined AcademicYear and CurriculumID are those of
    // the course and serve both look-ups, so the subject is sought in the course's year and
    // curriculum.
    copy.remaps = {
        {QStringLiteral("CourseID"),
         QStringLiteral("CourseID"),
         QStringLiteral("SELECT CourseID FROM RegMCourse WHERE AcademicYear = ? AND CurriculumID = ? AND "
                        "CourseName = ?"),
         {QStringLiteral("AcademicYear"), QStringLiteral("CurriculumID"), QStringLiteral("CourseName")},
         Remap::SkipWhenEmpty,
         QStringLiteral("RegMCourse"),
         {}},
        subjectRemap()};
    // Apart from the two ids these fields were joined for the look-ups alone and are no data of
    // the detail row.
    copy.notCopied = {QStringLiteral("CourseID"),     QStringLiteral("SubjectID"),
                      QStringLiteral("SubjectCode"),  QStringLiteral("AcademicYear"),
                      QStringLiteral("CurriculumID"), QStringLiteral("CourseName")};
    copy.failedLine = [this] {
        return QStringLiteral("รหัส") + sourceText(QStringLiteral("CourseName")) + QStringLiteral("->") +
               sourceText(QStringLiteral("SubjectCode"));
    };
    runKeyedCopy(copy);
}

void TImportThread::CopyHeadRooms()
{
    // The key is the room in its year, without the person. Importing another head for the same
    // room therefore updates the row through the PersonID look-up and adds no second head.
    KeyedCopy copy =
        personDetail(QStringLiteral("RegTHeadRoom"), 0, {},
                     {QStringLiteral("AcademicYear"), QStringLiteral("ClassID"), QStringLiteral("RoomID")},
                     [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); });
    runKeyedCopy(copy);
}

// ---------------------------------------------------------------- teacher records

void TImportThread::CopyTeachers()
{
    runKeyedCopy(personDetail(QStringLiteral("PsnMTeacher"), 1, {}, {QStringLiteral("PersonID")}, [this] {
        return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode"));
    }));
}

void TImportThread::CopyTeacherKnowledge()
{
    // Course and CourseYear are part of the key, so a training row with either of them blank is
    // refused by keyProblem and logged.
    runKeyedCopy(
        personDetail(QStringLiteral("PsnTKnowledge"), 1, {},
                     {QStringLiteral("PersonID"), QStringLiteral("KnowledgeID"), QStringLiteral("Course"),
                      QStringLiteral("CourseYear")},
                     [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

void TImportThread::CopyTeacherGraduates()
{
    // A degree is told apart by its name and major as well, so one person may have several of the
    // same GraduateID; a blank name or major refuses the row.
    runKeyedCopy(
        personDetail(QStringLiteral("PsnTGraduate"), 1, {},
                     {QStringLiteral("PersonID"), QStringLiteral("GraduateID"), QStringLiteral("DegreeName"),
                      QStringLiteral("MajorName")},
                     [this] { return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")); }));
}

void TImportThread::CopyTeaching()
{
    KeyedCopy copy;
    // The person table is joined three times under different names, one for each teacher of the
    // row. The outer joins keep rows whose second or third teacher is not set.
    copy.source = QStringLiteral(
        "SELECT RegMSubject.SubjectCode, RegMSubject.CurriculumID, ComMPerson.PersonCode, "
        "ComMPerson_1.PersonCode AS "
        "PersonCode2, ComMPerson_2.PersonCode AS PersonCode3, RegTTeach.* FROM (((RegTTeach INNER JOIN "
        "RegMSubject ON "
        "RegMSubject.SubjectID = RegTTeach.SubjectID) LEFT OUTER JOIN ComMPerson ON RegTTeach.PersonID = "
        "ComMPerson.PersonID) LEFT OUTER JOIN ComMPerson AS ComMPerson_1 ON RegTTeach.Person2ID = "
        "ComMPerson_1.PersonID) LEFT OUTER JOIN ComMPerson AS ComMPerson_2 ON RegTTeach.Person3ID = "
        "ComMPerson_2.PersonID");
    copy.table = QStringLiteral("RegTTeach");
    // No teacher is part of the key: importing the same group, room, subject, year and term with
    // another teacher changes the existing row.
    copy.key = {QStringLiteral("StudyGroupID"), QStringLiteral("ClassID"),      QStringLiteral("RoomID"),
                QStringLiteral("SubjectID"),    QStringLiteral("AcademicYear"), QStringLiteral("TermID")};
    // The first teacher and the subject are required, and a row without either is skipped. The
    // second and third are written when found and otherwise left out.
    copy.remaps = {
        personRemap(1),
        personRemap(1, QStringLiteral("PersonCode2"), QStringLiteral("Person2ID"), Remap::WriteWhenFound),
        personRemap(1, QStringLiteral("PersonCode3"), QStringLiteral("Person3ID"), Remap::WriteWhenFound),
        subjectRemap()};
    copy.notCopied = {
        QStringLiteral("PersonID"),   QStringLiteral("SubjectID"),   QStringLiteral("Person2ID"),
        QStringLiteral("Person3ID"),  QStringLiteral("SubjectCode"), QStringLiteral("CurriculumID"),
        QStringLiteral("PersonCode"), QStringLiteral("PersonCode2"), QStringLiteral("PersonCode3")};
    copy.failedLine = [this] {
        return QStringLiteral("รหัส") + sourceText(QStringLiteral("PersonCode")) + QStringLiteral("->") +
               sourceText(QStringLiteral("SubjectCode"));
    };
    runKeyedCopy(copy);
}

// ---------------------------------------------------------------- the curriculum text

QByteArray TImportThread::TextToRtf(const QByteArray &text)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray rtf;
    rtf.reserve(text.size() * 4);
    for (const char c : text) {
        // Plain char may be signed, and a Thai byte such as 0xA1 would then be negative and give a
        // wrong index into digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x0A) {
            rtf += "\\par\\n"; // the two control words, not a line feed
        } else if (byte != 0x0D) {
            // Letters, braces and backslashes are escaped like the Thai bytes, so nothing in the
            // text can act as RTF markup. 0xA1 becomes \'a1 and the letter A, 0x41, becomes \'41.
            // Dropping 0x0D makes a Windows line end count as one break.
            rtf += "\\'";
            rtf += digits[byte >> 4];
            rtf += digits[byte & 0x0F];
        }
    }
    return rtf;
}

// Both arguments must be code page 874 bytes, matching the page named in the header, by which a
// reader decodes the escapes. An empty text still gets its heading.
QByteArray TImportThread::BuildCurriculumRtf(const QByteArray &requirements, const QByteArray &grading)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 EucrosiaUPC;}}\n";
    rtf += "\\viewkind4\\uc1\\pard\\lang1033\\b\\f0\\fs20";
    // The heading is encoded like the texts. Its first escape begins with a backslash, which ends
    // the control word before it without a space.
    rtf += TextToRtf(Cp874::fromUnicode(QStringLiteral("เกณฑ์การจบระดับมัธยมศึกษาตอนต้น")));
    rtf += "\\b0\\par\n";
    rtf += TextToRtf(requirements);
    // Ends the requirements paragraph and turns bold on for the second heading; the \b0 after that
    // heading turns it off again.
    rtf += "\\par\n\\b";
    rtf += TextToRtf(Cp874::fromUnicode(QStringLiteral("คำอธิบายระดับผลการเรียนรายวิชา")));
    rtf += "\\b0\\par\n";
    rtf += TextToRtf(grading);
    rtf += "\\lang1054\\par\n}";
    return rtf;
}
